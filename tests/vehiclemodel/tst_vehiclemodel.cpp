#include "vehiclemodel/Multirotor.h"
#include "vehiclemodel/Wind.h"

#include <QTest>
#include <cmath>
#include <numbers>

using namespace vehiclemodel;

Q_DECLARE_METATYPE(vehiclemodel::FlightMode)

namespace {
constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kStep = Multirotor::kStepSeconds;

// Armed, level and still at 10 m, heading north.
Multirotor hovering(FlightMode mode)
{
    Multirotor m(mode);
    VehicleState s;
    s.position.up = 10;
    s.armed = true;
    s.onGround = false;
    m.setState(s);
    return m;
}

// The wind of a grade named as the reference data names it; steady keeps only the mean.
WindSettings gradeWind(const QString &gradeName, double fromDegrees, bool steady)
{
    const auto grade = environmentGradeNamed(gradeName.toStdString());
    if (!grade)
        qFatal("no grade named %s", qPrintable(gradeName));
    WindSettings w = windPreset(*grade, fromDegrees);
    if (steady)
        w = {w.meanSpeed, fromDegrees, 0, 0, 0};
    return w;
}

// Where a wind from fromDegrees carries the air, worked out here rather than taken from the model.
Vec3 downwind(double speed, double fromDegrees)
{
    const double towards = (fromDegrees + 180) * kDeg;
    return {speed * std::sin(towards), speed * std::cos(towards), 0};
}

// Flies seconds of simulated time with the same sticks, calling each(state) after every 5 ms step.
template<typename Each>
void fly(Multirotor &m, Wind &wind, const Sticks &sticks, double seconds, Each &&each)
{
    const long steps = std::lround(seconds / kStep);
    for (long i = 0; i < steps; ++i) {
        m.step(kStep, sticks, wind);
        each(m.state());
    }
}

void fly(Multirotor &m, Wind &wind, const Sticks &sticks, double seconds)
{
    fly(m, wind, sticks, seconds, [](const VehicleState &) {});
}

double horizontalDistance(Vec3 a, Vec3 b)
{
    return (a - b).horizontalLength();
}
} // namespace

class TestVehicleModel : public QObject {
    Q_OBJECT
private slots:
    void gradeNames()
    {
        QCOMPARE(environmentGradeNamed("一级"), EnvironmentGrade::One);
        QCOMPARE(environmentGradeNamed("二级"), EnvironmentGrade::Two);
        QCOMPARE(environmentGradeNamed("三级"), EnvironmentGrade::Three);
        QCOMPARE(environmentGradeNamed("四级"), std::nullopt);
        QCOMPARE(windPreset(EnvironmentGrade::One).meanSpeed, 2.0);
        QCOMPARE(windPreset(EnvironmentGrade::Two).meanSpeed, 5.0);
        QCOMPARE(windPreset(EnvironmentGrade::Three).meanSpeed, 8.0);
    }

    // Level with centred sticks, the vehicle ends up moving with the air: at the wind's speed, downwind.
    // A steady wind is matched closely; a turbulent one on average over two minutes.
    void attitudeModeDriftsWithTheWind_data()
    {
        QTest::addColumn<QString>("grade");
        QTest::addColumn<double>("fromDegrees");
        QTest::addColumn<bool>("steady");
        QTest::newRow("一级 from the north, steady") << "一级" << 0.0 << true;
        QTest::newRow("二级 from the east, steady") << "二级" << 90.0 << true;
        QTest::newRow("三级 from the south-west, steady") << "三级" << 225.0 << true;
        QTest::newRow("二级 from the west, turbulent") << "二级" << 270.0 << false;
        QTest::newRow("三级 from the south, turbulent") << "三级" << 180.0 << false;
    }
    void attitudeModeDriftsWithTheWind()
    {
        QFETCH(QString, grade);
        QFETCH(double, fromDegrees);
        QFETCH(bool, steady);
        const WindSettings settings = gradeWind(grade, fromDegrees, steady);
        Wind wind(settings, 7);
        Multirotor m = hovering(FlightMode::Attitude);
        fly(m, wind, {}, 30);

        Vec3 vehicleSum, windSum;
        double worstTilt = 0, worstHeightError = 0;
        const long steps = std::lround(120 / kStep);
        fly(m, wind, {}, 120, [&](const VehicleState &s) {
            vehicleSum = vehicleSum + s.velocity;
            windSum = windSum + wind.velocity();
            worstTilt = std::max(worstTilt, s.tiltDeg());
            worstHeightError = std::max(worstHeightError, std::abs(s.position.up - 10));
        });
        const Vec3 meanDrift = vehicleSum * (1.0 / steps);
        const Vec3 meanWind = windSum * (1.0 / steps);
        QCOMPARE(worstTilt, 0.0);
        QVERIFY2(worstHeightError < 1e-9, qPrintable(QString::number(worstHeightError)));
        if (steady) {
            QVERIFY(horizontalDistance(m.state().velocity, downwind(settings.meanSpeed, fromDegrees)) < 0.01);
        } else {
            QVERIFY2(horizontalDistance(meanDrift, meanWind) < 0.1,
                     qPrintable(QStringLiteral("drift %1,%2 wind %3,%4")
                                    .arg(meanDrift.east).arg(meanDrift.north).arg(meanWind.east).arg(meanWind.north)));
            QVERIFY(horizontalDistance(meanWind, downwind(settings.meanSpeed, fromDegrees)) < 1.0);
        }
    }

