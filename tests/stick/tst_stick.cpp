// Stick input as pure logic: raw axis values through their calibration, the stick mode's channels,
// missing axes and a vanished device giving neutral sticks, arming with the throttle low, and the
// per-device profile files with corrupt ones set aside.
#include "stick/ArmGuard.h"
#include "stick/AxisCapture.h"
#include "stick/StickProfiles.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace pelmora;

// Checks the conversion from raw joystick axes to flight sticks layer by layer, with no joystick
// attached. Integer readings go through an AxisCalibration, a StickProfile turns the calibrated
// axes into Sticks according to its mode, and an ArmGuard holds those sticks and decides on
// arming. The StickProfiles tests write real files into temporary folders and count the failed
// signal. Helpers in the unnamed namespace build variants by altering copies, and the metatype
// declarations let these types serve as QtTest data columns.
Q_DECLARE_METATYPE(AxisCalibration)
Q_DECLARE_METATYPE(StickProfile)
Q_DECLARE_METATYPE(Sticks)
Q_DECLARE_METATYPE(StickMode)

namespace {

constexpr int kLow = AxisCalibration::RawMin;
constexpr int kHigh = AxisCalibration::RawMax;
// A dongle giving 0.3 of full travel.
constexpr int kDongle = 9830;

// Sets the travel and nothing else: reverse, deadband, expo and oneSided keep their defaults, so a
// row that needs one of them adds it through with().
AxisCalibration cal(int min, int centre, int max)
{
    AxisCalibration c;
    c.min = min;
    c.centre = centre;
    c.max = max;
    return c;
}

AxisCalibration full()
{
    return cal(kLow, 0, kHigh);
}

// Takes the calibration by value and returns the changed copy, so a shared base is never altered
// by a row. The overload for StickProfile further down is picked by the first argument, which is
// why the lambdas can take auto &.
template <typename F> AxisCalibration with(AxisCalibration c, F change)
{
    change(c);
    return c;
}

// The tolerance absorbs integer raw values: on SDL's 16-bit axis kHigh / 2 is 16383, and 16383 /
// 32767 is 0.49998 rather than 0.5. A NaN compares false and so fails the test.
bool near(double a, double b)
{
    return std::abs(a - b) < 1e-4;
}

// Spells out the four channels for the QVERIFY2 failure message, since near() by itself would only
// report false.
QByteArray text(const Sticks &s)
{
    return QByteArray("roll %1 pitch %2 yaw %3 throttle %4")
        .replace("%1", QByteArray::number(s.roll))
        .replace("%2", QByteArray::number(s.pitch))
        .replace("%3", QByteArray::number(s.yaw))
        .replace("%4", QByteArray::number(s.throttle));
}

bool near(const Sticks &a, const Sticks &b)
{
    return near(a.roll, b.roll) && near(a.pitch, b.pitch) && near(a.yaw, b.yaw) && near(a.throttle, b.throttle);
}

// The braces fill Sticks by position, so the argument order here has to stay the order of its
// members.
Sticks sticks(double roll, double pitch, double yaw, double throttle)
{
    return {roll, pitch, yaw, throttle};
}

// Raw axes 0..3 (right horizontal, right vertical, left vertical, left horizontal) on one calibration.
StickProfile calibrated(StickMode mode, const AxisCalibration &c = full())
{
    StickProfile p;
    p.setMode(mode);
    // Keeps the axis number that a new profile already gives to each stick and replaces just the
    // calibration, so the raw lists in the tests depend on those default numbers.
    for (StickAxis stick : AllStickAxes)
        p.setAssignment(stick, {p.assignment(stick).axis, c});
    return p;
}

template <typename F> StickProfile with(StickProfile p, F change)
{
    change(p);
    return p;
}

// Must return void, because QVERIFY leaves the enclosing function with a bare return. A failed
// open therefore ends this helper, not the test that called it. The file is closed when f goes out
// of scope, so the content is on disk before the caller loads it.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A file that cannot be opened reads as an empty array.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const DeviceId kTransmitter{0x1209, 0x4f54};
const DeviceId kGamepad{0x046d, 0xc21d};

} // namespace

