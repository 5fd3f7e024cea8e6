// The simulated drone seen through the station's own drone link: it links like a real drone,
// its frames decode into the telemetry the screens show, and commands never leave the station.
#include "app/ManualClock.h"
#include "geo/Gcj02.h"
#include "link/DroneLinkStore.h"
#include "simflight/SimulatedDrone.h"
#include "simflight/SimulatedLinkSocket.h"

#include <QtTest>

using namespace pelmora;

namespace {
const geo::LngLat kTakeOff{118.84700, 32.07700};
}

class TstSimulatedDrone : public QObject {
    Q_OBJECT

    struct World {
        ManualClock clock;
        SimulatedDrone drone{clock};
        DroneLinkStore link{clock, [this] { return std::make_unique<SimulatedLinkSocket>(clock, drone); }};
        World()
        {
            drone.placeAt(kTakeOff, 90);
            drone.start();
            link.connect(SimulatedDrone::serial());
            clock.advance(1100);
        }
    };

private slots:
    void linksAndReportsWhereItStands()
    {
        World w;
        QVERIFY(w.link.isConnected());
        QCOMPARE(w.link.webSocket().droneSn, SimulatedDrone::serial());
        const geo::LngLat shown = geo::wgs84ToGcj02(kTakeOff);
        QCOMPARE_LT(std::abs(w.link.position().lng - shown.lng), 1e-6);
        QCOMPARE_LT(std::abs(w.link.position().lat - shown.lat), 1e-6);
        QCOMPARE(w.link.position().height, 0.0);
        QCOMPARE(w.link.modeName(), QStringLiteral("姿态模式"));
        w.drone.setMode(vehiclemodel::FlightMode::PositionHold);
        w.clock.advance(20);
        QCOMPARE(w.link.modeName(), QStringLiteral("定点模式"));
        QVERIFY(!w.link.home().isEmpty());
    }

    // Armed with full throttle the drone climbs at its maximum rate, and the link shows it within
    // one telemetry period; forward stick flies it along its nose (east here).
    void sticksReachTheTelemetry()
    {
        World w;
        QVERIFY(w.drone.arm());
        w.drone.setSticks({0, 0, 0, 1});
        w.clock.advance(3000);
        QVERIFY(w.link.position().height > 5.0);
        w.drone.setSticks({0, 1, 0, 0});
        w.clock.advance(3000);
        QCOMPARE_GT(w.link.position().sx, 3.0);
        QCOMPARE_LT(std::abs(w.link.position().sy), 0.5);
        const double shownHeight = w.link.position().height;
        QCOMPARE_LT(std::abs(shownHeight - w.drone.state().position.up), 0.1);
    }

    void pausedDroneStaysPut()
    {
        World w;
        w.drone.arm();
        w.drone.setSticks({0, 0, 0, 1});
        w.clock.advance(1000);
        w.drone.setPaused(true);
        const double height = w.drone.state().position.up;
        w.clock.advance(2000);
        QCOMPARE(w.drone.state().position.up, height);
        QVERIFY(w.link.isConnected()); // frames keep coming: the link stays up
    }

    // Throttle held down after landing disarms after a second; in the air it never does.
    void throttleDownDisarmsOnlyOnTheGround()
    {
        World w;
        w.drone.arm();
        w.drone.setSticks({0, 0, 0, 1});
        w.clock.advance(2000);
        w.drone.setSticks({0, 0, 0, -1});
        w.clock.advance(1500);
        QVERIFY(w.drone.state().armed);
        QVERIFY(!w.drone.disarm());
        w.clock.advance(20000);
        QVERIFY(w.drone.state().onGround);
        QVERIFY(!w.drone.state().armed);
    }
};

QTEST_GUILESS_MAIN(TstSimulatedDrone)
#include "tst_simulated_drone.moc"
