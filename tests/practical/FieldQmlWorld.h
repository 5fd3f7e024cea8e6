#pragma once

// The small world of the field screens' Qt Quick tests: the real field, reference and session
// stores over a fake network, the real router, bus, toasts (manual clock), field layer, registry
// and map services (no tile service). QML reaches it as the "FieldWorld" singleton.

#include "app/ManualClock.h"
#include "app/Router.h"
#include "app/Toasts.h"
#include "app/UiBus.h"
#include "geo/Sphere.h"
#include "practical/FieldLayer.h"
#include "practical/FieldStore.h"
#include "service/CommonStore.h"
#include "service/DroneStore.h"
#include "service/FakeNetwork.h"
#include "service/Jwt.h"
#include "service/RestClient.h"
#include "service/SecretStore.h"
#include "service/SessionStore.h"
#include "map/MapServices.h"
#include "map/NamedObjectRegistry.h"
#include "shell/Stores.h"

#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>

namespace fieldtest {

constexpr qint64 kNowMs = 1'800'000'000'000;

class FieldWorld : public QObject {
    Q_OBJECT
    Q_PROPERTY(pelmora::Stores *stores READ stores CONSTANT)
    Q_PROPERTY(QStringList toasts MEMBER m_toastsShown NOTIFY toastsChanged)
public:
    FieldWorld()
    {
        m_stores.bus = &m_bus;
        m_stores.router = &m_router;
        m_stores.toasts = &m_toasts;
        m_stores.session = &m_session;
        m_stores.drones = &m_drones;
        m_stores.common = &m_common;
        m_stores.fieldStore = &m_fields;
        m_stores.fieldLayer = &m_layer;
        m_stores.registry = &m_registry;
        m_stores.mapServices = &m_services;
        connect(&m_toasts, &pelmora::Toasts::shown, this, [this](const QString &kind, const QString &text) {
            m_toastsShown << kind + ':' + text;
            emit toastsChanged();
        });
    }

    pelmora::Stores *stores() { return &m_stores; }

    // Signs a teacher or a student in and gives the grade lists.
    Q_INVOKABLE void signIn(bool student)
    {
        m_session.saveToken(testsupport::jwtExpiring(kNowMs / 1000 + 3600, QStringLiteral("user")));
        m_session.setUserInfo(student ? QJsonObject{{"student", QJsonObject{{"id", 31}}}}
                                      : QJsonObject{{"user", QJsonObject{{"id", 7}, {"roles", QJsonArray{}}}}});
        m_common.getEnvGradeList();
        respond(QStringLiteral("/train/v1/envs"), 200,
                {{"data", QJsonArray{QJsonObject{{"id", 11}, {"gradeName", "一级"}}, QJsonObject{{"id", 12}, {"gradeName", "二级"}}}}});
        m_common.getLicGradeList();
        respond(QStringLiteral("/user/licenseGrades"), 200,
                {{"data", QJsonArray{QJsonObject{{"id", 1}, {"name", "视距内"}}, QJsonObject{{"id", 2}, {"name", "超视距"}}}}});
    }
    // Answers the oldest pending request whose path ends with path; false when there is none.
    Q_INVOKABLE bool respond(const QString &path, int status, const QJsonObject &body)
    {
        testsupport::FakeReply *reply = m_network.pending(path).value(0);
        if (!reply)
            return false;
        reply->respond(status, body);
        return true;
    }
    Q_INVOKABLE int pending(const QString &path) const { return int(m_network.pending(path).size()); }
    Q_INVOKABLE QString lastVerb() const { return m_network.last() ? QString::fromLatin1(m_network.last()->verb) : QString(); }
    Q_INVOKABLE void clearToasts() { m_toastsShown.clear(); emit toastsChanged(); }
    Q_INVOKABLE void advance(int ms) { m_clock.advance(ms); }
    // The position metres east of lng, lat.
    Q_INVOKABLE QVariantList east(double lng, double lat, double metres) const
    {
        const pelmora::geo::LngLat p = pelmora::geo::destination({lng, lat}, metres / 1000, 90);
        return {p.lng, p.lat};
    }

signals:
    void toastsChanged();

private:
    QTemporaryDir m_folder;
    QSettings m_settings{m_folder.filePath(QStringLiteral("session.ini")), QSettings::IniFormat};
    pelmora::FileSecretStore m_secrets{m_folder.filePath(QStringLiteral("secrets.json"))};
    pelmora::SessionStore m_session{m_settings, m_secrets, [] { return kNowMs; }};
    pelmora::ManualClock m_clock;
    testsupport::FakeNetwork m_network;
    pelmora::RestClient m_rest{m_network, m_session, m_clock, QUrl(QStringLiteral("http://127.0.0.1:9/api"))};
    pelmora::UiBus m_bus;
    pelmora::Router m_router;
    pelmora::Toasts m_toasts{m_clock};
    pelmora::DroneStore m_drones{m_rest, m_session};
    pelmora::CommonStore m_common{m_rest, m_drones};
    pelmora::FieldStore m_fields{m_rest};
    pelmora::FieldLayer m_layer;
    pelmora::NamedObjectRegistry m_registry;
    QNetworkAccessManager m_tiles;
    pelmora::MapServices m_services{m_clock, m_tiles, {}, {}};
    pelmora::Stores m_stores;
    QStringList m_toastsShown;
};

} // namespace fieldtest