    // Centred sticks in position hold keep the vehicle near where it was, whatever the grade's wind does
    // (the wind rising from calm included), and the height with it.
    void positionHoldHoldsAgainstTheWind_data()
    {
        QTest::addColumn<QString>("grade");
        QTest::addColumn<double>("fromDegrees");
        QTest::addColumn<double>("bound");
        QTest::newRow("一级") << "一级" << 30.0 << 0.75;
        QTest::newRow("二级") << "二级" << 135.0 << 1.5;
        QTest::newRow("三级") << "三级" << 300.0 << 2.5;
    }
    void positionHoldHoldsAgainstTheWind()
    {
        QFETCH(QString, grade);
        QFETCH(double, fromDegrees);
        QFETCH(double, bound);
        Wind wind(gradeWind(grade, fromDegrees, false), 11);
        Multirotor m = hovering(FlightMode::PositionHold);
        const Vec3 start = m.state().position;
        double worst = 0, worstLate = 0;
        fly(m, wind, {}, 180, [&](const VehicleState &s) {
            worst = std::max(worst, horizontalDistance(s.position, start));
            QCOMPARE(s.position.up, 10.0);
        });
        // Once the wind has been learned, only turbulence and gusts move it.
        fly(m, wind, {}, 120, [&](const VehicleState &s) { worstLate = std::max(worstLate, horizontalDistance(s.position, start)); });
        qInfo("worst %.3f m, after settling %.3f m", worst, worstLate);
        QVERIFY(worst < bound);
        QVERIFY(worstLate < bound / 2);
    }

    // Full sticks reach the limits and never pass them: 30° of tilt (diagonals included) and 120°/s of
    // yaw. In position hold full stick asks for 5 m/s, which takes the tilt that balances the drag.
    void tiltAndYawRateLimits_data()
    {
        QTest::addColumn<FlightMode>("mode");
        QTest::addColumn<double>("roll");
        QTest::addColumn<double>("pitch");
        QTest::addColumn<double>("yaw");
        QTest::addColumn<double>("tilt");    // reached at the end
        QTest::addColumn<double>("yawRate"); // reached at the end
        const double cruiseTilt = std::atan(Multirotor::kDragPerSecond * Multirotor::kMaxHoldSpeed / Multirotor::kGravity) / kDeg;
        QTest::newRow("attitude, right") << FlightMode::Attitude << 1.0 << 0.0 << 0.0 << 30.0 << 0.0;
        QTest::newRow("attitude, forward, yawing right") << FlightMode::Attitude << 0.0 << 1.0 << 1.0 << 30.0 << 120.0;
        QTest::newRow("attitude, corner, yawing left") << FlightMode::Attitude << 1.0 << 1.0 << -1.0 << 30.0 << -120.0;
        QTest::newRow("attitude, back-left") << FlightMode::Attitude << -0.8 << -0.6 << 0.0 << 30.0 << 0.0;
        QTest::newRow("position hold, forward") << FlightMode::PositionHold << 0.0 << 1.0 << 0.0 << cruiseTilt << 0.0;
        QTest::newRow("position hold, corner") << FlightMode::PositionHold << 1.0 << 1.0 << 0.0 << cruiseTilt << 0.0;
        // Turning at full rate at 5 m/s needs more than the tilt limit gives.
        QTest::newRow("position hold, forward, yawing right") << FlightMode::PositionHold << 0.0 << 1.0 << 1.0 << 30.0 << 120.0;
    }
    void tiltAndYawRateLimits()
    {
        QFETCH(FlightMode, mode);
        QFETCH(double, roll);
        QFETCH(double, pitch);
        QFETCH(double, yaw);
        QFETCH(double, tilt);
        QFETCH(double, yawRate);
        Wind calm;
        Multirotor m = hovering(mode);
        double worstTilt = 0, worstYawRate = 0;
        fly(m, calm, {roll, pitch, yaw, 0}, 20, [&](const VehicleState &s) {
            worstTilt = std::max(worstTilt, s.tiltDeg());
            worstYawRate = std::max(worstYawRate, std::abs(s.yawRateDegS));
        });
        QVERIFY2(worstTilt <= Multirotor::kMaxTiltDeg + 1e-9, qPrintable(QString::number(worstTilt, 'g', 12)));
        QVERIFY(worstYawRate <= Multirotor::kMaxYawRateDegS + 1e-9);
        QVERIFY2(std::abs(m.state().tiltDeg() - tilt) < 0.01, qPrintable(QString::number(m.state().tiltDeg())));
        QVERIFY(std::abs(m.state().yawRateDegS - yawRate) < 0.01);
        QCOMPARE(m.state().position.up, 10.0);
    }

