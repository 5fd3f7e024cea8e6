// The sticks the simulated flight receives, with SDL virtual joysticks standing in for transmitters:
// raw axes through the device's profile in both stick modes, the keyboard without a device, a device
// unplugged mid-flight leaving no input, plugged back in without a jump, and the calibration capture
// of odd devices. Polling runs on the manual clock.
#include "VirtualStick.h"
#include "app/ManualClock.h"
#include "stick/StickInput.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>

using namespace pelmora;
using sticktest::VirtualStick;

// Drives StickInput end to end: a profile is saved, a virtual joystick is attached and moved, the
// manual clock is advanced by one poll period, and the resulting sticks, signals and arming state
// are compared. World bundles the temporary folder, clock, profile store and input, and its
// constructor starts the input, which has to happen before a VirtualStick is created. Moving a
// virtual stick has no effect on StickInput until the next poll, while key presses and mode
// changes are expected to show at once.
Q_DECLARE_METATYPE(Sticks)

namespace {

constexpr int kLow = AxisCalibration::RawMin;
constexpr int kHigh = AxisCalibration::RawMax;
const DeviceId kTransmitter{0x1209, 0x4f54};
const QByteArray kName = "Trainer TX";

// Axes 0..3 on right horizontal, right vertical, left vertical, left horizontal over full travel.
StickProfile calibrated(StickMode mode, double deadband = 0, double expo = 0)
{
    StickProfile p;
    p.setMode(mode);
    for (StickAxis stick : AllStickAxes) {
        // Works on a copy of the assignment and stores it back, so the axis number and centre keep
        // their defaults. The centred rows need that centre to be 0.
        AxisAssignment a = p.assignment(stick);
        a.calibration.min = kLow;
        a.calibration.max = kHigh;
        a.calibration.deadband = deadband;
        a.calibration.expo = expo;
        p.setAssignment(stick, a);
    }
    return p;
}

// The tolerance covers halves of odd integer ranges, such as 16383 / 32767, and still tells
// neighbouring expectations like 0.5 and 0.6 apart.
bool near(const Sticks &a, const Sticks &b)
{
    auto n = [](double x, double y) { return std::abs(x - y) < 1e-3; };
    return n(a.roll, b.roll) && n(a.pitch, b.pitch) && n(a.yaw, b.yaw) && n(a.throttle, b.throttle);
}

QByteArray text(const Sticks &s)
{
    return QStringLiteral("roll %1 pitch %2 yaw %3 throttle %4")
        .arg(s.roll).arg(s.pitch).arg(s.yaw).arg(s.throttle).toUtf8();
}

// A macro rather than a function, so that a failure returns from the test itself and reports its
// line. Both arguments appear twice, so they must have no side effects, and a braced Sticks needs
// its own parentheses because the preprocessor splits at the commas.
#define COMPARE_STICKS(actual, expected)                                                           \
    QVERIFY2(near(actual, expected), text(actual) + " expected " + text(expected))

// Profiles in a folder of their own, the store started on the manual clock.
struct World {
    // The order of these members matters: the store needs the folder's path, and the input needs
    // the clock and the store. Destruction runs backwards, so the input goes first and the folder
    // is removed last.
    QTemporaryDir dir;
    ManualClock clock;
    StickProfiles profiles{dir.path()};
    StickInput input{clock, profiles};

    World() { input.start(); }
    // Advances the clock by exactly one poll period, which is enough to notice a device and read
    // its axes.
    void poll() { clock.advance(StickDevices::PollMs); }
    void move(VirtualStick &stick, const QList<int> &axes)
    {
        stick.set(axes);
        poll();
    }
};

} // namespace

class TestStickInput : public QObject {
    Q_OBJECT
private slots:
    // SDL_WasInit() answers for the whole process. QtTest runs slots in declaration order, so this
    // test has to stay ahead of those that start an input.
    void noJoystickSubsystemBeforeStart()
    {
        QTemporaryDir dir;
        ManualClock clock;
        StickProfiles profiles(dir.path());
        StickInput input(clock, profiles);
        // Gives a polling timer plenty of time to run, to show that merely constructing the input
        // starts nothing.
        clock.advance(1000);
        QCOMPARE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
        QVERIFY(!input.hasDevice());
        QVERIFY(!input.hint().isEmpty());
    }

