/*
 * Lets a test drive the exercise step by step without waiting on real time. The constructor signs
 * in, starts recording what is spoken, emitted and toasted, and answers the drone list with the
 * single drone kSn. open() and lose() then bring the exercise to common starting points, and
 * deliver() feeds further frames straight to the link. Requests stay pending until respond()
 * answers them, so each respond() must come after the action that sends its request.
 */
#pragma once

// The emergency-return exercise's world for tests: the service side over the fake network, the drone
// link over a fake socket (frames played as the service relays them), the stores and one exercise,
// wired as the composition root wires them. Positions are given in metres east/north of home.

#include "app/Toasts.h"
#include "app/UiBus.h"
#include "emergency/RecordStore.h"
#include "emergency/ReturnTraining.h"
#include "emergency/StudentStore.h"
#include "geo/Gcj02.h"
#include "geo/Sphere.h"
#include "link/DroneLinkStore.h"
#include "link/FakeLinkSocket.h"
#include "practical/FlightFrames.h"
#include "service/CommonStore.h"
#include "service/DroneStore.h"
#include "service/ServiceWorld.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <cmath>
#include <numbers>

namespace returntest {

using namespace pelmora;

inline constexpr geo::LngLat kHomeWgs{118.7800000, 32.0400000};
inline const QString kSn = QStringLiteral("PLM-T1");
// RecordStore gets this constant from its callback, so the time it is given is the same on every
// run.
inline constexpr qint64 kToday = 1'799'971'200'000;

inline QJsonObject page(const QJsonArray &records) { return {{"data", QJsonObject{{"records", records}}}}; }
inline QJsonObject refusal(const QString &msg) { return {{"code", 400}, {"msg", msg}}; }

// A negative msgId is left out, so frame(2, key) carries only msgType and data.
inline QString frame(int msgType, const QJsonValue &data, int msgId = -1)
{
    QJsonObject m{{"msgType", msgType}, {"data", data}};
    if (msgId >= 0)
        m.insert("msgId", msgId);
    return QString::fromUtf8(QJsonDocument(m).toJson(QJsonDocument::Compact));
}

// WGS-84 point east/north metres of home.
inline geo::LngLat fromHome(double east, double north)
{
    const double d = std::hypot(east, north);
    // The bearing runs clockwise from north, hence east as the first argument: fromHome(70, 0)
    // gives 90 degrees, fromHome(0, 70) gives 0. The distance is passed in kilometres, 70 m as
    // 0.07.
    return d == 0 ? kHomeWgs : geo::destination(kHomeWgs, d / 1000, std::atan2(east, north) * 180 / std::numbers::pi);
}

// Members are built in declaration order and later ones hold on to earlier ones, so training must
// stay below the stores, link, toasts and bus it is given.
struct ReturnWorld {
    testsupport::ServiceWorld service;
    testsupport::FakeSockets sockets;
    DroneLinkStore link{service.clock, sockets.factory()};
    DroneStore drones{service.rest, service.session};
    CommonStore common{service.rest, drones};
    RecordStore records{service.rest, [] { return kToday; }};
    StudentStore students{service.rest};
    Toasts toasts{service.clock};
    UiBus bus;
    ReturnTraining training{service.clock, link, service.session, drones, common, records, students, toasts, bus};
    QStringList spoken;
    QStringList events;
    QStringList toastTexts;

    explicit ReturnWorld(bool student = false)
    {
        training.setSpeech([this](const QString &t) { spoken << t; });
        QObject::connect(&bus, &UiBus::emitted, [this](const QString &name, const QJSValue &) { events << name; });
        QObject::connect(&toasts, &Toasts::shown, [this](const QString &kind, const QString &text) { toastTexts << kind + ":" + text; });
        service.signIn("teacher", QJsonObject{{"user", QJsonObject{{"id", 7}, {"roles", QJsonArray{}}}}});
        if (student)
            service.session.setUserInfo(QJsonObject{{"student", QJsonObject{{"id", 31}}}});
        drones.getDroneList();
        respond("/user/v1/drones", page({QJsonObject{{"id", 2}, {"sn", kSn}}}));
    }

    // Null when no request is waiting on the path.
    testsupport::FakeReply *pending(const QString &path) const { return service.network.pending(path).value(0); }
    int pendingCount(const QString &path) const { return int(service.network.pending(path).size()); }
    // Records sent so far.
    int posts() const
    {
        // Listing records uses the same path, so the verb is what singles out the records sent.
        int n = 0;
        for (const auto &r : service.network.requests)
            n += r && r->verb == "POST" && r->path().endsWith("/train/v1/returnTrips");
        return n;
    }
    void respond(const QString &path, const QJsonObject &body, int status = 200)
    {
        auto *r = pending(path);
        // On failure this returns from respond() only; the caller carries on with its next step.
        QVERIFY2(r, qPrintable("no request to " + path));
        r->respond(status, body);
        // Delivers queued events now, so their effects are in place when the caller checks.
        QCoreApplication::sendPostedEvents();
    }

    void connectLink()
    {
        // Lets lose() follow an earlier connectLink() without opening a second socket.
        if (link.isConnected())
            return;
        link.connect(kSn);
        sockets.last()->accept();
    }
    void deliver(const QString &text) { link.handleFrame(text); }
    // The frame carries the longitude under "Latitude" and the latitude under "Longitude", as
    // whole numbers scaled by 1e7: 118.78 is sent as 1187800000.
    void home() { deliver(frame(1, QJsonObject{{"Latitude", double(std::llround(kHomeWgs.lng * 1e7))}, {"Longitude", double(std::llround(kHomeWgs.lat * 1e7))}}, 242)); }
    void at(double east, double north, double height = 15)
    {
        const geo::LngLat p = fromHome(east, north);
        deliver(examtest::positionFrame(p.lng, p.lat, height));
    }
    void prompt(const QString &key) { deliver(frame(2, key)); }
    void countdown(const QJsonValue &ticker) { deliver(frame(4, QJsonObject{{"timeTicker", ticker}})); }

    // Opens the screen as a teacher with students and records answered, the standards refused.
    void open(const QJsonArray &studentList = {}, const QJsonArray &recordList = {})
    {
        training.open();
        respond("/train/v1/exams", page({}));
        // For a student session only the exams request is answered.
        if (!service.session.isStudent()) {
            respond("/user/v1/students", page(studentList));
            respond("/train/v1/returnTrips", page(recordList));
        }
    }
    // Linked, home known, drone 70 m out, the loss simulated and accepted.
    void lose()
    {
        connectLink();
        home();
        at(0, 70);
        training.simulateLoss();
        respond("/train/v1/returnTrips", QJsonObject{{"code", 200}});
    }
};

// With the records of ReturnQmlWorld::answerOpening(), student 12 is the one without an attempt.
inline QJsonArray threeStudents()
{
    return {QJsonObject{{"id", 11}, {"name", "甲"}}, QJsonObject{{"id", 12}, {"name", "乙"}}, QJsonObject{{"id", 13}, {"name", "丙"}}};
}

} // namespace returntest
