// The rules of the vehicle set-up pages over a fake link in virtual time: RC switch positions and
// stick mapping, the compass dialog by stage, the motor test with its standby guard, propellers
// check and lock-out, calibration commands and their failures, and the frame-type confirmation's
// write.
#include "LinkTestCase.h"

#include "config/RcInput.h"
#include "config/VehicleSetupPage.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace pelmora;

namespace {

using configtest::relayed;

// MAVLink message ids of the frames these pages send: COMMAND_LONG for motor tests and
// calibrations, PARAM_SET and PARAM_REQUEST_READ for the frame type.
constexpr int kCommandLong = 76;
constexpr int kParamSet = 23;
constexpr int kParamRead = 20;

} // namespace

// Static rules, such as switch positions and compass steps, are tested without a link. The rest
// connects the fake link in a chosen vehicle state, acts on a page and compares the recorded
// frames, the toasts in shown and the page's own state.
class TestVehicleSetup : public configtest::LinkTestCase {
    Q_OBJECT

    std::unique_ptr<VehicleSetupPage> page(const QString &name) { return makePage<VehicleSetupPage>(name); }

    // Virtual time passes with the vehicle reporting standby every 500 ms (frames that differ, since
    // the link drops a repeated one).
    void advanceInStandby(int ms)
    {
        // Static, so the value carries over between calls: the first frame of a call then differs
        // from the last frame of the call before, and the link does not drop it.
        static int mode = 3;
        for (int left = ms; left > 0; left -= 500) {
            // The last step is cut to what is left: 2999 ms runs as five steps of 500 and one of
            // 499, so tests can stop exactly one millisecond before a limit.
            clock->advance(std::min(left, 500));
            mode = mode == 3 ? 4 : 3;
            socket()->deliver(relayed(0, {{"CustomMode", mode}, {"SystemStatus", "MAV_STATE_STANDBY"}}));
        }
    }

private slots:
    // Runs before each test function and each data row, which gives every row its own link, clock
    // and list of toasts.
    void init() { setUpLink(); }
    void cleanup() { tearDownLink(); }

    void switchPosition_data()
    {
        QTest::addColumn<double>("raw");
        QTest::addColumn<int>("position");
        // A raw value of 0 means that the channel sent nothing, and gives position 0 rather than
        // the low position 1.
        QTest::newRow("missing") << 0.0 << 0;
        QTest::newRow("low") << 1000.0 << 1;
        // The range from 1000 to 2000 is cut in thirds and each limit belongs to the upper part:
        // 1333.32 is still position 1, 1333.33 is already 2.
        QTest::newRow("just below 1333.33") << 1333.32 << 1;
        QTest::newRow("1333.33") << 1333.33 << 2;
        QTest::newRow("just below 1666.66") << 1666.65 << 2;
        // The second limit works the same way: 1666.65 is position 2 and 1666.66 is 3.
        QTest::newRow("1666.66") << 1666.66 << 3;
        QTest::newRow("high") << 2000.0 << 3;
    }
    void switchPosition()
    {
        QFETCH(double, raw);
        QFETCH(int, position);
        QCOMPARE(RcInput::switchPosition(raw), position);
    }

    void stickValue_data()
    {
        QTest::addColumn<double>("raw");
        QTest::addColumn<double>("value");
        // A missing channel gives 0.0; the plain formula would turn a raw 0 into -1.
        QTest::newRow("missing") << 0.0 << 0.0;
        QTest::newRow("low") << 1000.0 << 0.0;
        // The value is (raw - 1000) / 1000, so 1500 lands on 0.5, the middle of the stick.
        QTest::newRow("centre") << 1500.0 << 0.5;
        // Results are rounded to two decimals: 1234 gives 0.234, shown as 0.23.
        QTest::newRow("rounded") << 1234.0 << 0.23;
        // 2200 gives 1.2. Values above 1 pass through, so whoever draws the stick has to cope with
        // them.
        QTest::newRow("beyond, not clamped") << 2200.0 << 1.2;
    }
    void stickValue()
    {
        QFETCH(double, raw);
        QFETCH(double, value);
        QCOMPARE(RcInput::stickValue(raw), value);
    }

