// A drone flown by sticks in the simulator follows the shared multirotor model: what its controller
// reports (position, speed, height, attitude, arming) is the model's state, step by step.

#include "link/SimulatedDrone.h"
#include "pilot/Flights.h"
#include "pilot/ManualPilot.h"
#include "vehiclemodel/Multirotor.h"

#include <QTest>

using namespace sim;
using vehiclemodel::Multirotor;
using vehiclemodel::Sticks;

namespace {
// Flights start here and reported positions are turned back into metres from here, so the same
// point must go to the drone, to flights::make and to geo::toLocal.
const GeoPoint kField{32.07724, 118.84666};

// One simulated drone with a person at its sticks, on the ground at the field.
struct ManualWorld {
    SimulatedDrone drone{kField, 1, 0};
    // Borrowed from the drone, which is why nothing here deletes it; it is usable once the
    // constructor has run.
    ManualPilot *pilot = nullptr;
    double rollOffset = 0; // the uncalibrated level the controller adds to every attitude
    double pitchOffset = 0;

    // The order counts: the flight has to be set before pilot() can be taken from it, and one step
    // has to pass before the attitude is read. The static_cast is unchecked, so the "manual"
    // flight must yield a ManualPilot.
    ManualWorld()
    {
        drone.setFlight(flights::make(QStringLiteral("manual"), std::nullopt, kField));
        pilot = static_cast<ManualPilot *>(drone.pilot());
        drone.advance(SimulatedDrone::kStepMs);
        // No sticks have been set yet, so whatever roll and pitch the controller reports now is
        // taken as its constant offset.
        rollOffset = vehicle().rollDeg();
        pitchOffset = vehicle().pitchDeg();
    }
    const Vehicle &vehicle() const { return drone.vehicle(); }
    // Replaces the whole stick position, so a field left out of the braces falls back to its
    // default instead of keeping its last value. Seconds become whole milliseconds, any fraction
    // cut off: 4 gives 4000.
    void fly(const Sticks &sticks, double seconds)
    {
        pilot->setSticks(sticks);
        drone.advance(qint64(seconds * 1000));
    }
    double speed() const { return vehicle().velocity().length(); }
};

// The same sticks on a bare model. The drone's first step only places its model, so each later stretch of
// sticks flies the model for as long as the drone flies it.
struct Reference {
    Multirotor model;
    vehiclemodel::Wind calm;
    // Armed by hand here, while the drone has to be armed through its throttle. The mode is fixed
    // for the life of the model.
    explicit Reference(vehiclemodel::FlightMode mode) : model(mode) { model.setArmed(true); }
    void fly(const Sticks &sticks, double seconds) { model.step(seconds, sticks, calm); }
};
} // namespace

class TstSimManualFlight : public QObject {
    Q_OBJECT

private slots:
    void fullForwardReachesHoldSpeedThenBrakesAndHolds()
    {
        ManualWorld w;
        w.fly({.throttle = 0.6}, 4);
        QVERIFY(w.vehicle().armed());
        w.fly({.pitch = 1}, 15);
        QVERIFY2(std::abs(w.speed() - Multirotor::kMaxHoldSpeed) < 0.01, qPrintable(QString::number(w.speed())));
        QVERIFY(std::abs(w.vehicle().velocity().x) < 0.01); // nose north: forward is north
        QVERIFY(w.vehicle().pitchDeg() - w.pitchOffset < -1); // flying forward pitches down

        // Releasing the sticks is checked in two stretches: 6 s to stop within 10 m of the release
        // point, then 10 s in which the new resting point may shift by less than 0.1 m.
        const GeoPoint released = w.vehicle().position();
        w.fly({}, 6);
        QVERIFY(w.speed() < 0.05);
        QVERIFY(geo::distanceM(released, w.vehicle().position()) < 10);
        const GeoPoint held = w.vehicle().position();
        const double height = w.vehicle().relativeAlt();
        w.fly({}, 10);
        QVERIFY(geo::distanceM(held, w.vehicle().position()) < 0.1);
        QVERIFY(std::abs(w.vehicle().relativeAlt() - height) < 0.01);
    }