// QtTest runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once for each row with fresh locals.
class TestStick : public QObject {
    Q_OBJECT
private slots:
    // The rows pin the order of the steps: each side of the centre is scaled by its own length,
    // then the deadband is cut out and the rest stretched, then expo is applied. One-sided axes
    // give 0 to 1 over the whole travel instead of -1 to 1.
    void rawToNormalised_data()
    {
        QTest::addColumn<AxisCalibration>("calibration");
        QTest::addColumn<int>("raw");
        QTest::addColumn<double>("expected");
        QTest::newRow("centre") << full() << 0 << 0.0;
        QTest::newRow("top end") << full() << kHigh << 1.0;
        QTest::newRow("bottom end") << full() << kLow << -1.0;
        QTest::newRow("half up") << full() << kHigh / 2 << 0.5;
        QTest::newRow("off-centre rest reads 0") << cal(kLow, 3000, kHigh) << 3000 << 0.0;
        // Halfway between 3000 and the top reads 0.5, because the upper side is divided by max -
        // centre and not by half of the whole travel.
        QTest::newRow("off-centre halves scale apart") << cal(kLow, 3000, kHigh) << (3000 + kHigh) / 2 << 0.5;
        QTest::newRow("reverse") << with(full(), [](auto &c) { c.reverse = true; }) << kHigh << -1.0;
        // 3000 is about 0.092 of SDL's positive range, just under the deadband of 0.1.
        QTest::newRow("inside deadband") << with(full(), [](auto &c) { c.deadband = 0.1; }) << 3000 << 0.0;
        // What is left outside the deadband is stretched to the full range: (0.55 - 0.1) / (1 -
        // 0.1) = 0.5. Without the stretch the output would jump to 0.1 at the edge.
        QTest::newRow("deadband edge to end rescaled")
            << with(full(), [](auto &c) { c.deadband = 0.1; }) << int(0.55 * kHigh) << 0.5;
        QTest::newRow("deadband keeps the end") << with(full(), [](auto &c) { c.deadband = 0.1; }) << kLow << -1.0;
        // Expo blends the straight line with its cube, (1 - e) * x + e * x^3. With e = 0.5 and x =
        // 0.5 that is 0.25 + 0.0625 = 0.3125.
        QTest::newRow("expo half way") << with(full(), [](auto &c) { c.expo = 0.5; }) << kHigh / 2
                                       << 0.5 * 0.5 + 0.5 * 0.125;
        QTest::newRow("expo keeps the end") << with(full(), [](auto &c) { c.expo = 1; }) << kLow << -1.0;
        // The order matters: the deadband turns 0.6 into (0.6 - 0.2) / 0.8 = 0.5, and full expo
        // then cubes it to 0.125. Cubing first would give 0.216, barely outside the deadband.
        QTest::newRow("deadband then expo")
            << with(full(), [](auto &c) { c.deadband = 0.2; c.expo = 1; }) << int(0.6 * kHigh) << 0.125;
        QTest::newRow("one-sided low") << with(full(), [](auto &c) { c.oneSided = true; }) << kLow << 0.0;
        QTest::newRow("one-sided middle") << with(full(), [](auto &c) { c.oneSided = true; }) << 0 << 0.5;
        QTest::newRow("one-sided high") << with(full(), [](auto &c) { c.oneSided = true; }) << kHigh << 1.0;
        // Reversing a one-sided axis mirrors it within 0 to 1, so its low end gives 1 and not a
        // negative value.
        QTest::newRow("one-sided reversed")
            << with(full(), [](auto &c) { c.oneSided = true; c.reverse = true; }) << kLow << 1.0;
        // A one-sided axis has no rest position in the middle, so a deadband of 0.3 around the
        // centre must not change the reading there.
        QTest::newRow("one-sided ignores deadband")
            << with(full(), [](auto &c) { c.oneSided = true; c.deadband = 0.3; }) << 0 << 0.5;
        // A reading below the captured minimum is clamped to 0 rather than going negative.
        QTest::newRow("trigger below its travel") << with(cal(0, 0, kHigh), [](auto &c) { c.oneSided = true; })
                                                  << -5000 << 0.0;
        QTest::newRow("dongle 0.3 top") << cal(-kDongle, 0, kDongle) << kDongle << 1.0;
        QTest::newRow("dongle 0.3 bottom") << cal(-kDongle, 0, kDongle) << -kDongle << -1.0;
        QTest::newRow("dongle 0.3 half") << cal(-kDongle, 0, kDongle) << kDongle / 2 << 0.5;
        QTest::newRow("dongle beyond capture clamps") << cal(-kDongle, 0, kDongle) << kHigh << 1.0;
        // The travel here is 10000 to 29660 with its centre at 19830. It never touches zero, so
        // the result has to come from the captured ends and not from the sign of the raw value.
        QTest::newRow("dongle 0.3 off to one side")
            << cal(10000, 10000 + kDongle, 10000 + 2 * kDongle) << 10000 << -1.0;
        // The lower side has no length at all here. The upper side must still scale normally, and
        // the empty one must not lead to a division by zero.
        QTest::newRow("centre at the bottom end") << cal(kLow, kLow, kHigh) << kHigh << 1.0;
        QTest::newRow("min == max") << cal(500, 500, 500) << 500 << 0.0;
        // A span of 6 raw steps is noise, not travel: its top end reads 0 where a calibrated axis
        // would read 1.
        QTest::newRow("jitter only") << cal(-3, 0, 3) << 3 << 0.0;
        QTest::newRow("never calibrated") << AxisCalibration() << kHigh << 0.0;
    }
    void rawToNormalised()
    {
        QFETCH(AxisCalibration, calibration);
        QFETCH(int, raw);
        QFETCH(double, expected);
        const double got = calibration.map(raw);
        QVERIFY2(near(got, expected), QByteArray::number(got));
        // Checked on each row, so the flag and the mapping are tested on the same calibrations.
        // The limit is inclusive: a span of exactly MinSpan counts as calibrated.
        QCOMPARE(calibration.isCalibrated(), calibration.max - calibration.min >= AxisCalibration::MinSpan);
    }