    // Throttle sets the vertical speed, 3 m/s up and 1 m/s down at full deflection; centred it holds the height.
    void climbAndDescentRates_data()
    {
        QTest::addColumn<double>("throttle");
        QTest::addColumn<double>("rate");
        QTest::newRow("full up") << 1.0 << 3.0;
        QTest::newRow("half up") << 0.5 << 3.0 * (0.5 - 0.05) / 0.95;
        QTest::newRow("centred") << 0.0 << 0.0;
        QTest::newRow("inside the deadband") << -0.04 << 0.0;
        QTest::newRow("half down") << -0.5 << -(0.5 - 0.05) / 0.95;
        QTest::newRow("full down") << -1.0 << -1.0;
    }
    void climbAndDescentRates()
    {
        QFETCH(double, throttle);
        QFETCH(double, rate);
        Wind wind(windPreset(EnvironmentGrade::Two), 3);
        for (FlightMode mode : {FlightMode::Attitude, FlightMode::PositionHold}) {
            Multirotor m = hovering(mode);
            fly(m, wind, {0, 0, 0, throttle}, 3);
            const double height = m.state().position.up;
            fly(m, wind, {0, 0, 0, throttle}, 2);
            QVERIFY(std::abs(m.state().velocity.up - rate) < 1e-3);
            QVERIFY(std::abs(m.state().position.up - height - 2 * rate) < 1e-3);
        }
    }

    // The ground stops a descent at 0 m and the vehicle lands; landed, the wind does not move it, and only
    // throttle above centre lifts it again.
    void groundStopsTheDescent()
    {
        Wind wind(windPreset(EnvironmentGrade::Three), 5);
        Multirotor m = hovering(FlightMode::Attitude);
        double lowest = 10;
        fly(m, wind, {0, 0, 0, -1}, 15, [&](const VehicleState &s) { lowest = std::min(lowest, s.position.up); });
        QCOMPARE(lowest, 0.0);
        QVERIFY(m.state().onGround);
        const Vec3 landedAt = m.state().position;
        fly(m, wind, {1, 1, 1, 0}, 10);
        QVERIFY(m.state().onGround);
        QCOMPARE(m.state().position, landedAt);
        QCOMPARE(m.state().velocity, Vec3{});
        m.setArmed(false);
        fly(m, wind, {0, 0, 0, 1}, 2);
        QCOMPARE(m.state().position, landedAt);
        m.setArmed(true);
        fly(m, wind, {0, 0, 0, 1}, 2);
        QVERIFY(!m.state().onGround);
        QVERIFY(m.state().position.up > 4);
    }

    // Disarmed in the air, the motors give no thrust: it falls and comes to rest on the ground.
    void disarmedFallsToTheGround()
    {
        Wind calm;
        Multirotor m = hovering(FlightMode::PositionHold);
        m.setArmed(false);
        double fastest = 0;
        fly(m, calm, {0, 0, 0, 1}, 3, [&](const VehicleState &s) { fastest = std::min(fastest, s.velocity.up); });
        QVERIFY(fastest < -13); // 10 m of free fall ends at 14 m/s
        QVERIFY(m.state().onGround);
        QCOMPARE(m.state().position.up, 0.0);
        QCOMPARE(m.state().velocity, Vec3{});
    }

