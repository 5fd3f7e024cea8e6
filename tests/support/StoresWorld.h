#pragma once

// What the screens' Qt Quick worlds share: a service world (fake network, session, manual clock),
// the real bus, router, toasts, drone and reference stores, a registry and map services without
// tiles, all handed to QML as one typed Stores. A world adds its own stores on top.

#include "app/Router.h"
#include "app/Toasts.h"
#include "app/UiBus.h"
#include "map/MapServices.h"
#include "map/NamedObjectRegistry.h"
#include "service/CommonStore.h"
#include "service/DroneStore.h"
#include "service/ServiceWorld.h"
#include "shell/Stores.h"

#include <QJsonArray>
#include <QNetworkAccessManager>

namespace testsupport {

class StoresWorld : public QObject {
    Q_OBJECT
    Q_PROPERTY(pelmora::Stores *stores READ stores CONSTANT)
    Q_PROPERTY(QStringList toasts MEMBER m_toastsShown NOTIFY toastsChanged)
public:
    StoresWorld()
    {
        m_stores.bus = &m_bus;
        m_stores.router = &m_router;
        m_stores.toasts = &m_toasts;
        m_stores.session = &service.session;
        m_stores.drones = &m_drones;
        m_stores.common = &m_common;
        m_stores.registry = &m_registry;
        m_stores.mapServices = &m_services;
        connect(&m_toasts, &pelmora::Toasts::shown, this, [this](const QString &kind, const QString &text) {
            m_toastsShown << kind + ':' + text;
            emit toastsChanged();
        });
    }

    pelmora::Stores *stores() { return &m_stores; }

    // Signs a teacher (id 7) or a student (id 31) in.
    Q_INVOKABLE void signIn(bool student)
    {
        service.session.saveToken(service.validToken(QStringLiteral("user")));
        service.session.setUserInfo(student ? QJsonObject{{"student", QJsonObject{{"id", 31}}}}
                                            : QJsonObject{{"user", QJsonObject{{"id", 7}, {"roles", QJsonArray{}}}}});
        signedIn();
    }
    // Answers the oldest pending request whose path ends with path; false when there is none.
    Q_INVOKABLE bool respond(const QString &path, int status, const QJsonObject &body)
    {
        FakeReply *reply = service.network.pending(path).value(0);
        if (!reply)
            return false;
        reply->respond(status, body);
        return true;
    }
    Q_INVOKABLE int pending(const QString &path) const { return int(service.network.pending(path).size()); }
    Q_INVOKABLE QString lastVerb() const { return service.network.last() ? QString::fromLatin1(service.network.last()->verb) : QString(); }
    Q_INVOKABLE QJsonObject lastBody() const { return service.network.last() ? service.network.last()->json() : QJsonObject(); }
    Q_INVOKABLE void clearToasts() { m_toastsShown.clear(); emit toastsChanged(); }
    Q_INVOKABLE void advance(int ms) { service.clock.advance(ms); }

signals:
    void toastsChanged();

protected:
    // What a world answers once someone is signed in.
    virtual void signedIn() {}

    ServiceWorld service;
    pelmora::UiBus m_bus;
    pelmora::Router m_router;
    pelmora::Toasts m_toasts{service.clock};
    pelmora::DroneStore m_drones{service.rest, service.session};
    pelmora::CommonStore m_common{service.rest, m_drones};
    pelmora::NamedObjectRegistry m_registry;
    QNetworkAccessManager m_tiles;
    pelmora::MapServices m_services{service.clock, m_tiles, {}, {}};
    pelmora::Stores m_stores;
    QStringList m_toastsShown;
};

} // namespace testsupport
