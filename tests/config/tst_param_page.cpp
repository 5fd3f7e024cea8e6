// The shared steps of the settings pages over a fake link in virtual time: loading through the
// cache, writes with their read-back and type codes, the standby guard, failures, and the rules
// of the flight and battery pages.
#include "LinkTestCase.h"

#include "config/GcsSettingsPages.h"
#include "config/ParamTypes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace pelmora;
using Optional = std::optional<double>;

namespace {

using configtest::heartbeat;
using configtest::relayed;

// Builds a MAVLink PARAM_VALUE (message 22) as the relay would pass it on. The type defaults to
// UINT16, so a test that depends on the cached type has to name its own.
QString paramValue(const QString &id, double value, const QString &type = QStringLiteral("MAV_PARAM_TYPE_UINT16"))
{
    return relayed(22, {{"ParamId", id}, {"ParamValue", value}, {"ParamType", type}, {"ParamIndex", 0}});
}

// Text that is not JSON, or a frame without a payload, gives an empty object, so the caller's
// comparison fails on a missing value instead of crashing.
QJsonObject payloadOf(const QString &frame)
{
    return QJsonDocument::fromJson(frame.toUtf8()).object().value("payload").toObject();
}

// A missing or non-numeric type reads as 0, which matches neither of the ids below.
int typeOf(const QString &frame)
{
    return QJsonDocument::fromJson(frame.toUtf8()).object().value("type").toInt();
}

// MAVLink message ids of the two requests a page sends: PARAM_SET (23) writes a value,
// PARAM_REQUEST_READ (20) asks for one. Both serve as filters on the frames the fake socket has
// recorded.
constexpr int kParamSet = 23;
constexpr int kParamRead = 20;

} // namespace

// The usual pattern here is to connect, deliver vehicle frames, clear socket()->sent, act on a
// page, then compare the frames sent since. The clearing matters because connecting and opening
// may send frames of their own. Toasts collect in shown as "warning:" plus the text.
class TestParamPage : public configtest::LinkTestCase {
    Q_OBJECT

    template <typename Page = ParamPage> std::unique_ptr<Page> page(const QString &name = {})
    {
        // A plain ParamPage needs the name to find its parameter table, while FlightSettingsPage
        // and BatterySettingsPage are made here without one.
        return makePage<Page>(name);
    }

private slots:
    // Qt Test calls init and cleanup around every test function and every data row, so a cached
    // parameter or a recorded toast cannot carry over from one row to the next.
    void init() { setUpLink(); }
    void cleanup() { tearDownLink(); }