    // Each row plays a series of readings. The smallest and largest become the ends, and the
    // centre is the latest reading at the moment it is taken.
    void captureWhileMovingTheSticks_data()
    {
        QTest::addColumn<QList<int>>("samples");
        QTest::addColumn<int>("centreAfter"); // samples before the centre is taken; -1: never taken
        QTest::addColumn<AxisCalibration>("expected");
        QTest::addColumn<bool>("calibrated");
        QTest::newRow("rest then full sweep") << QList<int>{-120, 5000, kHigh, kLow, 40} << 1 << cal(kLow, -120, kHigh)
                                              << true;
        QTest::newRow("dongle 0.3") << QList<int>{0, kDongle, -kDongle} << 1 << cal(-kDongle, 0, kDongle) << true;
        // The centre is taken after the fourth sample, so it is 700 and not the first reading of
        // 0.
        QTest::newRow("centre retaken later") << QList<int>{0, kHigh, kLow, 700} << 4 << cal(kLow, 700, kHigh)
                                              << true;
        // With no centre taken, the middle of the travel stands in: (0 + 20000) / 2 = 10000.
        QTest::newRow("no centre taken: middle") << QList<int>{0, 20000} << -1 << cal(0, 10000, 20000) << true;
        QTest::newRow("never moved") << QList<int>{123, 123, 123} << 1 << cal(123, 123, 123) << false;
        QTest::newRow("never reported") << QList<int>{} << -1 << AxisCalibration() << false;
    }
    void captureWhileMovingTheSticks()
    {
        QFETCH(QList<int>, samples);
        QFETCH(int, centreAfter);
        QFETCH(AxisCalibration, expected);
        QFETCH(bool, calibrated);
        AxisCapture capture;
        // A centre needs at least one reading, so the call is refused before the first sample.
        QVERIFY(!capture.takeCentre());
        for (int i = 0; i < samples.size(); ++i) {
            capture.sample(samples[i]);
            if (i + 1 == centreAfter)
                QVERIFY(capture.takeCentre());
        }
        // The captured travel replaces the old one; what the user set otherwise stays.
        const AxisCalibration shape = with(cal(1, 2, 3), [](auto &c) { c.reverse = true; c.expo = 0.3; });
        // The old travel of 1, 2, 3 must be gone even when nothing was sampled. In that row the
        // result has the default travel and so counts as uncalibrated.
        const AxisCalibration got = capture.applyTo(shape);
        QCOMPARE(got, with(expected, [](auto &c) { c.reverse = true; c.expo = 0.3; }));
        QCOMPARE(got.isCalibrated(), calibrated);
        QCOMPARE(capture.travel(), expected.max - expected.min);
    }