    // From 5 m/s in position hold, releasing the stick brakes to a stop within a few metres (a tilt of 30°
    // cannot stop in less than v²/2·g·tan 30° = 2.2 m) and the vehicle then holds where it stopped.
    void brakeDistance_data()
    {
        QTest::addColumn<QString>("grade");
        QTest::addColumn<double>("fromDegrees");
        QTest::addColumn<bool>("steady");
        QTest::newRow("calm") << QString() << 0.0 << true;
        QTest::newRow("二级 tailwind") << "二级" << 180.0 << true;
        QTest::newRow("二级 headwind") << "二级" << 0.0 << true;
        QTest::newRow("三级 crosswind, turbulent") << "三级" << 90.0 << false;
    }
    void brakeDistance()
    {
        QFETCH(QString, grade);
        QFETCH(double, fromDegrees);
        QFETCH(bool, steady);
        Wind wind = grade.isEmpty() ? Wind() : Wind(gradeWind(grade, fromDegrees, steady), 13);
        Multirotor m = hovering(FlightMode::PositionHold);
        fly(m, wind, {0, 1, 0, 0}, 30);
        const Vec3 released = m.state().position;
        QVERIFY2(std::abs(m.state().velocity.north - 5) < (steady ? 0.01 : 1.0), qPrintable(QString::number(m.state().velocity.north)));

        double stoppedAfter = -1;
        double seconds = 0;
        fly(m, wind, {}, 10, [&](const VehicleState &s) {
            seconds += kStep;
            if (stoppedAfter < 0 && s.velocity.horizontalLength() < 0.2)
                stoppedAfter = seconds;
        });
        const Vec3 stoppedAt = m.state().position;
        const double distance = horizontalDistance(stoppedAt, released);
        qInfo("braked in %.2f m, %.2f s", distance, stoppedAfter);
        QVERIFY(distance > 2.2);
        QVERIFY(distance < 6);
        QVERIFY(stoppedAfter > 0 && stoppedAfter < 4);
        fly(m, wind, {}, 20);
        QVERIFY(horizontalDistance(m.state().position, stoppedAt) < (steady ? 0.2 : 2.5));
    }

    // Roll, pitch and yaw rate follow a full stick step with a 0.15 s lag: 63 % of the way after 0.15 s.
    void attitudeLag_data()
    {
        QTest::addColumn<double>("roll");
        QTest::addColumn<double>("pitch");
        QTest::addColumn<double>("yaw");
        QTest::newRow("roll") << 1.0 << 0.0 << 0.0;
        QTest::newRow("pitch") << 0.0 << -1.0 << 0.0;
        QTest::newRow("yaw rate") << 0.0 << 0.0 << -1.0;
    }
    void attitudeLag()
    {
        QFETCH(double, roll);
        QFETCH(double, pitch);
        QFETCH(double, yaw);
        Wind calm;
        Multirotor m = hovering(FlightMode::Attitude);
        const double target = 1 - std::exp(-1.0);
        double seconds = 0, reached = -1;
        fly(m, calm, {roll, pitch, yaw, 0}, 1, [&](const VehicleState &s) {
            seconds += kStep;
            const double fraction = std::max({std::abs(s.rollDeg) / 30, std::abs(s.pitchDeg) / 30, std::abs(s.yawRateDegS) / 120});
            if (reached < 0 && fraction >= target - 1e-9)
                reached = seconds;
        });
        QVERIFY2(std::abs(reached - Multirotor::kAttitudeLagSeconds) < kStep + 1e-9, qPrintable(QString::number(reached)));
    }

    // The same seed gives the same flight, to the bit, however the caller slices the time; another seed another.
    void sameSeedSameTrajectory()
    {
        const WindSettings gusty = windPreset(EnvironmentGrade::Three, 60);
        Wind windA(gusty, 99), windB(gusty, 99), windC(gusty, 100);
        Multirotor a = hovering(FlightMode::Attitude), b = a, c = a;
        const Sticks pattern[] = {{0.3, 0.8, 0, 0.5}, {0, 0, 0, 0}, {-1, 0.2, 0.6, -0.3}};
        bool differs = false;
        for (int second = 0; second < 60; ++second) {
            const Sticks &sticks = pattern[second % 3];
            if (second == 30) {
                a.setMode(FlightMode::PositionHold);
                b.setMode(FlightMode::PositionHold);
                c.setMode(FlightMode::PositionHold);
            }
            for (int i = 0; i < 200; ++i)
                a.step(kStep, sticks, windA);
            b.step(0.3, sticks, windB); // uneven slices: the 5 ms steps are the same
            b.step(0.4551, sticks, windB);
            b.step(0.2449, sticks, windB);
            c.step(1.0, sticks, windC);
            QCOMPARE(b.state().position, a.state().position);
            QCOMPARE(b.state().velocity, a.state().velocity);
            QCOMPARE(b.state().yawDeg, a.state().yawDeg);
            differs = differs || c.state().position != a.state().position;
        }
        QVERIFY(differs);
    }
};

QTEST_GUILESS_MAIN(TestVehicleModel)
#include "tst_vehiclemodel.moc"
