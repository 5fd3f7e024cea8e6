// The simulated-flight store's rules: arming only with the throttle low, the drone placed on the
// field's bucket tail to the pilot, a lost stick device (position hold holds, attitude mode pauses
// until the device is back and its sticks are centred), pause, back to the take-off point, wind.
#include "app/ManualClock.h"
#include "link/DroneLinkStore.h"
#include "simflight/PracticeField.h"
#include "simflight/SimulatedFlight.h"

#include <QtTest>

using namespace pelmora;

class TstSimulatedFlight : public QObject {
    Q_OBJECT

    struct World {
        ManualClock clock;
        SimulatedFlight *flight = nullptr;
        DroneLinkStore link{clock, [this] { return flight->makeSocket(); }};
        SimulatedFlight store{clock, link};
        World(bool attitude = false)
        {
            flight = &store;
            store.start(practicefield::record(1, 0), attitude, 0);
            clock.advance(1100);
        }
        // Armed with the throttle low, then climbing for a while and holding.
        void takeOff(qint64 climbMs = 2000)
        {
            store.setSticks({0, 0, 0, -1});
            QVERIFY(store.arm());
            store.setSticks({0, 0, 0, 1});
            clock.advance(climbMs);
            store.setSticks({});
        }
    };

private slots:
    void linksOnTheBucketTailToThePilot()
    {
        World w;
        QVERIFY(w.store.isActive());
        QVERIFY(w.link.isConnected());
        QCOMPARE(w.link.webSocket().droneSn, SimulatedDrone::serial());
        // The practice field's circles lie east-west: the pilot stands south, the nose points north.
        QCOMPARE(w.store.fieldHeading(), 90.0);
        QCOMPARE(w.store.yaw(), 0.0);
        QCOMPARE_LT(std::abs(w.store.circleRadius() - practicefield::circleRadius(1)), 1e-6);
        QCOMPARE(w.store.east(), 0.0);
        QCOMPARE(w.store.north(), 0.0);
        w.store.stop();
        QVERIFY(!w.store.isActive());
        QVERIFY(!w.link.isConnected());
    }

    void armsOnlyWithTheThrottleLow()
    {
        World w;
        w.store.setSticks({0, 0, 0, 0}); // centred: holding the height
        QVERIFY(!w.store.arm());
        w.store.setSticks({0, 0, 0, -0.6}); // the keyboard's S
        QVERIFY(w.store.arm());
        QVERIFY(w.store.isArmed());
    }

    void lostDeviceInPositionHoldHolds()
    {
        World w;
        w.takeOff();
        w.store.setSticks({0, 1, 0, 0});
        w.clock.advance(500);
        w.store.inputLost();
        QVERIFY(!w.store.isPaused());
        w.clock.advance(5000);
        const double north = w.store.north();
        w.clock.advance(3000);
        QCOMPARE_LT(std::abs(w.store.north() - north), 0.2); // braked and holding
    }

    // Attitude mode cannot hold itself: the simulation pauses, and goes on only once the device is
    // back and its sticks are centred, so nothing jumps.
    void lostDeviceInAttitudeModePausesUntilCentred()
    {
        World w(true);
        w.takeOff();
        w.store.setSticks({0.5, 0, 0, 0});
        w.clock.advance(500);
        w.store.inputLost();
        QVERIFY(w.store.isPaused());
        QCOMPARE(w.store.pauseReason(), QStringLiteral("遥控器已断开，模拟已暂停"));
        const double east = w.store.east();
        w.clock.advance(2000);
        QCOMPARE(w.store.east(), east);

        w.store.setSticks({0.8, 0, 0, 0.5}); // plugged back in with the sticks off centre
        w.store.inputBack();
        QVERIFY(w.store.isPaused());
        QCOMPARE(w.store.pauseReason(), QStringLiteral("遥控器已连接，请将摇杆回中后继续"));
        w.clock.advance(1000);
        QCOMPARE(w.store.east(), east);
        w.store.setSticks({});
        QVERIFY(!w.store.isPaused());
    }

    void pauseResetAndWind()
    {
        World w;
        w.takeOff();
        w.store.setPaused(true);
        const double up = w.store.up();
        w.clock.advance(1000);
        QCOMPARE(w.store.up(), up);
        w.store.setPaused(false);
        w.store.resetToTakeOff();
        w.clock.advance(100);
        QCOMPARE(w.store.up(), 0.0);
        QVERIFY(!w.store.isArmed());

        w.store.setWindGrade(2);
        QCOMPARE(w.store.windGrade(), 2);
        QCOMPARE(w.store.windSpeed(), 5.0);
        w.store.setWind(3, 450);
        QCOMPARE(w.store.windGrade(), -1);
        QCOMPARE(w.store.windFrom(), 90.0);
    }

    void drillNeedsTheDroneOutAndUp()
    {
        World w;
        QSignalSpy refused(&w.store, &SimulatedFlight::refused);
        QVERIFY(!w.store.startReturnDrill());
        QCOMPARE(refused.takeFirst().at(0).toString(), QStringLiteral("请先起飞"));
        w.takeOff();
        QVERIFY(!w.store.startReturnDrill());
        QCOMPARE(refused.takeFirst().at(0).toString(), QStringLiteral("无人机离起飞点水平距离不足15米"));
        w.store.setSticks({0, 1, 0, 0});
        w.clock.advance(6000);
        QVERIFY(w.store.startReturnDrill());
        QVERIFY(w.store.isDrillActive());
        w.store.resetToTakeOff();
        QVERIFY(!w.store.isDrillActive());
    }
};

QTEST_GUILESS_MAIN(TstSimulatedFlight)
#include "tst_simulated_flight.moc"