    void stickModes()
    {
        // "美国手": the left vertical is throttle; "日本手": the right vertical is; the horizontals
        // are yaw (left) and roll (right) in both, as on the RC set-up page.
        for (StickMode mode : {StickMode::America, StickMode::Japan}) {
            const bool america = mode == StickMode::America;
            QCOMPARE(StickProfile::channelOf(mode, StickAxis::LeftVertical),
                     america ? StickChannel::Throttle : StickChannel::Pitch);
            QCOMPARE(StickProfile::channelOf(mode, StickAxis::RightVertical),
                     america ? StickChannel::Pitch : StickChannel::Throttle);
            QCOMPARE(StickProfile::channelOf(mode, StickAxis::LeftHorizontal), StickChannel::Yaw);
            QCOMPARE(StickProfile::channelOf(mode, StickAxis::RightHorizontal), StickChannel::Roll);
            // stickFor() has to be the inverse of channelOf() in both modes; going from channel to
            // stick and back must end at the same channel.
            for (StickChannel c : {StickChannel::Roll, StickChannel::Pitch, StickChannel::Yaw, StickChannel::Throttle})
                QCOMPARE(StickProfile::channelOf(mode, StickProfile::stickFor(mode, c)), c);
        }
    }

    // Roll, pitch and yaw run from -1 to 1 and throttle from 0 to 1, so a two-sided axis x used as
    // throttle becomes (x + 1) / 2. That is why centred sticks expect a throttle of 0.5.
    void rawAxesToSticks_data()
    {
        QTest::addColumn<StickProfile>("profile");
        QTest::addColumn<QList<int>>("raw"); // right horizontal, right vertical, left vertical, left horizontal, ...
        QTest::addColumn<Sticks>("expected");
        const StickProfile america = calibrated(StickMode::America);
        const StickProfile japan = calibrated(StickMode::Japan);
        QTest::newRow("all centred") << america << QList<int>{0, 0, 0, 0} << sticks(0, 0, 0, 0.5);
        QTest::newRow("美国手 left up: throttle") << america << QList<int>{0, 0, kHigh, 0} << sticks(0, 0, 0, 1);
        QTest::newRow("日本手 left up: pitch") << japan << QList<int>{0, 0, kHigh, 0} << sticks(0, 1, 0, 0.5);
        QTest::newRow("美国手 right down: pitch") << america << QList<int>{0, kLow, 0, 0} << sticks(0, -1, 0, 0.5);
        QTest::newRow("日本手 right down: throttle") << japan << QList<int>{0, kLow, 0, 0} << sticks(0, 0, 0, 0);
        QTest::newRow("美国手 horizontals") << america << QList<int>{kLow, 0, 0, kHigh} << sticks(-1, 0, 1, 0.5);
        QTest::newRow("日本手 horizontals") << japan << QList<int>{kLow, 0, 0, kHigh} << sticks(-1, 0, 1, 0.5);

        // Makes the left vertical one-sided on axis 2 and leaves the other three sticks alone. The
        // same change lands on throttle in one mode and on pitch in the other.
        const auto oneSidedLeft = [](StickProfile p) {
            return with(p, [](auto &q) {
                q.setAssignment(StickAxis::LeftVertical,
                                {2, with(full(), [](auto &c) { c.oneSided = true; })});
            });
        };
        // A one-sided axis already runs from 0 to 1, so it is used as throttle directly, without
        // the (x + 1) / 2 step.
        QTest::newRow("one-sided throttle low") << oneSidedLeft(america) << QList<int>{0, 0, kLow, 0}
                                                << sticks(0, 0, 0, 0);
        QTest::newRow("one-sided throttle middle") << oneSidedLeft(america) << QList<int>{0, 0, 0, 0}
                                                   << sticks(0, 0, 0, 0.5);
        // Pitch needs both directions, so the 0 to 1 reading is spread out again as 2 * x - 1: the
        // low end becomes -1.
        QTest::newRow("one-sided stick as 日本手 pitch") << oneSidedLeft(japan) << QList<int>{0, 0, kLow, 0}
                                                         << sticks(0, -1, 0, 0.5);

        const StickProfile dongle = calibrated(StickMode::America, cal(-kDongle, 0, kDongle));
        QTest::newRow("dongle 0.3 full deflection") << dongle << QList<int>{kDongle, -kDongle, kDongle, -kDongle}
                                                    << sticks(1, -1, -1, 1);

        // Axes 2 and 4 move together: only the assigned one counts, the other feeds nothing.
        const StickProfile coupled = with(america, [](auto &p) {
            p.setAssignment(StickAxis::LeftHorizontal, {3, full()});
            p.setAssignment(StickAxis::LeftVertical, {4, full()});
        });
        // Yaw reads axis 3, which rests at 0, and throttle reads axis 4. Axis 2 is at its end too
        // but no stick is assigned to it.
        QTest::newRow("coupled axes, throttle on 4") << coupled << QList<int>{0, 0, kHigh, 0, kHigh}
                                                     << sticks(0, 0, 0, 1);
        QTest::newRow("coupled axes, yaw unmoved") << coupled << QList<int>{0, 0, kLow, 0, kLow}
                                                   << sticks(0, 0, 0, 0);

        // Three readings for four assigned axes make the whole result neutral, including the three
        // channels that could be read. Neutral means centred with throttle at 0, not at 0.5.
        QTest::newRow("missing axis: neutral") << america << QList<int>{kHigh, kHigh, kHigh} << Sticks();
        QTest::newRow("no axes: neutral") << america << QList<int>{} << Sticks();
        QTest::newRow("never calibrated: neutral") << StickProfile() << QList<int>{kHigh, kHigh, kHigh, kHigh}
                                                   << Sticks();
        // An axis number of -1 means unassigned. Unlike a missing axis it silences its own channel
        // alone: roll still reads 1 while throttle stays at 0.
        QTest::newRow("unassigned throttle stays low")
            << with(america, [](auto &p) { p.setAssignment(StickAxis::LeftVertical, {-1, full()}); })
            << QList<int>{kHigh, 0, kHigh, 0} << sticks(1, 0, 0, 0);
    }
    void rawAxesToSticks()
    {
        QFETCH(StickProfile, profile);
        QFETCH(QList<int>, raw);
        QFETCH(Sticks, expected);
        const Sticks got = profile.sticks(raw);
        QVERIFY2(near(got, expected), text(got));
    }

