#pragma once

// The small world of the route-planning screens' Qt Quick tests and scene renderers: the real
// planning store and run, router, bus, toasts, shared values and route editor (no map) over a
// fake network and a manual clock. QML reaches it as the "PlanningWorld" singleton.

#include "app/ManualClock.h"
#include "app/Router.h"
#include "app/SharedValues.h"
#include "app/Toasts.h"
#include "app/UiBus.h"
#include "map/MapServices.h"
#include "map/NamedObjectRegistry.h"
#include "map/RouteEditor.h"
#include "planning/PathPlanningStore.h"
#include "planning/PlanningRun.h"
#include "service/CommonStore.h"
#include "service/DroneStore.h"
#include "service/FakeNetwork.h"
#include "service/Jwt.h"
#include "service/RestClient.h"
#include "service/SecretStore.h"
#include "service/SessionStore.h"
#include "shell/Stores.h"

#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>

namespace planningtest {

constexpr qint64 kNowMs = 1'800'000'000'000;

inline QJsonObject rectangleTemplate()
{
    return {{"id", 1},
            {"title", "矩形闭合航线"},
            {"imageUrl", ""},
            {"content", "<p>在起飞点正前方规划一条<b>闭合矩形航线</b>，共 $n1$ 个航点。</p>"
                        "<p>各航点飞行高度均为 $h1$ 米，每个航点悬停 $t1$ 秒。</p>"
                        "<p>水平速度 $v1$ 米/秒，转弯方式为 $m1$。<script>alert(1)</script></p>"},
            {"param", QJsonObject{{"n1", 4}, {"h1", 30}, {"t1", 5}, {"v1", 5}, {"m1", "停止转弯"}}}};
}

class PlanningWorld : public QObject {
    Q_OBJECT
    Q_PROPERTY(pelmora::Stores *stores READ stores CONSTANT)
    Q_PROPERTY(QStringList toasts MEMBER m_toastsShown NOTIFY toastsChanged)
public:
    PlanningWorld()
    {
        m_stores.bus = &m_bus;
        m_stores.router = &m_router;
        m_stores.toasts = &m_toasts;
        m_stores.session = &m_session;
        m_stores.sharedValues = &m_shared;
        m_stores.drones = &m_drones;
        m_stores.common = &m_common;
        m_stores.registry = &m_registry;
        m_stores.mapServices = &m_services;
        m_stores.routeEditor = &m_editor;
        m_stores.pathPlanningStore = &m_store;
        m_stores.planningRun = &m_run;
        connect(&m_toasts, &pelmora::Toasts::shown, this, [this](const QString &kind, const QString &text) {
            m_toastsShown << kind + ':' + text;
            emit toastsChanged();
        });
    }

    pelmora::Stores *stores() { return &m_stores; }

    Q_INVOKABLE void signIn(bool student)
    {
        m_session.saveToken(testsupport::jwtExpiring(kNowMs / 1000 + 3600, QStringLiteral("user")));
        m_session.setUserInfo(student ? QJsonObject{{"student", QJsonObject{{"id", 31}}}}
                                      : QJsonObject{{"user", QJsonObject{{"id", 7}, {"roles", QJsonArray{}}}}});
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
    Q_INVOKABLE QJsonObject lastBody() const { return m_network.last() ? m_network.last()->json() : QJsonObject(); }
    Q_INVOKABLE QJsonObject rectangle() const { return rectangleTemplate(); }
    Q_INVOKABLE void clearToasts() { m_toastsShown.clear(); emit toastsChanged(); }
    Q_INVOKABLE void advance(int ms) { m_clock.advance(ms); }
    // Places the take-off point (the map's centre) and n waypoints about 50 m apart eastwards;
    // the route editor must have been given a map.
    Q_INVOKABLE void drawRoute(int waypoints)
    {
        m_editor.reset();
        m_editor.start();
        for (int i = 1; i <= waypoints; ++i)
            m_editor.addWaypoint(QPointF(118.8 + i * 0.0005, 32.05));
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
    pelmora::SharedValues m_shared;
    pelmora::DroneStore m_drones{m_rest, m_session};
    pelmora::CommonStore m_common{m_rest, m_drones};
    pelmora::NamedObjectRegistry m_registry;
    QNetworkAccessManager m_tiles;
    pelmora::MapServices m_services{m_clock, m_tiles, {}, {}};
    pelmora::RouteEditor m_editor{m_clock, &m_bus};
    pelmora::PathPlanningStore m_store{m_rest};
    pelmora::PlanningRun m_run{m_clock, m_store, m_common, m_session, m_toasts, m_shared, [] { return kNowMs; }};
    pelmora::Stores m_stores;
    QStringList m_toastsShown;
};

} // namespace planningtest