    void reportsTheModelsState_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<Sticks>("sticks");
        QTest::newRow("climb in position hold") << flightmode::Position << Sticks{.throttle = 0.8};
        QTest::newRow("forward and right in position hold") << flightmode::Position << Sticks{.roll = 0.5, .pitch = 1};
        QTest::newRow("turning climb in position hold") << flightmode::Position << Sticks{.pitch = 0.7, .yaw = 0.6, .throttle = 0.3};
        QTest::newRow("rolled in attitude mode") << flightmode::Attitude << Sticks{.roll = -0.8, .throttle = 0.5};
        QTest::newRow("turning dive in attitude mode") << flightmode::Attitude << Sticks{.pitch = 1, .yaw = -1, .throttle = -0.5};
    }

    void reportsTheModelsState()
    {
        QFETCH(int, mode);
        QFETCH(Sticks, sticks);
        ManualWorld w;
        // Set before take-off, so that drone and reference fly the same mode from their first
        // stretch on.
        w.drone.vehicle().setMode(mode);
        Reference ref(mode == flightmode::Attitude ? vehiclemodel::FlightMode::Attitude : vehiclemodel::FlightMode::PositionHold);
        // Full throttle arms the drone and gives height, which the diving row needs to be still
        // off the ground at the end.
        const Sticks takeOff{.throttle = 1};
        w.fly(takeOff, 3);
        ref.fly(takeOff, 3);
        w.fly(sticks, 6);
        ref.fly(sticks, 6);

        const vehiclemodel::VehicleState &s = ref.model.state();
        const Vec2 offset = geo::toLocal(kField, w.vehicle().position());
        // The drone's position has passed through longitude and latitude and back, so it is held
        // to a millimetre, while the other values are compared with QCOMPARE.
        QVERIFY2(std::hypot(offset.x - s.position.east, offset.y - s.position.north) < 1e-3,
                 qPrintable(QStringLiteral("%1,%2 vs %3,%4").arg(offset.x).arg(offset.y).arg(s.position.east).arg(s.position.north)));
        QCOMPARE(w.vehicle().relativeAlt(), s.position.up);
        QCOMPARE(w.vehicle().velocity().x, s.velocity.east);
        QCOMPARE(w.vehicle().velocity().y, s.velocity.north);
        QCOMPARE(w.vehicle().climbRate(), s.velocity.up);
        QCOMPARE(w.vehicle().rollDeg() - w.rollOffset, s.rollDeg);
        QCOMPARE(w.vehicle().pitchDeg() - w.pitchOffset, s.pitchDeg);
        // Only the direction has to agree: 270 against -90 differs by 360, which wraps to 0.
        QCOMPARE(geo::wrap180(w.vehicle().yawDeg() - s.yawDeg), 0.0);
        QCOMPARE(w.vehicle().yawRateDeg(), s.yawRateDegS);
        QCOMPARE(w.vehicle().onGround(), false);
    }

    void throttleArmsAndFullyDownAfterLandingDisarms()
    {
        ManualWorld w;
        // A slight push stays below what arms the drone; 0.6 in the next stretch is enough.
        w.fly({.throttle = 0.05}, 1);
        QVERIFY(!w.vehicle().armed());
        w.fly({.throttle = 0.6}, 2);
        QVERIFY(w.vehicle().armed());
        QVERIFY(w.vehicle().relativeAlt() > 1);
        w.fly({.throttle = -1}, 1);
        QVERIFY(w.vehicle().armed()); // still in the air
        // Disarming needs the ground as well as the stick: one second fully down left it armed in
        // the air, ten more bring it down and switch it off.
        w.fly({.throttle = -1}, 10);
        QVERIFY(w.vehicle().onGround());
        QVERIFY(!w.vehicle().armed());
        QCOMPARE(w.vehicle().relativeAlt(), 0.0);
    }

    void windDriftsInAttitudeModeAndIsHeldInPositionHold_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("drifts");
        QTest::newRow("attitude mode drifts") << flightmode::Attitude << true;
        QTest::newRow("position hold holds") << flightmode::Position << false;
    }

    void windDriftsInAttitudeModeAndIsHeldInPositionHold()
    {
        QFETCH(int, mode);
        QFETCH(bool, drifts);
        ManualWorld w;
        w.pilot->setWind({.meanSpeed = 4, .fromDegrees = 90}); // an east wind, blowing west
        w.fly({.throttle = 0.6}, 3);
        w.drone.vehicle().setMode(mode);
        const GeoPoint start = w.vehicle().position();
        w.fly({}, 30);
        const Vec2 moved = geo::toLocal(start, w.vehicle().position());
        if (drifts) {
            // At 4 m/s the wind covers at most 120 m in 30 s; asking for 50 leaves time for the
            // drone to pick up speed.
            QVERIFY(moved.x < -50);
            QVERIFY(std::abs(w.vehicle().velocity().x + 4) < 0.05); // at the wind's speed
        } else {
            QVERIFY(moved.length() < 2);
            QVERIFY(w.speed() < 0.1);
        }
    }
};

Q_DECLARE_METATYPE(Sticks)

QTEST_GUILESS_MAIN(TstSimManualFlight)
#include "tst_sim_manual_flight.moc"