    // One bad stick out of four is enough to make the profile uncalibrated: first a travel of zero
    // length, then a full travel with no axis behind it.
    void calibratedOnlyWhenEveryStickIs()
    {
        QVERIFY(!StickProfile().isCalibrated());
        QVERIFY(calibrated(StickMode::Japan).isCalibrated());
        QVERIFY(!with(calibrated(StickMode::America),
                      [](auto &p) { p.setAssignment(StickAxis::RightHorizontal, {0, cal(0, 0, 0)}); })
                     .isCalibrated());
        QVERIFY(!with(calibrated(StickMode::America),
                      [](auto &p) { p.setAssignment(StickAxis::RightHorizontal, {-1, full()}); })
                     .isCalibrated());
    }

    void armsOnlyWithThrottleLow_data()
    {
        QTest::addColumn<double>("throttle");
        QTest::addColumn<bool>("mayArm");
        QTest::newRow("bottom") << 0.0 << true;
        QTest::newRow("just above bottom") << 0.04 << true;
        // The limit is exclusive: a throttle of exactly LowThrottle already refuses arming.
        QTest::newRow("at the threshold") << ArmGuard::LowThrottle << false;
        QTest::newRow("centre") << 0.5 << false;
        QTest::newRow("top") << 1.0 << false;
    }
    void armsOnlyWithThrottleLow()
    {
        QFETCH(double, throttle);
        QFETCH(bool, mayArm);
        ArmGuard guard;
        QVERIFY(!guard.mayArm()); // no device yet
        // The other three sticks are off centre on purpose, since arming depends on the throttle
        // and not on them.
        guard.feed(sticks(0.7, -0.3, 0.2, throttle));
        QCOMPARE(guard.mayArm(), mayArm);
        // Released sticks have their throttle at 0, which would pass the low-throttle check, so
        // the guard must also require a device.
        guard.releaseInput();
        QVERIFY(!guard.mayArm());
    }

