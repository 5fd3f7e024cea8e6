#pragma once

// The emergency-return screens' world for Qt Quick tests and scene renderers: the exercise's world
// (fake network, fake link socket, virtual time) with the stores a screen reads, the router, the
// registry and map services without a tile service. QML reaches it as the "ReturnWorld" singleton
// and plays the service's part through its operations.

#include "ReturnWorld.h"
#include "app/Router.h"
#include "map/MapServices.h"
#include "map/NamedObjectRegistry.h"
#include "shell/Stores.h"

#include <QNetworkAccessManager>

namespace returntest {

class ReturnQmlWorld : public QObject {
    Q_OBJECT
    Q_PROPERTY(pelmora::Stores *stores READ stores CONSTANT)
public:
    explicit ReturnQmlWorld(bool student = false) : w(student)
    {
        m_stores.bus = &w.bus;
        m_stores.router = &router;
        m_stores.toasts = &w.toasts;
        m_stores.session = &w.service.session;
        m_stores.drones = &w.drones;
        m_stores.common = &w.common;
        m_stores.link = &w.link;
        m_stores.registry = &registry;
        m_stores.mapServices = &services;
        m_stores.recordStore = &w.records;
        m_stores.studentStore = &w.students;
        m_stores.returnTraining = &w.training;
    }
    pelmora::Stores *stores() { return &m_stores; }
    Q_INVOKABLE QStringList events() const { return w.events; }

    // The opening's requests: no standards, three students (the first with one failed and one passed
    // attempt, the third with one failed).
    Q_INVOKABLE void answerOpening()
    {
        w.respond("/train/v1/exams", page({}));
        w.respond("/user/v1/students", page(threeStudents()));
        w.respond("/train/v1/returnTrips", page({QJsonObject{{"studentId", 11}, {"isPass", false}},
                                                 QJsonObject{{"studentId", 11}, {"isPass", true}},
                                                 QJsonObject{{"studentId", 13}, {"isPass", false}}}));
    }
    // Linked, home known, 70 m out, the loss accepted.
    Q_INVOKABLE void lose() { w.lose(); }
    Q_INVOKABLE void prompt(const QString &key) { w.prompt(key); }
    Q_INVOKABLE void countdown(double ms) { w.countdown(ms); }
    Q_INVOKABLE void at(double east, double north) { w.at(east, north); }
    Q_INVOKABLE void errorPoint(double east, double north)
    {
        const geo::LngLat p = fromHome(east, north);
        w.deliver(frame(5, QJsonObject{{"point", QJsonObject{{"lng", p.lng}, {"lat", p.lat}, {"height", 15000}}},
                                        {"audioCode", "fail_return_yaw_large"}, {"value", QJsonObject{}}}));
    }
    Q_INVOKABLE void reappear(double east, double north)
    {
        const geo::LngLat p = fromHome(east, north);
        w.deliver(frame(6, QJsonObject{{"point", QJsonObject{{"lng", p.lng}, {"lat", p.lat}, {"height", 15000}}}}));
    }
    // A return flight from 70 m out towards home, one position every 5 m.
    Q_INVOKABLE void flyBack(double toNorth)
    {
        for (double n = 70; n >= toNorth; n -= 5)
            w.at(n > 40 ? 8 : 0, n);
    }
    Q_INVOKABLE void answerRecords(const QJsonArray &records) { w.respond("/train/v1/returnTrips", page(records)); }
    Q_INVOKABLE int posts() const { return w.posts(); }
    Q_INVOKABLE void advance(int ms) { w.service.clock.advance(ms); }
    Q_INVOKABLE void clearEvents() { w.events.clear(); }

    ReturnWorld w;
    pelmora::Router router;
    pelmora::NamedObjectRegistry registry;
    QNetworkAccessManager tiles;
    pelmora::MapServices services{w.service.clock, tiles, {}, {}};

private:
    pelmora::Stores m_stores;
};

} // namespace returntest