    // c = [0.1, 0.2, 0.3, 0.4]: which channel drives which axis of which stick.
    void mapping_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("side");
        QTest::addColumn<double>("v");
        QTest::addColumn<double>("h");
        QTest::addColumn<QStringList>("texts");
        // Vertical is 1 - c[2] = 0.7 and horizontal is c[3] = 0.4. The third channel is inverted
        // because v counts downwards from the top. The texts run up, down, left, right.
        QTest::newRow("america left") << 2 << "left" << 0.7 << 0.4 << QStringList{"上升", "下降", "左转", "右转"};
        QTest::newRow("america right") << 2 << "right" << 0.2 << 0.1 << QStringList{"前进", "后退", "左移", "右移"};
        // Mode 1 swaps the vertical axes of the two sticks and leaves the horizontal ones: the
        // left stick now takes c[1] = 0.2, and the right one takes 1 - c[2] = 0.7.
        QTest::newRow("japan left") << 1 << "left" << 0.2 << 0.4 << QStringList{"前进", "后退", "左转", "右转"};
        QTest::newRow("japan right") << 1 << "right" << 0.7 << 0.1 << QStringList{"上升", "下降", "左移", "右移"};
    }
    void mapping()
    {
        QFETCH(int, mode);
        QFETCH(QString, side);
        QFETCH(double, v);
        QFETCH(double, h);
        QFETCH(QStringList, texts);
        const QVariantMap stick = RcInput::mapping(mode, {0.1, 0.2, 0.3, 0.4}).value(side).toMap();
        // Compared loosely because 1 - 0.3 need not equal the literal 0.7 to the last bit.
        QVERIFY(qFuzzyCompare(stick.value("v").toDouble(), v));
        QVERIFY(qFuzzyCompare(stick.value("h").toDouble(), h));
        QCOMPARE(stick.value("texts").toStringList(), texts);
    }

    void rcInputFollowsTheLink()
    {
        connectLink(QStringLiteral("MAV_STATE_STANDBY"));
        RcInput rc;
        rc.setLink(link.get());
        // Before the first RC frame a switch reads 0, the same as a missing channel.
        QCOMPARE(rc.switches().value(4).toInt(), 0);
        QSignalSpy changed(&rc, &RcInput::channelsChanged);
        socket()->deliver(relayed(65, {{"Chan1Raw", 2200}, {"Chan3Raw", 1000}, {"Chan5Raw", 1500}, {"Chan6Raw", 1900}}));
        // A frame that changes several channels raises the signal once, not once for each channel.
        QCOMPARE(changed.size(), 1);
        // Channels 2 and 4 are missing from the frame and read 0.0. Channel 3 reads 0.0 as well,
        // but from a real 1000.
        QCOMPARE(rc.sticks(), QVariantList({1.2, 0.0, 0.0, 0.0}));
        // Index 4 is channel 5: 1500 gives position 2, 1900 on channel 6 gives 3, and the absent
        // channel 7 gives 0.
        QCOMPARE(rc.switches().mid(4, 3), QVariantList({2, 3, 0}));
        // Mode 2: channel 3 at 1000 puts the left dot at the bottom; channel 1 beyond the right end.
        const QVariantMap america = rc.sticksFor(2);
        // Channel 3 is 0.0 and is inverted for the vertical axis: 1 - 0.0 = 1.0, the bottom.
        QCOMPARE(america.value("left").toMap().value("v").toDouble(), 1.0);
        QCOMPARE(america.value("right").toMap().value("h").toDouble(), 1.2);
        // Mode 1: the same channel moves the right dot.
        QCOMPARE(rc.sticksFor(1).value("right").toMap().value("v").toDouble(), 1.0);
    }

    void compassSteps_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<int>("picture");
        const QStringList passing{"校准准备", "水平校准", "垂直校准", "校准通过"};
        // Stage 0 has the first step current. The picture number equals the stage for the two
        // rotations, 1 and 2, and is 0 for every other stage listed.
        QTest::newRow("none") << 0 << passing << QStringList{"current", "todo", "todo", "todo"} << 0;
        QTest::newRow("horizontal") << 1 << passing << QStringList{"done", "current", "todo", "todo"} << 1;
        QTest::newRow("vertical") << 2 << passing << QStringList{"done", "done", "current", "todo"} << 2;
        QTest::newRow("done") << 3 << passing << QStringList{"done", "done", "done", "current"} << 0;
        // A failure keeps four steps but renames the last one and marks it "error", while the
        // three before it still count as done.
        QTest::newRow("failed") << 4 << QStringList{"校准准备", "水平校准", "垂直校准", "校准失败"}
                                << QStringList{"done", "done", "done", "error"} << 0;
    }
    void compassSteps()
    {
        QFETCH(int, stage);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, states);
        QFETCH(int, picture);
        QStringList gotTitles, gotStates;
        for (const QVariant &s : VehicleSetupPage::compassSteps(stage)) {
            gotTitles << s.toMap().value("title").toString();
            gotStates << s.toMap().value("state").toString();
        }
        QCOMPARE(gotTitles, titles);
        QCOMPARE(gotStates, states);
        QCOMPARE(VehicleSetupPage::compassPicture(stage), picture);
    }

    // What the compass dialog shows and offers: the stage reported before it opened, then the
    // stages reported while it is shown. A result reached while shown stays on screen when the
    // vehicle goes back to stage 0; a result left from before is no reason to refuse a new run.
    void compassDialogState_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<QList<int>>("reported");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("canStart");
        QTest::newRow("idle") << 0 << QList<int>{} << 0 << true;
        QTest::newRow("running") << 0 << QList<int>{1} << 1 << false;
        // The vehicle still reports stage 3 of the run just watched, so a new start has to wait.
        QTest::newRow("passed while shown") << 0 << QList<int>{1, 2, 3} << 3 << false;
        // Stage 0 after the result leaves 3 on screen but frees the start button.
        QTest::newRow("passed, vehicle idle again") << 0 << QList<int>{1, 2, 3, 0} << 3 << true;
        QTest::newRow("failed, vehicle idle again") << 0 << QList<int>{1, 4, 0} << 4 << true;
        // The same stage 3 reported before the dialog opened is shown too, yet a new run may start
        // at once.
        QTest::newRow("reopened after a pass") << 3 << QList<int>{} << 3 << true;
        QTest::newRow("reopened after a pass, new run") << 3 << QList<int>{1} << 1 << false;
        // The kept result gives way as soon as a new run reports stage 1, and starting is blocked
        // again.
        QTest::newRow("second run after a pass") << 0 << QList<int>{1, 2, 3, 0, 1} << 1 << false;
    }
    void compassDialogState()
    {
        QFETCH(int, before);
        QFETCH(QList<int>, reported);
        QFETCH(int, shown);
        QFETCH(bool, canStart);
        // The position in this array is the stage number used in the rows, so the order of the
        // names must not change.
        static const char *names[] = {"VK_MAGCALIB_NONE", "VK_MAGCALIB_XY", "VK_MAGCALIB_XZ", "VK_MAGCALIB_DONE", "VK_MAGCALIB_FAIL"};
        connectLink(QStringLiteral("MAV_STATE_STANDBY"));
        auto p = page(QStringLiteral("InstallSettingView"));
        // The earlier stage has to arrive before compassOpened(), since that call divides what was
        // left over from what is reached while the dialog is shown.
        socket()->deliver(relayed(53000, {{"MagCalibStage", names[before]}}));
        p->compassOpened();
        for (int stage : reported)
            socket()->deliver(relayed(53000, {{"MagCalibStage", names[stage]}}));
        QCOMPARE(p->compassStage(), shown);
        QCOMPARE(p->compassCanStart(), canStart);
    }

    void compassStageFollowsTheVehicle()
    {
        connectLink(QStringLiteral("MAV_STATE_STANDBY"));
        socket()->deliver(relayed(53000, {{"MagCalibStage", "VK_MAGCALIB_XY"}}));
        // The link itself turns the reported name into the stage number, with no page involved.
        QCOMPARE(link->magCalibStage(), 1);
    }

    void motorTest_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("sent");
        QTest::newRow("standby") << "MAV_STATE_STANDBY" << true;
        QTest::newRow("armed") << "MAV_STATE_ACTIVE" << false;
        QTest::newRow("calibrating") << "MAV_STATE_CALIBRATING" << false;
    }
    void motorTest()
    {
        QFETCH(QString, state);
        QFETCH(bool, sent);
        connectLink(state);
        auto p = page(QStringLiteral("MotorSettingView"));
        // Confirmed beforehand so that the propellers question does not hold the test back; the
        // rows then differ by the standby guard alone.
        link->confirmPropellersOff();
        p->testMotor(5); // motor 5 even on a four-motor layout
        const auto frames = sentOfType(kCommandLong);
        QCOMPARE(frames.size(), sent ? 1 : 0);
        QCOMPARE(shown, sent ? QStringList() : QStringList{"warning:无人机未上锁"});
        if (sent) {
            const QJsonObject f = frames.first();
            // Command 209 is MAVLink's motor test: motor number, throttle type (0 is percent),
            // throttle 20, 3 seconds, one motor. The 3 seconds match the 3000 ms for which the
            // link reports a running test.
            QCOMPARE(f.value("Command").toInt(), 209);
            QCOMPARE(f.value("Param1").toDouble(), 5.0);
            QCOMPARE(f.value("Param2").toDouble(), 0.0);
            QCOMPARE(f.value("Param3").toDouble(), 20.0);
            QCOMPARE(f.value("Param4").toDouble(), 3.0);
            QCOMPARE(f.value("Param5").toDouble(), 1.0);
        }
    }

    // The first motor test after linking asks that the propellers are off; once confirmed, tests
    // of this drone go ahead, one at a time; linking again (this drone or another) asks again.
    void motorTestAsksOncePerLinking_data()
    {
        QTest::addColumn<QString>("relinked");
        QTest::newRow("the same drone again") << "SN1";
        QTest::newRow("another drone") << "SN2";
    }
    void motorTestAsksOncePerLinking()
    {
        QFETCH(QString, relinked);
        connectLink(QStringLiteral("MAV_STATE_STANDBY"));
        auto p = page(QStringLiteral("MotorSettingView"));
        // The signal carries the motor number, so the dialog can hand the same motor back when the
        // technician confirms.
        QSignalSpy asked(p.get(), &VehicleSetupPage::propellersCheckNeeded);
        p->testMotor(3);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().first().toInt(), 3);
        QCOMPARE(sentOfType(kCommandLong).size(), 0); // nothing spins before the confirmation

        // Confirming does two things: it records the answer on the link for this drone and starts
        // the test of motor 3 that was held back.
        p->confirmPropellersOff(3);
        QCOMPARE(sentOfType(kCommandLong).size(), 1);
        QVERIFY(link->motorTestRunning());
        p->testMotor(4); // not queued on top of the running test
        QCOMPARE(sentOfType(kCommandLong).size(), 1);
        // The test runs for exactly 3000 ms: still running at 2999, over one millisecond later.
        // Standby frames keep the guard satisfied meanwhile.
        advanceInStandby(2999);
        QVERIFY(link->motorTestRunning());
        advanceInStandby(1);
        QVERIFY(!link->motorTestRunning());
        p->testMotor(4); // confirmed for this drone: no second question
        QCOMPARE(asked.size(), 1);
        // The second command is the call just made. The one refused during the running test was
        // dropped, not sent late.
        QCOMPARE(sentOfType(kCommandLong).size(), 2);
        QCOMPARE(sentOfType(kCommandLong).last().value("Param1").toDouble(), 4.0);

        // Lets the test of motor 4 run out first, so that the missing command after linking again
        // is due to the question and not to a test still running.
        clock->advance(3000);
        link->connect(relinked);
        socket()->accept();
        socket()->deliver(relayed(90991123, {{"system_id", 1}, {"component_id", 1}}));
        // The new link needs a standby report of its own; otherwise the standby guard could refuse
        // the test before the question is asked.
        socket()->deliver(configtest::heartbeat(QStringLiteral("MAV_STATE_STANDBY")));
        socket()->sent.clear();
        p->testMotor(4);
        // The earlier confirmation is gone even for the same serial number: it belongs to one
        // linking, not to one drone.
        QCOMPARE(asked.size(), 2);
        QCOMPARE(sentOfType(kCommandLong).size(), 0);
    }

    // A motor test the link cannot send leaves no test running, so the buttons stay usable.
    void unsentMotorTestIsNotRunning()
    {
        connectLink(QStringLiteral("MAV_STATE_STANDBY"));
        auto p = page(QStringLiteral("MotorSettingView"));
        link->confirmPropellersOff();
        // The socket stays open but takes no frames, which differs from a link that is down.
        sockets->last()->refuseSends = true;
        p->testMotor(1);
        // The running flag must follow a successful send; set any earlier, it would lock the
        // buttons for 3 seconds with no motor turning.
        QVERIFY(!link->motorTestRunning());
        QCOMPARE(shown, QStringList());
    }

    // A calibration command that does not go out is reported (a warning and the dialog's failure
    // line); an RC finish that did not go out leaves the calibration running until it goes out or
    // the technician closes the dialog knowingly.
    void calibrationFailures_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("rcCalibrating");
        QTest::newRow("level") << "level" << "水平校准指令未送达：请保证无人机连接正常" << false;
        QTest::newRow("compass") << "compass" << "磁罗盘校准指令未送达：请保证无人机连接正常" << false;
        QTest::newRow("rc start") << "rcStart" << "开始校准指令未送达：请保证无人机连接正常" << false;
        // A finish that was not delivered has its own wording, which warns that the drone may
        // still be calibrating, and the calibrating flag stays true.
        QTest::newRow("rc end") << "rcEnd" << "结束校准指令未送达，无人机可能仍在校准：请保证无人机连接正常" << true;
    }
    void calibrationFailures()
    {
        QFETCH(QString, which);
        QFETCH(QString, failure);
        QFETCH(bool, rcCalibrating);
        connectLink(QStringLiteral("MAV_STATE_STANDBY"));
        auto p = page(QStringLiteral("InstallSettingView"));
        // The start goes out while the link is still up, so that there is a running calibration to
        // finish.
        if (which == "rcEnd")
            p->calibrateRc(true);
        QCOMPARE(p->rcCalibrating(), which == "rcEnd");
        // From here on no command can be delivered; each branch below must end in its failure line
        // and in a single toast.
        link->disconnect();
        if (which == "level")
            p->calibrateLevel();
        else if (which == "compass")
            p->calibrateCompass();
        else
            p->calibrateRc(which == "rcStart");
        QCOMPARE(p->calibrationFailure(), failure);
        QCOMPARE(p->rcCalibrating(), rcCalibrating);
        QCOMPARE(shown, QStringList{"warning:请保证无人机连接正常"});
        if (rcCalibrating) {
            // Giving up clears both the flag and the failure line, so the page is ready for a new
            // calibration.
            p->abandonRcCalibration(); // "仍要关闭"
            QVERIFY(!p->rcCalibrating());
            QCOMPARE(p->calibrationFailure(), QString());
        }
    }

    // The RC finish goes out on a second try once the link is back: the calibration ends and the
    // failure line goes.
    void rcFinishRetriedAfterTheLinkIsBack()
    {
        connectLink(QStringLiteral("MAV_STATE_STANDBY"));
        auto p = page(QStringLiteral("RcSettingView"));
        p->calibrateRc(true);
        sockets->last()->refuseSends = true;
        // The refused finish must leave the calibration running, because the vehicle never heard
        // that it should stop.
        p->calibrateRc(false);
        QVERIFY(p->rcCalibrating());
        QVERIFY(!p->calibrationFailure().isEmpty());
        sockets->last()->refuseSends = false;
        // The second try is the same call again. A successful send ends the calibration and
        // removes the failure line.
        p->calibrateRc(false);
        QVERIFY(!p->rcCalibrating());
        QCOMPARE(p->calibrationFailure(), QString());
        // The last command carries 2 in Param4, the code for finishing; the start carries 1.
        QCOMPARE(sentOfType(kCommandLong).last().value("Param4").toDouble(), 2.0);
    }

    void calibrationCommands_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("param");
        QTest::addColumn<double>("value");
        // The calibrations share one command, 241, and are told apart by which parameter is set:
        // Param5 for level, Param2 for compass, Param4 for RC.
        QTest::newRow("level") << "level" << "Param5" << 2.0;
        QTest::newRow("compass") << "compass" << "Param2" << 1.0;
        QTest::newRow("rc start") << "rcStart" << "Param4" << 1.0;
        QTest::newRow("rc end") << "rcEnd" << "Param4" << 2.0;
    }
    void calibrationCommands()
    {
        QFETCH(QString, which);
        QFETCH(QString, param);
        QFETCH(double, value);
        connectLink(QStringLiteral("MAV_STATE_ACTIVE")); // the commands themselves are not guarded
        auto p = page(QStringLiteral("InstallSettingView"));
        if (which == "level")
            p->calibrateLevel();
        else if (which == "compass")
            p->calibrateCompass();
        else
            p->calibrateRc(which == "rcStart");
        // In the "rc end" row no calibration was started on this page, and the finish is still
        // sent.
        const auto frames = sentOfType(kCommandLong);
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames.first().value("Command").toInt(), 241);
        QCOMPARE(frames.first().value(param).toDouble(), value);
    }

    void compassGuard_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("compass");
        QTest::addColumn<bool>("level");
        QTest::newRow("standby") << "MAV_STATE_STANDBY" << true << true;
        // The compass guard accepts a calibrating vehicle, while the general guard used for level
        // calibration wants standby. An armed vehicle is refused by both.
        QTest::newRow("calibrating") << "MAV_STATE_CALIBRATING" << true << false;
        QTest::newRow("armed") << "MAV_STATE_ACTIVE" << false << false;
    }
    void compassGuard()
    {
        QFETCH(QString, state);
        QFETCH(bool, compass);
        QFETCH(bool, level);
        connectLink(state);
        auto p = page(QStringLiteral("InstallSettingView"));
        QCOMPARE(p->compassGuard(), compass);
        QCOMPARE(p->guard(), level);
    }

    // "机型确认": AIRFRAME written with the cached type code (UINT16 = 3 without one), then read.
    void frameConfirmationWrites_data()
    {
        QTest::addColumn<QString>("cachedType");
        QTest::addColumn<int>("code");
        // The type cached from the vehicle decides the code: INT8 is sent as 2 although the table
        // alone would give 3.
        QTest::newRow("cached int8") << "MAV_PARAM_TYPE_INT8" << 2;
        QTest::newRow("no cache") << "" << 3;
    }
    void frameConfirmationWrites()
    {
        QFETCH(QString, cachedType);
        QFETCH(int, code);
        connectLink(QStringLiteral("MAV_STATE_STANDBY"));
        // The row without a type delivers nothing, so the cache has no entry and the table's type
        // must be used.
        if (!cachedType.isEmpty())
            socket()->deliver(relayed(22, {{"ParamId", "AIRFRAME"}, {"ParamValue", 42}, {"ParamType", cachedType}, {"ParamIndex", 0}}));
        socket()->sent.clear();
        auto p = page(QStringLiteral("LayoutSettingView"));
        // The guard is asked apart from the write, and in standby it lets the write go ahead.
        QVERIFY(p->guard());
        p->write(QStringLiteral("AIRFRAME"), 83);
        const auto writes = sentOfType(kParamSet);
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.first().value("ParamId").toString(), QStringLiteral("AIRFRAME"));
        QCOMPARE(writes.first().value("ParamValue").toDouble(), 83.0);
        QCOMPARE(writes.first().value("ParamType").toInt(), code);
        // The write is followed by one read of the parameter, and its answer is what fills the
        // value checked at the end.
        QCOMPARE(sentOfType(kParamRead).size(), 1);
        socket()->deliver(relayed(22, {{"ParamId", "AIRFRAME"}, {"ParamValue", 83}, {"ParamType", "MAV_PARAM_TYPE_UINT16"}, {"ParamIndex", 0}}));
        QCOMPARE(p->value(QStringLiteral("AIRFRAME")), std::optional<double>(83));
    }
};

// Runs on QCoreApplication without a display; the .moc include below is required because the
// Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestVehicleSetup)
#include "tst_vehicle_setup.moc"