    void deviceGoneLeavesNoInput()
    {
        // A transmitter at full deflection, then unplugged: neutral at once, no stale input.
        const StickProfile profile = calibrated(StickMode::America);
        ArmGuard guard;
        guard.feed(profile.sticks({kHigh, kHigh, kHigh, kHigh}));
        QVERIFY(near(guard.output(), sticks(1, 1, 1, 1)));
        QVERIFY(guard.hasDevice());
        guard.releaseInput();
        // Compared exactly, not with near(): the released state is a fixed value and not the
        // result of a calculation.
        QCOMPARE(guard.output(), Sticks());
        QVERIFY(!guard.hasDevice());
        // Back again: its own reading, and arming once the throttle is down.
        guard.feed(profile.sticks({0, 0, kLow, 0}));
        QVERIFY(near(guard.output(), sticks(0, 0, 0, 0)));
        QVERIFY(guard.mayArm());
    }

    // Both ids are written as four lower-case hex digits padded with zeros. The key joins them
    // with a colon and the file name with a hyphen.
    void deviceKeys_data()
    {
        QTest::addColumn<int>("vendor");
        QTest::addColumn<int>("product");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("file");
        QTest::newRow("gamepad") << 0x046d << 0xc21d << "046d:c21d" << "046d-c21d.json";
        QTest::newRow("small ids") << 0x0 << 0x1 << "0000:0001" << "0000-0001.json";
        QTest::newRow("largest ids") << 0xffff << 0xffff << "ffff:ffff" << "ffff-ffff.json";
    }
    void deviceKeys()
    {
        QFETCH(int, vendor);
        QFETCH(int, product);
        QFETCH(QString, key);
        QFETCH(QString, file);
        const DeviceId id{quint16(vendor), quint16(product)};
        QCOMPARE(id.key(), key);
        QCOMPARE(StickProfiles("/somewhere").fileOf(id), "/somewhere/" + file);
    }

