// The rules of the vehicle set-up pages over a fake link in virtual time: RC switch positions and
// stick mapping, the compass dialog by stage, the motor test and its standby guard, calibration
// commands, and the frame-type confirmation's write.
#include "LinkTestCase.h"

#include "config/RcInput.h"
#include "config/VehicleSetupPage.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace pelmora;

namespace {

using configtest::relayed;

constexpr int kCommandLong = 76;
constexpr int kParamSet = 23;
constexpr int kParamRead = 20;

} // namespace

class TestVehicleSetup : public configtest::LinkTestCase {
    Q_OBJECT

    std::unique_ptr<VehicleSetupPage> page(const QString &name) { return makePage<VehicleSetupPage>(name); }

private slots:
    void init() { setUpLink(); }
    void cleanup() { tearDownLink(); }

    void switchPosition_data()
    {
        QTest::addColumn<double>("raw");
        QTest::addColumn<int>("position");
        QTest::newRow("missing") << 0.0 << 0;
        QTest::newRow("low") << 1000.0 << 1;
        QTest::newRow("just below 1333.33") << 1333.32 << 1;
        QTest::newRow("1333.33") << 1333.33 << 2;
        QTest::newRow("just below 1666.66") << 1666.65 << 2;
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
        QTest::newRow("missing") << 0.0 << 0.0;
        QTest::newRow("low") << 1000.0 << 0.0;
        QTest::newRow("centre") << 1500.0 << 0.5;
        QTest::newRow("rounded") << 1234.0 << 0.23;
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
        QTest::newRow("america left") << 2 << "left" << 0.7 << 0.4 << QStringList{"上升", "下降", "左转", "右转"};
        QTest::newRow("america right") << 2 << "right" << 0.2 << 0.1 << QStringList{"前进", "后退", "左移", "右移"};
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
        QVERIFY(qFuzzyCompare(stick.value("v").toDouble(), v));
        QVERIFY(qFuzzyCompare(stick.value("h").toDouble(), h));
        QCOMPARE(stick.value("texts").toStringList(), texts);
    }

    void rcInputFollowsTheLink()
    {
        connectLink(QStringLiteral("MAV_STATE_STANDBY"));
        RcInput rc;
        rc.setLink(link.get());
        QCOMPARE(rc.switches().value(4).toInt(), 0);
        QSignalSpy changed(&rc, &RcInput::channelsChanged);
        socket()->deliver(relayed(65, {{"Chan1Raw", 2200}, {"Chan3Raw", 1000}, {"Chan5Raw", 1500}, {"Chan6Raw", 1900}}));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(rc.sticks(), QVariantList({1.2, 0.0, 0.0, 0.0}));
        QCOMPARE(rc.switches().mid(4, 3), QVariantList({2, 3, 0}));
        // Mode 2: channel 3 at 1000 puts the left dot at the bottom; channel 1 beyond the right end.
        const QVariantMap america = rc.sticksFor(2);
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
        QTest::addColumn<bool>("canStart");
        const QStringList passing{"校准准备", "水平校准", "垂直校准", "校准通过"};
        QTest::newRow("none") << 0 << passing << QStringList{"current", "todo", "todo", "todo"} << 0 << true;
        QTest::newRow("horizontal") << 1 << passing << QStringList{"done", "current", "todo", "todo"} << 1 << false;
        QTest::newRow("vertical") << 2 << passing << QStringList{"done", "done", "current", "todo"} << 2 << false;
        QTest::newRow("done") << 3 << passing << QStringList{"done", "done", "done", "current"} << 0 << false;
        QTest::newRow("failed") << 4 << QStringList{"校准准备", "水平校准", "垂直校准", "校准失败"}
                                << QStringList{"done", "done", "done", "error"} << 0 << true;
    }
    void compassSteps()
    {
        QFETCH(int, stage);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, states);
        QFETCH(int, picture);
        QFETCH(bool, canStart);
        QStringList gotTitles, gotStates;
        for (const QVariant &s : VehicleSetupPage::compassSteps(stage)) {
            gotTitles << s.toMap().value("title").toString();
            gotStates << s.toMap().value("state").toString();
        }
        QCOMPARE(gotTitles, titles);
        QCOMPARE(gotStates, states);
        QCOMPARE(VehicleSetupPage::compassPicture(stage), picture);
        QCOMPARE(VehicleSetupPage::compassCanStart(stage), canStart);
    }

    void compassStageFollowsTheVehicle()
    {
        connectLink(QStringLiteral("MAV_STATE_STANDBY"));
        socket()->deliver(relayed(53000, {{"MagCalibStage", "VK_MAGCALIB_XY"}}));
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
        p->testMotor(5); // motor 5 even on a four-motor layout
        const auto frames = sentOfType(kCommandLong);
        QCOMPARE(frames.size(), sent ? 1 : 0);
        QCOMPARE(shown, sent ? QStringList() : QStringList{"warning:无人机未上锁"});
        if (sent) {
            const QJsonObject f = frames.first();
            QCOMPARE(f.value("Command").toInt(), 209);
            QCOMPARE(f.value("Param1").toDouble(), 5.0);
            QCOMPARE(f.value("Param2").toDouble(), 0.0);
            QCOMPARE(f.value("Param3").toDouble(), 20.0);
            QCOMPARE(f.value("Param4").toDouble(), 3.0);
            QCOMPARE(f.value("Param5").toDouble(), 1.0);
        }
    }

    void commandsWithoutLinkAreDroppedSilently()
    {
        connectLink(QStringLiteral("MAV_STATE_STANDBY"));
        auto p = page(QStringLiteral("InstallSettingView"));
        socket()->drop(1000);
        QSignalSpy warned(p.get(), &ParamPage::warned);
        p->calibrateLevel();
        p->calibrateCompass();
        p->calibrateRc(true);
        QCoreApplication::processEvents();
        QCOMPARE(warned.size(), 0);
        QCOMPARE(shown, QStringList());
    }

    void calibrationCommands_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("param");
        QTest::addColumn<double>("value");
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
        QTest::newRow("cached int8") << "MAV_PARAM_TYPE_INT8" << 2;
        QTest::newRow("no cache") << "" << 3;
    }
    void frameConfirmationWrites()
    {
        QFETCH(QString, cachedType);
        QFETCH(int, code);
        connectLink(QStringLiteral("MAV_STATE_STANDBY"));
        if (!cachedType.isEmpty())
            socket()->deliver(relayed(22, {{"ParamId", "AIRFRAME"}, {"ParamValue", 42}, {"ParamType", cachedType}, {"ParamIndex", 0}}));
        socket()->sent.clear();
        auto p = page(QStringLiteral("LayoutSettingView"));
        QVERIFY(p->guard());
        p->write(QStringLiteral("AIRFRAME"), 83);
        const auto writes = sentOfType(kParamSet);
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.first().value("ParamId").toString(), QStringLiteral("AIRFRAME"));
        QCOMPARE(writes.first().value("ParamValue").toDouble(), 83.0);
        QCOMPARE(writes.first().value("ParamType").toInt(), code);
        QCOMPARE(sentOfType(kParamRead).size(), 1);
        socket()->deliver(relayed(22, {{"ParamId", "AIRFRAME"}, {"ParamValue", 83}, {"ParamType", "MAV_PARAM_TYPE_UINT16"}, {"ParamIndex", 0}}));
        QCOMPARE(p->value(QStringLiteral("AIRFRAME")), std::optional<double>(83));
    }
};

QTEST_GUILESS_MAIN(TestVehicleSetup)
#include "tst_vehicle_setup.moc"