    void plugInReadsTheDeviceByItsIds()
    {
        World w;
        // Saved before the joystick appears, because the profile is picked up when the device is
        // found.
        QVERIFY(w.profiles.save(kTransmitter, calibrated(StickMode::Japan)));
        QSignalSpy changed(&w.input, &StickInput::deviceChanged);
        // Declared after the World, so it is destroyed first and detaches from SDL while the input
        // still exists.
        VirtualStick stick(kTransmitter, kName, 4);
        QVERIFY(stick.isPlugged());
        w.move(stick, {100, 200, 300, 400});
        QVERIFY(w.input.hasDevice());
        // A single poll both finds the device and reads its axes, and it announces the device
        // once.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(w.input.deviceName(), QString::fromUtf8(kName));
        QCOMPARE(w.input.deviceKey(), QStringLiteral("1209:4f54"));
        QCOMPARE(w.input.hint(), QString());
        QCOMPARE(w.input.rawAxes(), QList<int>({100, 200, 300, 400}));
        QCOMPARE(w.input.mode(), 1); // the saved profile, found by vendor:product
    }

    void rawAxesThroughTheProfile_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("deadband");
        QTest::addColumn<double>("expo");
        QTest::addColumn<QList<int>>("raw");
        QTest::addColumn<Sticks>("expected");
        QTest::newRow("centred") << 2 << 0.0 << 0.0 << QList<int>{0, 0, 0, 0} << Sticks{0, 0, 0, 0.5};
        QTest::newRow("美国手 throttle on the left") << 2 << 0.0 << 0.0 << QList<int>{0, 0, kHigh, 0}
                                                  << Sticks{0, 0, 0, 1};
        QTest::newRow("美国手 pitch on the right") << 2 << 0.0 << 0.0 << QList<int>{0, kHigh, 0, 0}
                                                << Sticks{0, 1, 0, 0.5};
        QTest::newRow("日本手 throttle on the right") << 1 << 0.0 << 0.0 << QList<int>{0, kHigh, 0, 0}
                                                   << Sticks{0, 0, 0, 1};
        QTest::newRow("日本手 pitch on the left") << 1 << 0.0 << 0.0 << QList<int>{0, 0, kLow, 0}
                                               << Sticks{0, -1, 0, 0.5};
        // Roll and yaw are the horizontals, which do not change with the mode. Half of each raw
        // end gives 0.5 and -0.5.
        QTest::newRow("roll and yaw in either mode") << 1 << 0.0 << 0.0 << QList<int>{kHigh / 2, 0, 0, kLow / 2}
                                                     << Sticks{0.5, 0, -0.5, 0.5};
        QTest::newRow("inside the deadband") << 2 << 0.1 << 0.0 << QList<int>{3000, -3000, 0, 3000}
                                             << Sticks{0, 0, 0, 0.5};
        // Half a stick with expo 0.5 gives 0.5 * 0.5 + 0.5 * 0.125 = 0.3125.
        QTest::newRow("expo softens half a stick") << 2 << 0.0 << 0.5 << QList<int>{kHigh / 2, 0, 0, 0}
                                                   << Sticks{0.3125, 0, 0, 0.5};
        // Deadband and full expo reshape what lies between, but -1 and 1 stay put. The left
        // vertical at its low end is throttle here, hence the final 0.
        QTest::newRow("expo keeps the ends") << 2 << 0.2 << 1.0 << QList<int>{kHigh, kLow, kLow, kHigh}
                                             << Sticks{1, -1, 1, 0};
    }
    void rawAxesThroughTheProfile()
    {
        QFETCH(int, mode);
        QFETCH(double, deadband);
        QFETCH(double, expo);
        QFETCH(QList<int>, raw);
        QFETCH(Sticks, expected);
        World w;
        QVERIFY(w.profiles.save(kTransmitter, calibrated(StickMode(mode), deadband, expo)));
        VirtualStick stick(kTransmitter, kName, 4);
        w.move(stick, raw);
        COMPARE_STICKS(w.input.sticks(), expected);
        // A device is present in each row, so the throttle alone decides whether arming is
        // allowed.
        QCOMPARE(w.input.mayArm(), expected.throttle < ArmGuard::LowThrottle);
    }

    void modeSwitchesTheVerticals()
    {
        World w;
        QVERIFY(w.profiles.save(kTransmitter, calibrated(StickMode::America)));
        VirtualStick stick(kTransmitter, kName, 4);
        w.move(stick, {0, kHigh, kLow, 0}); // right up, left down
        COMPARE_STICKS(w.input.sticks(), (Sticks{0, 1, 0, 0}));
        QVERIFY(w.input.mayArm());
        QSignalSpy arm(&w.input, &StickInput::mayArmChanged);
        // There is no poll after this call: the sticks must be worked out again from the last raw
        // axes. The right vertical, still up, becomes full throttle, and arming is withdrawn with
        // one signal.
        w.input.setMode(1);
        COMPARE_STICKS(w.input.sticks(), (Sticks{0, -1, 0, 1}));
        QVERIFY(!w.input.mayArm());
        QCOMPARE(arm.count(), 1);
    }

    // A key deflects its stick by 0.6, or by 1 with Shift. As throttle that is (0.6 + 1) / 2 = 0.8
    // for W, and with no key held it rests at 0.5 and not at the bottom.
    void keyboardWithoutDevice_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<Sticks>("expected");
        QTest::newRow("nothing held holds the height") << 2 << QList<int>{} << Sticks{0, 0, 0, 0.5};
        QTest::newRow("W climbs") << 2 << QList<int>{Qt::Key_W} << Sticks{0, 0, 0, 0.8};
        QTest::newRow("Shift W climbs fully") << 2 << QList<int>{Qt::Key_Shift, Qt::Key_W} << Sticks{0, 0, 0, 1};
        QTest::newRow("Shift S throttle low") << 2 << QList<int>{Qt::Key_Shift, Qt::Key_S} << Sticks{0, 0, 0, 0};
        QTest::newRow("A turns left") << 2 << QList<int>{Qt::Key_A} << Sticks{0, 0, -0.6, 0.5};
        QTest::newRow("arrows fly forward and right") << 2 << QList<int>{Qt::Key_Up, Qt::Key_Right}
                                                      << Sticks{0.6, 0.6, 0, 0.5};
        QTest::newRow("opposite keys cancel") << 2 << QList<int>{Qt::Key_W, Qt::Key_S} << Sticks{0, 0, 0, 0.5};
        QTest::newRow("日本手 W flies forward") << 1 << QList<int>{Qt::Key_W} << Sticks{0, 0.6, 0, 0.5};
        QTest::newRow("日本手 up arrow climbs") << 1 << QList<int>{Qt::Key_Up} << Sticks{0, 0, 0, 0.8};
    }
    void keyboardWithoutDevice()
    {
        QFETCH(int, mode);
        QFETCH(QList<int>, keys);
        QFETCH(Sticks, expected);
        World w;
        w.input.setMode(mode);
        for (int key : keys)
            QVERIFY(w.input.keyPressed(key));
        w.poll();
        COMPARE_STICKS(w.input.sticks(), expected);
        // The keyboard can arm without a joystick, but only in the Shift S row, where the throttle
        // reaches 0.
        QCOMPARE(w.input.mayArm(), expected.throttle < ArmGuard::LowThrottle);
        // The return value tells whether the key is one the sticks use; Space is not.
        QVERIFY(!w.input.keyPressed(Qt::Key_Space));
        for (int key : keys)
            QVERIFY(w.input.keyReleased(key));
        COMPARE_STICKS(w.input.sticks(), (Sticks{0, 0, 0, 0.5}));
        // The hint has to describe the current mode: W and S mean up and down in mode 2, forward
        // and back in mode 1.
        QVERIFY(w.input.hint().contains(mode == 2 ? QStringLiteral("W/S 升降") : QStringLiteral("W/S 前后")));
    }

    void keysLetGoWhenFocusIsLost()
    {
        World w;
        w.input.keyPressed(Qt::Key_Up);
        w.input.keyPressed(Qt::Key_D);
        // Drops both held keys in one call, with no release event for either of them.
        w.input.releaseKeys();
        COMPARE_STICKS(w.input.sticks(), (Sticks{0, 0, 0, 0.5}));
    }

    void unplugMidFlightReleasesTheInput()
    {
        World w;
        QVERIFY(w.profiles.save(kTransmitter, calibrated(StickMode::America)));
        VirtualStick stick(kTransmitter, kName, 4);
        w.move(stick, {kHigh, kHigh, kHigh, kHigh});
        COMPARE_STICKS(w.input.sticks(), (Sticks{1, 1, 1, 1}));
        QSignalSpy lost(&w.input, &StickInput::deviceLost);
        QSignalSpy device(&w.input, &StickInput::deviceChanged);
        stick.unplug();
        // The loss is noticed by the poll, not by the unplugging itself.
        w.poll();
        QCOMPARE(lost.count(), 1);
        QCOMPARE(device.count(), 1);
        QVERIFY(!w.input.hasDevice());
        QCOMPARE(w.input.sticks(), Sticks()); // centred, throttle low: the released state
        QVERIFY(!w.input.mayArm());
        QVERIFY(w.input.rawAxes().isEmpty());
        QVERIFY(!w.input.hint().isEmpty());
        // Further polls without a device must neither repeat the signal nor let the keyboard's
        // resting throttle of 0.5 replace the released state.
        w.clock.advance(2000);
        QCOMPARE(w.input.sticks(), Sticks());
        QCOMPARE(lost.count(), 1);
        // The keyboard takes over once the pilot uses it.
        w.input.keyPressed(Qt::Key_Right);
        COMPARE_STICKS(w.input.sticks(), (Sticks{0.6, 0, 0, 0.5}));
    }

    void replugResumesFromTheLiveSticks()
    {
        World w;
        QVERIFY(w.profiles.save(kTransmitter, calibrated(StickMode::America)));
        auto stick = std::make_unique<VirtualStick>(kTransmitter, kName, 4);
        w.move(*stick, {kHigh, kHigh, kHigh, kHigh});
        w.input.setMode(1); // not saved
        stick.reset();
        w.poll();
        QCOMPARE(w.input.sticks(), Sticks());

        QList<Sticks> seen;
        // Records the sticks at each change, so a passing neutral or stale value during the replug
        // would appear as an extra entry.
        connect(&w.input, &StickInput::sticksChanged, this, [&] { seen.append(w.input.sticks()); });
        stick = std::make_unique<VirtualStick>(kTransmitter, kName, 4);
        // Set before the poll, so the first reading of the new device already has these values. In
        // mode 2 they give roll -0.5, yaw 0.5 and throttle 0.
        stick->set({kLow / 2, 0, kLow, kHigh / 2}); // the sticks where the pilot holds them now
        w.poll();
        QVERIFY(w.input.hasDevice());
        QCOMPARE(w.input.mode(), 2); // the saved profile again
        const Sticks live{-0.5, 0, 0.5, 0};
        COMPARE_STICKS(w.input.sticks(), live);
        QCOMPARE(seen.size(), 1); // straight to the live sticks, nothing in between
        COMPARE_STICKS(seen.first(), live);
        QVERIFY(w.input.mayArm());
    }

    void calibrationCaptureOfAnOddDevice()
    {
        World w;
        // 0: a dongle giving 0.3 of travel; 1: resting off-centre; 2: a throttle that stays where it
        // is left; 3 and 4 move together, 4 is the one the pilot picks for yaw.
        VirtualStick stick(kTransmitter, kName, 5);
        w.poll();
        COMPARE_STICKS(w.input.sticks(), Sticks()); // nothing calibrated: neutral
        QVERIFY(!w.input.calibrated());
        // The axis choice and the one-sided flag are set before the capture and must survive it,
        // since the capture replaces only the travel.
        w.input.setAxis(int(StickAxis::LeftHorizontal), 4);
        w.input.setOneSided(int(StickAxis::LeftVertical), true);

        QSignalSpy capture(&w.input, &StickInput::captureChanged);
        w.input.startCapture();
        QVERIFY(w.input.capturing());
        // There is one entry for each axis of the device, including axis 3, which no stick uses.
        // Starting a capture resets them to 0.
        QCOMPARE(w.input.travels(), QList<int>({0, 0, 0, 0, 0}));
        const QList<QList<int>> ends{{-9830, -8000, kLow, kLow, kLow}, {9830, 12000, kHigh, kHigh, kHigh}};
        for (const QList<int> &end : ends)
            w.move(stick, end);
        // Travel is the largest reading minus the smallest: 9830 + 9830 = 19660 for axis 0 and
        // 12000 + 8000 = 20000 for axis 1.
        QCOMPARE(w.input.travels(), QList<int>({19660, 20000, kHigh - kLow, kHigh - kLow, kHigh - kLow}));
        // The position to be taken as centre: axis 1 rests at 2000, and the throttle is left at
        // its low end, where a one-sided axis reads 0.
        w.move(stick, {0, 2000, kLow, 0, 0});
        QVERIFY(w.input.takeCentre());
        QVERIFY(w.input.centreTaken());
        w.input.finishCapture();
        QVERIFY(!w.input.capturing());
        // The count matches the start, the centre and the finish, so moving the sticks during the
        // capture must not add to it.
        QCOMPARE(capture.count(), 3);
        QVERIFY(w.input.calibrated());
        COMPARE_STICKS(w.input.sticks(), Sticks());

        // Yaw follows axis 4 down to -1 while axis 3 stays at 0. The next move swaps them and yaw
        // has to return to 0.
        w.move(stick, {9830, 12000, kHigh, 0, kLow});
        COMPARE_STICKS(w.input.sticks(), (Sticks{1, 1, -1, 1}));
        // Pitch is scaled on its own lower side: (-3000 - 2000) / (2000 + 8000) = -0.5.
        w.move(stick, {-4915, 2000 - 5000, 0, kHigh, 0});
        COMPARE_STICKS(w.input.sticks(), (Sticks{-0.5, -0.5, 0, 0.5}));

        QVERIFY(w.input.save());
        // A second store on the same folder, so the profile compared comes from the file.
        StickProfiles again(w.dir.path());
        QCOMPARE(again.load(kTransmitter), w.input.profile());
    }

    // Without a device there are no axes to capture and no ids to name a file by, so starting is
    // ignored and saving returns false.
    void captureNeedsADevice()
    {
        World w;
        w.input.startCapture();
        QVERIFY(!w.input.capturing());
        QVERIFY(!w.input.save());
    }
};

// No display is needed: key codes are passed straight to StickInput and not through window events.
QTEST_GUILESS_MAIN(TestStickInput)
#include "tst_stick_input.moc"