    void profilesSavedAndReadBackByDevice()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("sticks"); // made on first save
        // Uses settings away from the defaults, such as axis 5 and a reversed one-sided axis, so a
        // field lost in saving or loading shows up in the comparison.
        const StickProfile transmitter = with(calibrated(StickMode::Japan, cal(-kDongle, 120, kDongle)), [](auto &p) {
            p.setAssignment(StickAxis::RightVertical,
                            {5, with(full(), [](auto &c) { c.oneSided = true; c.reverse = true; })});
        });
        const StickProfile gamepad = with(calibrated(StickMode::America), [](auto &p) {
            p.setAssignment(StickAxis::LeftHorizontal,
                            {3, with(full(), [](auto &c) { c.deadband = 0.08; c.expo = 0.35; })});
        });
        {
            // This store is gone at the end of the block, so the one created after it has to get
            // the profiles from disk.
            StickProfiles profiles(folder);
            QSignalSpy failed(&profiles, &StickProfiles::failed);
            QVERIFY(profiles.save(kTransmitter, transmitter));
            QVERIFY(profiles.save(kGamepad, gamepad));
            QCOMPARE(failed.count(), 0);
        }
        StickProfiles profiles(folder); // as on the next start
        QSignalSpy failed(&profiles, &StickProfiles::failed);
        QCOMPARE(profiles.load(kTransmitter), transmitter);
        QCOMPARE(profiles.load(kGamepad), gamepad);
        // A device with no file is an ordinary case: it gets a default profile and no failure is
        // signalled.
        QCOMPARE(profiles.load({0x1234, 0x5678}), StickProfile());
        QCOMPARE(failed.count(), 0);
        const QJsonObject json = QJsonDocument::fromJson(readFile(profiles.fileOf(kGamepad))).object();
        QCOMPARE(json.value("device").toString(), "046d:c21d");
        // The complete listing also shows that saving leaves no temporary files behind.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"046d-c21d.json", "1209-4f54.json"}));
    }

    void corruptFileReportedOnceAndSetAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QJsonObject valid = calibrated(StickMode::America).toJson();
        // The device key has to match the file being loaded, so that each row made from this text
        // is wrong in one respect only.
        valid.insert("device", kGamepad.key());
        const QByteArray good = QJsonDocument(valid).toJson();
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not json") << QByteArray("\x01\xff{{ nope");
        QTest::newRow("truncated") << good.left(good.size() / 2);
        QTest::newRow("an array") << QByteArray("[1, 2]");
        QTest::newRow("empty object") << QByteArray("{}");
        // Relies on the indented output of toJson(), which puts one space after the colon. If the
        // pattern did not match, the row would hold a valid file.
        QTest::newRow("unknown mode") << QByteArray(good).replace("\"mode\": 2", "\"mode\": 3");
        QTest::newRow("another device's") << QByteArray(good).replace("046d:c21d", "1209:4f54");
        // Leading spaces are legal JSON and a complete profile follows them, so it is the size
        // alone that must get this file rejected.
        QTest::newRow("far too large") << QByteArray(100 * 1024, ' ') + good;
    }
    void corruptFileReportedOnceAndSetAside()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        StickProfiles profiles(dir.path());
        const QString path = profiles.fileOf(kGamepad);
        writeFile(path, content);
        QSignalSpy failed(&profiles, &StickProfiles::failed);
        // Has to be registered before the load that prints the warning. QtTest fails the test if
        // the message never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("摇杆配置文件已损坏"));

        QCOMPARE(profiles.load(kGamepad), StickProfile());
        // The first load moved the file away, so this one finds nothing and returns the default
        // without a second report.
        QCOMPARE(profiles.load(kGamepad), StickProfile());
        QCOMPARE(failed.count(), 1);
        QVERIFY(failed.at(0).at(0).toString().contains("046d-c21d.json.corrupt"));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(readFile(path + ".corrupt"), content);

        // A new profile is saved over it and read back.
        const StickProfile fresh = calibrated(StickMode::Japan);
        QVERIFY(profiles.save(kGamepad, fresh));
        QCOMPARE(profiles.load(kGamepad), fresh);
        QCOMPARE(failed.count(), 1);
    }

    void fileThatCannotBeSetAsideReportedOnce()
    {
        // The aside name is taken by a folder that cannot be replaced: the file stays, said once.
        QTemporaryDir dir;
        StickProfiles profiles(dir.path());
        const QString path = profiles.fileOf(kGamepad);
        writeFile(path, "garbage");
        // A folder with something in it can be neither removed like a file nor replaced by a
        // rename, so setting the profile aside must fail.
        QVERIFY(QDir().mkpath(path + ".corrupt/kept"));
        QSignalSpy failed(&profiles, &StickProfiles::failed);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("摇杆配置文件无法读取"));
        // The bad file is still there on each load, so the store has to remember that it has
        // already reported it.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(profiles.load(kGamepad), StickProfile());
        QCOMPARE(failed.count(), 1);
        QVERIFY(QFile::exists(path));
    }

    void unwritableFolderFailsToSave()
    {
        QTemporaryDir dir;
        // A plain file occupies the folder's path, so the folder cannot be created when saving.
        writeFile(dir.filePath("taken"), "a file where the folder should be");
        StickProfiles profiles(dir.filePath("taken"));
        QSignalSpy failed(&profiles, &StickProfiles::failed);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("摇杆配置无法保存"));
        QVERIFY(!profiles.save(kGamepad, calibrated(StickMode::America)));
        QCOMPARE(failed.count(), 1);
        // The profile that could not be saved must not come back from a later load.
        QCOMPARE(profiles.load(kGamepad), StickProfile());
    }
};

// Runs the tests under a QCoreApplication, without a display. The moc include below is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestStick)
#include "tst_stick.moc"
