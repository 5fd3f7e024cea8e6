// The emergency-return drill on the simulated drone, read back through the station's link decoder:
// flown home in attitude mode it passes; left hovering it fails when the countdown runs out.
#include "app/ManualClock.h"
#include "geo/Gcj02.h"
#include "link/LinkDecoder.h"
#include "simflight/ReturnDrill.h"
#include "simflight/SimulatedDrone.h"

#include <QtTest>
#include <cmath>
#include <numbers>

using namespace pelmora;

namespace {
const geo::LngLat kTakeOff{118.84700, 32.07700};

// Metres between two WGS-84 points a few hundred metres apart.
double metresBetween(geo::LngLat a, geo::LngLat b)
{
    constexpr double kMetresPerDegree = 111319.49;
    return std::hypot((a.lng - b.lng) * kMetresPerDegree * std::cos(a.lat * std::numbers::pi / 180), (a.lat - b.lat) * kMetresPerDegree);
}
} // namespace

class TstReturnDrill : public QObject {
    Q_OBJECT

    // A drone that took off facing east, climbed to about 15 m and flew about 60 m east in position
    // hold, now braked and hovering; the drill's events decoded as the station reads them.
    struct World {
        ManualClock clock;
        SimulatedDrone drone{clock};
        ReturnDrill drill{drone};
        QStringList prompts;
        QList<double> countdown;
        QList<QJsonObject> reappearances;
        QList<ErrorInfo> errors;
        std::optional<bool> passed;

        World()
        {
            drone.placeAt(kTakeOff, 90);
            drone.start();
            drone.setMode(vehiclemodel::FlightMode::PositionHold);
            drone.arm();
            drone.setSticks({0, 0, 0, 1});
            clock.advance(5000);
            drone.setSticks({0, 1, 0, 0});
            clock.advance(12000);
            drone.setSticks({});
            clock.advance(4000);
            QObject::connect(&drill, &ReturnDrill::frame, [this](const QString &text) { read(decodeLinkFrame(text)); });
            QObject::connect(&drill, &ReturnDrill::finished, [this](bool p) { passed = p; });
        }

        void read(const LinkUpdate &u)
        {
            QCOMPARE(u.kind, LinkUpdate::Kind::TrainingEvent);
            if (u.voicePrompt)
                prompts << u.voicePrompt->key;
            if (u.countdown)
                countdown << u.countdown->timeTicker;
            if (u.reappear)
                reappearances << *u.reappear;
            if (u.errorInfo)
                errors << *u.errorInfo;
        }

        // Starts the drill and switches to attitude mode at once, as the pilot should.
        void startDrill()
        {
            drill.start();
            drone.setMode(vehiclemodel::FlightMode::Attitude);
        }
    };

private slots:
    void startsWhereTheDroneIs()
    {
        World w;
        const vehiclemodel::Vec3 at = w.drone.state().position;
        QCOMPARE_GT(at.east, 50.0);
        QCOMPARE_LT(std::abs(at.north), 1.0);
        QCOMPARE_GT(at.up, 10.0);
        QCOMPARE_LT(w.drone.state().velocity.horizontalLength(), 0.5);
        w.startDrill();
        QVERIFY(w.drill.isActive());
        QCOMPARE(w.prompts, QStringList{"return_start_hints"});
        QCOMPARE(w.countdown, QList<double>{60000});
    }

    // Backwards on the stick flies the east-facing drone west, straight home at its height.
    void flownHomeInAttitudeModePasses()
    {
        World w;
        w.startDrill();
        w.clock.advance(1000);
        w.drone.setSticks({0, -0.5, 0, 0});
        w.clock.advance(30000);
        QCOMPARE(w.passed, std::optional<bool>(true));
        QVERIFY(!w.drill.isActive());
        QCOMPARE(w.prompts, (QStringList{"return_start_hints", "exam_pass_hints"}));
        QVERIFY(w.errors.isEmpty());
        QCOMPARE(w.reappearances.size(), 1);
        const QJsonObject at = w.reappearances.front();
        const geo::LngLat reappeared{at.value("lng").toDouble(), at.value("lat").toDouble()};
        QCOMPARE_LT(metresBetween(reappeared, kTakeOff), 15.01); // WGS-84, the home range
        QCOMPARE_GT(metresBetween(reappeared, kTakeOff), 13.0);
        QCOMPARE_GT(at.value("height").toDouble(), 10000.0); // millimetres
        QVERIFY(at.value("timestamp").isDouble());
        QCOMPARE(w.countdown.front(), 60000.0);
        QCOMPARE(w.countdown.back(), 0.0);
        QCOMPARE_LT(w.countdown.size(), 20);
    }

    void hoveringUntilTheEndFailsOnTime()
    {
        World w;
        const vehiclemodel::Vec3 lostAt = w.drone.state().position;
        w.startDrill();
        w.clock.advance(59990);
        QVERIFY(w.drill.isActive());
        w.clock.advance(20);
        QCOMPARE(w.passed, std::optional<bool>(false));
        QCOMPARE(w.prompts, (QStringList{"return_start_hints", "fail_return_time_out", "exam_fail_hints"}));
        QList<double> expected{60000};
        for (int left = 59000; left >= 0; left -= 1000)
            expected << left;
        QCOMPARE(w.countdown, expected); // a tick a second, then the end
        QVERIFY(w.reappearances.isEmpty());
        QCOMPARE(w.errors.size(), 1);
        const ErrorInfo &e = w.errors.front();
        QCOMPARE(e.audioCode.toString(), QStringLiteral("fail_return_time_out"));
        QCOMPARE_LT(std::abs(e.horizontal - lostAt.horizontalLength()), 1.0);
        QCOMPARE_LT(std::abs(e.vertical), 0.5);
        QCOMPARE_LT(e.speed, 0.5);
        QCOMPARE_LT(std::abs(e.height - lostAt.up * 1000), 500.0);
        // The station shows the error point on its GCJ-02 map where the drone is.
        const geo::LngLat shown = geo::wgs84ToGcj02(w.drone.position());
        QCOMPARE_LT(std::abs(e.lng - shown.lng), 1e-7);
        QCOMPARE_LT(std::abs(e.lat - shown.lat), 1e-7);
        w.clock.advance(5000);
        QCOMPARE(w.countdown.size(), expected.size()); // nothing after the end
    }

    void stoppedDrillSendsNothingMore()
    {
        World w;
        w.startDrill();
        w.clock.advance(2500);
        w.drill.stop();
        QVERIFY(!w.drill.isActive());
        const qsizetype sent = w.countdown.size();
        w.clock.advance(70000);
        QCOMPARE(w.countdown.size(), sent);
        QVERIFY(!w.passed);
    }
};

QTEST_GUILESS_MAIN(TstReturnDrill)
#include "tst_return_drill.moc"