    void tableCoversEveryPage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("rows");
        // These counts come back in later tests: 22 values on the tuning page, 8 reads for
        // mechanism (9 less one cached), 3 reads for battery and 11 for flight. A row added to a
        // table changes those numbers too.
        QTest::newRow("tuning") << "ParamSettingView" << 22;
        QTest::newRow("mechanism") << "MechanismSettingView" << 9;
        QTest::newRow("flight") << "FlightSettingView" << 11;
        QTest::newRow("battery") << "BatterySettingView" << 3;
        QTest::newRow("install") << "InstallSettingView" << 11;
        QTest::newRow("layout") << "LayoutSettingView" << 1;
    }
    void tableCoversEveryPage()
    {
        QFETCH(QString, page);
        QFETCH(int, rows);
        const QList<ParamMeta> list = pageParams(page);
        QCOMPARE(list.size(), rows);
        QSet<QString> ids;
        // Collecting the ids in a set exposes duplicates: an id listed twice would leave the set
        // smaller than the row count checked after the loop.
        for (const ParamMeta &m : list) {
            ids.insert(m.id);
            // The fallback type must be a name the type map knows, since it decides the code that
            // is sent when the cache has no usable type.
            QVERIFY2(mavParamTypeMap().contains(m.fallbackType), qPrintable(m.id));
            QVERIFY2(m.min <= m.max, qPrintable(m.id));
        }
        QCOMPARE(ids.size(), rows);
    }

    void cacheHoldingEveryTuningParameterSendsNoRequest()
    {
        connectLink();
        const QList<ParamMeta> rows = pageParams(QStringLiteral("ParamSettingView"));
        // Fills the link's cache before the page exists, each parameter at its table minimum. That
        // is where the 300 expected for MC_VZ_KP below comes from.
        for (const ParamMeta &m : rows)
            socket()->deliver(paramValue(m.id, m.min));
        // Drops whatever went out while connecting, so the empty list below speaks for open()
        // alone.
        socket()->sent.clear();
        auto p = page(QStringLiteral("ParamSettingView"));
        p->open();
        QCOMPARE(socket()->sent, QStringList());
        QCOMPARE(p->values().size(), 22);
        QCOMPARE(p->value(QStringLiteral("MC_VZ_KP")), Optional(300));
    }

    void missingParametersAreReadAndFilledOnArrival()
    {
        connectLink();
        // One of the nine mechanism parameters is in the cache, so opening must ask for the other
        // eight and show this one at once.
        socket()->deliver(paramValue(QStringLiteral("AUTO_VELU_MAX"), 3, QStringLiteral("MAV_PARAM_TYPE_REAL32")));
        socket()->sent.clear();
        auto p = page(QStringLiteral("MechanismSettingView"));
        p->open();
        const QList<QJsonObject> reads = sentOfType(kParamRead);
        QCOMPARE(reads.size(), 8);
        // Pins the order of the requests as well as their number: the first read is for
        // AUTO_VELD_MAX.
        QCOMPARE(reads.first().value("ParamId").toString(), QStringLiteral("AUTO_VELD_MAX"));
        QCOMPARE(p->value(QStringLiteral("AUTO_VELU_MAX")), Optional(3));
        // A parameter still on its way is an empty optional, not 0, so a page can tell "unknown"
        // from a real zero.
        QCOMPARE(p->value(QStringLiteral("RC_ATT_EN")), Optional());
        // The late answer fills its slot without a second open(), so an open page has to keep
        // listening for arriving values.
        socket()->deliver(paramValue(QStringLiteral("RC_ATT_EN"), 1));
        QCOMPARE(p->value(QStringLiteral("RC_ATT_EN")), Optional(1));
    }

    void typeResolution_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("cached"); // "" when the cache has no entry
        // The codes follow MAVLink's parameter types: 1 is UINT8, 2 INT8, 3 UINT16, 5 UINT32, 6
        // INT32 and 9 REAL32.
        QTest::addColumn<int>("code");
        QTest::newRow("damping, no entry") << "ParamSettingView" << "MC_RSPD_KD" << "" << 3;
        QTest::newRow("threshold, no entry") << "ParamSettingView" << "MC_MIN_THR" << "" << 9;
        QTest::newRow("threshold, cached") << "ParamSettingView" << "MC_MIN_THR" << "MAV_PARAM_TYPE_REAL32" << 9;
        // The type the vehicle reported goes before the table's: INT8 gives 2 although the same
        // parameter without an entry gives 3.
        QTest::newRow("cached wins") << "ParamSettingView" << "MC_RSPD_KD" << "MAV_PARAM_TYPE_INT8" << 2;
        // A cached name missing from the type map is ignored and the table's fallback is used, so
        // the code is 3 again.
        QTest::newRow("unknown cached name") << "ParamSettingView" << "MC_RSPD_KD" << "MAV_PARAM_TYPE_X" << 3;
        QTest::newRow("climb, no entry") << "MechanismSettingView" << "AUTO_VELU_MAX" << "" << 9;
        QTest::newRow("attitude sticks, no entry") << "MechanismSettingView" << "RC_ATT_EN" << "" << 3;
        // The fallback belongs to the page's table and not to the id alone: with nothing cached,
        // MC_XY_CRUISE is sent as 9 from the mechanism page and as 5 from the flight page.
        QTest::newRow("cruise on mechanism") << "MechanismSettingView" << "MC_XY_CRUISE" << "" << 9;
        QTest::newRow("cruise on flight") << "FlightSettingView" << "MC_XY_CRUISE" << "" << 5;
        QTest::newRow("climb mode") << "FlightSettingView" << "WP_FP_ALT_MODE" << "" << 1;
        QTest::newRow("offset") << "InstallSettingView" << "IMU_PXOFF" << "" << 6;
        QTest::newRow("direction") << "InstallSettingView" << "IMU_ATT_YOFF0" << "" << 9;
    }
    void typeResolution()
    {
        QFETCH(QString, page);
        QFETCH(QString, id);
        QFETCH(QString, cached);
        QFETCH(int, code);
        connectLink();
        if (!cached.isEmpty())
            socket()->deliver(paramValue(id, 1, cached));
        // The local QString called page, made by QFETCH, hides the helper of the same name, hence
        // this->.
        auto p = this->page(page);
        QCOMPARE(p->typeCode(id), code);
        socket()->sent.clear();
        p->write(id, 1);
        const QList<QJsonObject> sets = sentOfType(kParamSet);
        QCOMPARE(sets.size(), 1);
        // The code in the frame must agree with typeCode(), which shows that the write goes by the
        // same resolution.
        QCOMPARE(sets.first().value("ParamType").toInt(), code);
    }

    void confirmText_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The unlock threshold is stored as a fraction but confirmed as a percentage: 0.2 becomes
        // 20%, and 0.15 must come out as 15% without stray decimals.
        QTest::newRow("threshold 0.2") << "MC_MIN_THR" << 0.2 << "设置电机解锁阈值为20%";
        QTest::newRow("threshold 0.15") << "MC_MIN_THR" << 0.15 << "设置电机解锁阈值为15%";
        // A switch is confirmed in words, so 1.0 reads as 开启 and not as a number.
        QTest::newRow("LADRC on") << "LADRC_EN" << 1.0 << "设置LADRC为开启";
        // The text ends with the bare number here and in the next row, with no unit behind it.
        QTest::newRow("tilt without unit") << "TILT_ANG_MAX" << 30.0 << "设置最大倾斜角度为30";
        QTest::newRow("jerk without unit") << "MC_JERKXY_MAX" << 12.0 << "设置最大加加速度为12";
        QTest::newRow("wind") << "WIND_COMP_KP" << 0.3 << "设置抗风补偿为0.3";
        QTest::newRow("filter") << "IMU_GFLT_TYPE" << 2.0 << "设置角速度滤波带宽为2";
    }
    void confirmText()
    {
        QFETCH(QString, id);
        QFETCH(double, value);
        QFETCH(QString, text);
        // No link is connected: the text is built from the id and the value alone.
        auto p = page(QStringLiteral("ParamSettingView"));
        QCOMPARE(p->confirmText(id, value), text);
    }

    void writeSendsTheValueThenReadsItBack()
    {
        connectLink();
        auto p = page(QStringLiteral("ParamSettingView"));
        p->write(QStringLiteral("MC_MIN_THR"), 0.2);
        // One write makes two frames, and their order matters: a read sent before the write could
        // return the old value.
        QCOMPARE(socket()->sent.size(), 2);
        const QJsonObject set = payloadOf(socket()->sent.at(0));
        QCOMPARE(typeOf(socket()->sent.at(0)), kParamSet);
        QCOMPARE(set.value("ParamId").toString(), QStringLiteral("MC_MIN_THR"));
        QCOMPARE(set.value("ParamValue").toDouble(), 0.2);
        QCOMPARE(set.value("ParamType").toInt(), 9);
        QCOMPARE(typeOf(socket()->sent.at(1)), kParamRead);
        QCOMPARE(payloadOf(socket()->sent.at(1)).value("ParamId").toString(), QStringLiteral("MC_MIN_THR"));
        // A vehicle that clamps shows its own value.
        socket()->deliver(paramValue(QStringLiteral("MC_MIN_THR"), 0.25, QStringLiteral("MAV_PARAM_TYPE_REAL32")));
        // The page shows the 0.25 the vehicle reported, not the 0.2 that was asked for, so what is
        // on screen is what the vehicle really holds.
        QCOMPARE(p->value(QStringLiteral("MC_MIN_THR")), Optional(0.25));
        QCOMPARE(shown, QStringList());
    }

    void loadOneAlwaysAsks()
    {
        connectLink();
        socket()->deliver(paramValue(QStringLiteral("AIRFRAME"), 42));
        socket()->sent.clear();
        auto p = page(QStringLiteral("LayoutSettingView"));
        // Unlike open(), loadOne() sends a request even though AIRFRAME is already cached.
        p->loadOne(QStringLiteral("AIRFRAME"));
        QCOMPARE(sentOfType(kParamRead).size(), 1);
        // The cached 42 is not shown in the meantime; the slot stays empty until the fresh answer,
        // 83, arrives.
        QCOMPARE(p->value(QStringLiteral("AIRFRAME")), Optional());
        socket()->deliver(paramValue(QStringLiteral("AIRFRAME"), 83));
        QCOMPARE(p->value(QStringLiteral("AIRFRAME")), Optional(83));
    }

    void linkDownWarnsForWriteAndReadBack()
    {
        connectLink();
        // The link is lost after it was up, so the page meets a dropped connection and not one
        // that was never made.
        socket()->drop(1000);
        auto p = page(QStringLiteral("FlightSettingView"));
        QSignalSpy warned(p.get(), &ParamPage::warned);
        p->write(QStringLiteral("RTL_ALT_M"), 40);
        QCOMPARE(warned.size(), 2); // the write and its read-back
        QCOMPARE(warned.at(1).at(0).toString(), QStringLiteral("请保证无人机连接正常"));
        QCOMPARE(shown, QStringList({"warning:请保证无人机连接正常"})); // one toast, shown again
        // A value that could not be sent must not appear on the page as if the vehicle had taken
        // it.
        QCOMPARE(p->values(), QVariantMap());
    }

    void unansweredReadLeavesTheSlotEmptySilently()
    {
        connectLink();
        auto p = page(QStringLiteral("BatterySettingView"));
        QSignalSpy warned(p.get(), &ParamPage::warned);
        p->open();
        // Nothing is cached, so each of the three battery parameters is asked for once; with three
        // repeats each this grows to 3 + 3 × 3 = 12 below.
        QCOMPARE(sentOfType(kParamRead).size(), 3);
        clock->advance(3500); // before the unanswered heartbeat ends the link
        QCOMPARE(sentOfType(kParamRead).size(), 12); // the parameter service repeats each 3 times
        // Keeps the link alive for the last second. Without it the link could end first, and the
        // test would then cover a lost link instead of an unanswered read.
        socket()->deliver(heartbeat(QStringLiteral("MAV_STATE_STANDBY")));
        clock->advance(1000); // the reads give up
        QCOMPARE(p->values(), QVariantMap());
        // A read that gives up raises no warning and no toast; an empty slot is all the technician
        // sees.
        QCOMPARE(warned.size(), 0);
        QCOMPARE(shown, QStringList());
    }

    void standbyGuard_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("written");
        // Tuning and mechanism pages write in standby alone, and calibrating counts as not in
        // standby. Flight and battery settings may also change while the drone is armed.
        QTest::newRow("tuning, standby") << "ParamSettingView" << "MAV_STATE_STANDBY" << true;
        QTest::newRow("tuning, armed") << "ParamSettingView" << "MAV_STATE_ACTIVE" << false;
        QTest::newRow("mechanism, armed") << "MechanismSettingView" << "MAV_STATE_ACTIVE" << false;
        QTest::newRow("mechanism, calibrating") << "MechanismSettingView" << "MAV_STATE_CALIBRATING" << false;
        QTest::newRow("mechanism, standby") << "MechanismSettingView" << "MAV_STATE_STANDBY" << true;
        QTest::newRow("flight, armed") << "FlightSettingView" << "MAV_STATE_ACTIVE" << true;
        QTest::newRow("battery, armed") << "BatterySettingView" << "MAV_STATE_ACTIVE" << true;
    }
    void standbyGuard()
    {
        QFETCH(QString, page);
        QFETCH(QString, state);
        QFETCH(bool, written);
        connectLink(state);
        auto p = this->page(page);
        // The first parameter of the page at its own minimum is a value inside the range for
        // whichever page the row names.
        const QString id = pageParams(page).first().id;
        // change() asks the guard before it writes. When refused it sends nothing and shows one
        // warning.
        p->change(id, pageParams(page).first().min);
        QCOMPARE(sentOfType(kParamSet).size(), written ? 1 : 0);
        QCOMPARE(shown, written ? QStringList() : QStringList({"warning:无人机未上锁"}));
        QCOMPARE(p->guard(), written);
    }

    void linkLossSwitchRule_data()
    {
        QTest::addColumn<Optional>("time");
        QTest::addColumn<bool>("on");
        QTest::addColumn<Optional>("written");
        // Switching on with no time known, or with 0, writes 3 so that the failsafe gets a working
        // time.
        QTest::newRow("empty, on") << Optional() << true << Optional(3);
        QTest::newRow("zero, on") << Optional(0) << true << Optional(3);
        // A time already set is kept: switching on at 10 writes nothing, otherwise the chosen 10
        // would be replaced by 3.
        QTest::newRow("ten, on") << Optional(10) << true << Optional();
        QTest::newRow("ten, off") << Optional(10) << false << Optional(0);
        // Switching off writes 0 even when the current time is unknown, because the vehicle might
        // hold a non-zero one.
        QTest::newRow("empty, off") << Optional() << false << Optional(0);
    }
    void linkLossSwitchRule()
    {
        QFETCH(Optional, time);
        QFETCH(bool, on);
        QFETCH(Optional, written);
        QCOMPARE(FlightSettingsPage::linkLossWrite(time, on), written);
        // An empty time counts as off, the same as 0.
        QCOMPARE(FlightSettingsPage::linkLossOn(time), time && *time != 0);
    }

    void linkLossSwitchFollowsTheReadBack()
    {
        // Connected while armed on purpose: the flight page has no standby guard, so the switch
        // must still write.
        connectLink(QStringLiteral("MAV_STATE_ACTIVE"));
        socket()->deliver(paramValue(QStringLiteral("GCS_DISCONT_DT"), 0));
        auto p = page<FlightSettingsPage>();
        p->open();
        QVERIFY(!p->linkLossOn());
        socket()->sent.clear();
        p->setLinkLoss(true);
        const QList<QJsonObject> sets = sentOfType(kParamSet);
        QCOMPARE(sets.size(), 1);
        QCOMPARE(sets.first().value("ParamValue").toDouble(), 3.0);
        QVERIFY(!p->linkLossOn()); // until the read-back arrives
        socket()->deliver(paramValue(QStringLiteral("GCS_DISCONT_DT"), 3));
        QVERIFY(p->linkLossOn());
        socket()->sent.clear();
        // With 3 read back the switch is already on, so asking again sends nothing, not even a
        // read.
        p->setLinkLoss(true);
        QCOMPARE(socket()->sent, QStringList());
    }

    void failsafeActions_data()
    {
        QTest::addColumn<Optional>("packed");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("written");
        // Each level has four bits: level 1 the lowest four, level 2 the next four. 0x21 therefore
        // holds action 1 for level 1 and action 2 for level 2, and setting level 1 to 4 gives
        // 0x24.
        QTest::newRow("0x21, level 1 lands") << Optional(0x21) << 1 << 4 << 0x24;
        // Level 2 is replaced and level 1 kept: (5 << 4) | 1 is 0x51.
        QTest::newRow("0x21, level 2 stops") << Optional(0x21) << 2 << 5 << 0x51;
        // Bits above the two levels are not carried over: from 0x121, clearing level 1 gives 0x20
        // and not 0x120.
        QTest::newRow("0x121, level 1 none") << Optional(0x121) << 1 << 0 << 0x20;
        QTest::newRow("0x121, level 2 hovers") << Optional(0x121) << 2 << 1 << 0x11;
        // An empty record counts as 0, so level 1 comes out as no action: 2 << 4 is 0x20.
        QTest::newRow("empty, level 2 returns") << Optional() << 2 << 2 << 0x20;
    }
    void failsafeActions()
    {
        QFETCH(Optional, packed);
        QFETCH(int, level);
        QFETCH(int, action);
        QFETCH(int, written);
        QCOMPARE(int(BatterySettingsPage::withAction(packed, level, action)), written);

        connectLink();
        // The empty row delivers nothing, so the page has to compose its write without a known
        // value.
        if (packed)
            socket()->deliver(paramValue(QStringLiteral("FS_CONF_A"), *packed, QStringLiteral("MAV_PARAM_TYPE_UINT32")));
        auto p = page<BatterySettingsPage>();
        p->open();
        socket()->sent.clear();
        p->setAction(level, action);
        const QList<QJsonObject> sets = sentOfType(kParamSet);
        QCOMPARE(sets.size(), 1);
        QCOMPARE(sets.first().value("ParamValue").toInt(), written);
        // Type 5 is UINT32. In the empty row no type is cached, so there it comes from the battery
        // table.
        QCOMPARE(sets.first().value("ParamType").toInt(), 5);
        socket()->deliver(paramValue(QStringLiteral("FS_CONF_A"), written, QStringLiteral("MAV_PARAM_TYPE_UINT32")));
        QCOMPARE(p->action(level), action);
    }

    // Two action changes in quick succession: the second waits for the first one's read-back and is
    // composed from it, so neither undoes the other; an unanswered read-back releases it, and it is
    // composed from the value written.
    void quickActionChangesKeepEachOther_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("readBack");
        QTest::addColumn<int>("second");
        // The first change turns 0x21 into 0x24; the second puts 5 into level 2 of that, giving
        // 0x54. Composed from the old 0x21 it would be 0x51 and lose the first change.
        QTest::newRow("read back as written") << true << 0x24 << 0x54;
        // The vehicle answers 0x23 instead of 0x24, and the second write builds on that answer:
        // 0x53.
        QTest::newRow("read back clamped") << true << 0x23 << 0x53;
        QTest::newRow("never read back: from the value written") << false << 0 << 0x54;
    }
    void quickActionChangesKeepEachOther()
    {
        QFETCH(bool, answered);
        QFETCH(int, readBack);
        QFETCH(int, second);
        connectLink();
        socket()->deliver(paramValue(QStringLiteral("FS_CONF_A"), 0x21, QStringLiteral("MAV_PARAM_TYPE_UINT32")));
        auto p = page<BatterySettingsPage>();
        p->open();
        socket()->sent.clear();
        p->setAction(1, 4); // 0x24
        p->setAction(2, 3); // waits
        p->setAction(2, 5); // the latest pick of level 2 replaces the waiting one
        // Three calls have made one write so far; the two picks for level 2 are held back.
        QCOMPARE(sentOfType(kParamSet).size(), 1);
        QCOMPARE(sentOfType(kParamSet).first().value("ParamValue").toInt(), 0x24);
        if (answered)
            socket()->deliver(paramValue(QStringLiteral("FS_CONF_A"), readBack, QStringLiteral("MAV_PARAM_TYPE_UINT32")));
        else
            for (int i = 0; i < 10; ++i) { // four requests, then the read-back gives up; the link stays fresh
                // Ten steps of 500 ms make 5 seconds. CustomMode alternates between 3 and 4, so no
                // two frames in a row are alike.
                clock->advance(500);
                socket()->deliver(relayed(0, {{"CustomMode", 3 + i % 2}, {"SystemStatus", "MAV_STATE_STANDBY"}}));
            }
        // Lets posted events run, so that a write released through the event loop is counted too.
        QCoreApplication::processEvents();
        const QList<QJsonObject> sets = sentOfType(kParamSet);
        QCOMPARE(sets.size(), 2);
        QCOMPARE(sets.last().value("ParamValue").toInt(), second);
    }

    void actionsOfAnEmptyRecordAreNone()
    {
        // Without a record both levels read as 0, no action, so callers need not test for an empty
        // value first.
        QCOMPARE(BatterySettingsPage::actionOf(Optional(), 1), 0);
        QCOMPARE(BatterySettingsPage::actionOf(Optional(), 2), 0);
        QCOMPARE(BatterySettingsPage::actionOf(Optional(0x21), 1), 1);
        QCOMPARE(BatterySettingsPage::actionOf(Optional(0x21), 2), 2);
    }

    // Another drone linked: a page open across the switch shows none of the first drone's values,
    // asks the second one for them and shows its own.
    void anotherDroneNeverShowsTheFirstOnesValues()
    {
        connectLink();
        socket()->deliver(paramValue(QStringLiteral("RTL_ALT_M"), 30, QStringLiteral("MAV_PARAM_TYPE_REAL32")));
        auto p = page<FlightSettingsPage>();
        p->open();
        QCOMPARE(p->value(QStringLiteral("RTL_ALT_M")), Optional(30));
        link->connect(QStringLiteral("SN2"));
        // The cache is emptied as soon as the new connection is asked for, before the new socket
        // is even accepted, so no page can load from the first drone's values.
        QVERIFY(link->params().isEmpty());
        socket()->accept();
        socket()->deliver(relayed(90991123, {{"system_id", 1}, {"component_id", 1}})); // the same system id
        // The page drops its own copy of 30 as well, though it was never closed or opened again.
        QCOMPARE(p->value(QStringLiteral("RTL_ALT_M")), std::optional<double>());
        QVERIFY(!sentOfType(kParamRead).isEmpty());
        socket()->deliver(paramValue(QStringLiteral("RTL_ALT_M"), 50, QStringLiteral("MAV_PARAM_TYPE_REAL32")));
        QCOMPARE(p->value(QStringLiteral("RTL_ALT_M")), Optional(50));
    }

    void groundStationPagesLoadWhenAVehicleIdentityArrives()
    {
        auto p = page<FlightSettingsPage>();
        auto tuning = page(QStringLiteral("ParamSettingView"));
        // Opening without a link is allowed: it shows no warning and opens no socket by itself.
        p->open();
        QCOMPARE(shown, QStringList());
        QCOMPARE(sockets->count(), 0);
        link->connect(QStringLiteral("SN1"));
        socket()->accept();
        // A frame with system and component id 0 is not yet a vehicle identity, so the page must
        // not start loading on it.
        socket()->deliver(relayed(90991123, {{"system_id", 0}, {"component_id", 0}}));
        QCOMPARE(sentOfType(kParamRead).size(), 0);
        socket()->deliver(relayed(90991123, {{"system_id", 1}, {"component_id", 1}}));
        // Eleven reads are the whole flight table, sent without another open() once the ids are
        // non-zero.
        QCOMPARE(sentOfType(kParamRead).size(), 11); // the tuning page does not follow the link
        socket()->deliver(paramValue(QStringLiteral("RTL_ALT_M"), 30, QStringLiteral("MAV_PARAM_TYPE_REAL32")));
        QCOMPARE(p->value(QStringLiteral("RTL_ALT_M")), Optional(30));
        QCOMPARE(tuning->values(), QVariantMap());
    }
};

// A main with QCoreApplication is enough, since no window is shown. The .moc include after it is
// needed because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestParamPage)
#include "tst_param_page.moc"
