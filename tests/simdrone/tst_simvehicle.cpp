// The simulated flight controller through its link messages, in simulated time.
#include "link/SimulatedDrone.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace sim;

namespace {
// Talks to a simulated flight controller only as a ground station would, with JSON command frames
// in and JSON telemetry out, and checks the answers. Rig joins the two directions: send wraps a
// payload and hands it to the drone, while the sink decodes whatever the drone sends into frames.
// Answers to parameter commands are there as soon as send returns; periodic telemetry needs
// advance, which moves simulated time. Tests then read frames through take, which empties the
// list, or last, which leaves it alone. Each test builds its own Rig, so no parameter or
// calibration carries over.
struct Rig {
    SimulatedDrone drone{{32.1234567, 118.7654321}, 1, 1767225600000};
    std::vector<QJsonObject> frames;
    Rig()
    {
        drone.setSink([this](const QByteArray &f, bool) { frames.push_back(QJsonDocument::fromJson(f).object()); });
    }
    // Returns whether the drone accepted the command. The address is filled in only where the
    // payload has none, so a test can still aim at another system.
    bool send(int type, QJsonObject payload)
    {
        if (!payload.contains("TargetSystem"))
            payload.insert("TargetSystem", 1);
        if (!payload.contains("TargetComponent"))
            payload.insert("TargetComponent", 1);
        const QJsonObject frame{{"type", type}, {"payload", payload}};
        return drone.handleCommandFrame(QJsonDocument(frame).toJson(QJsonDocument::Compact));
    }
    // Collects the data of one message id, oldest first, then drops every frame, those of other
    // ids too. A test that needs two ids from the same stretch of time has to use last or read
    // frames itself.
    std::vector<QJsonObject> take(int msgId)
    {
        std::vector<QJsonObject> out;
        for (const QJsonObject &f : frames)
            if (f.value("msgType").toInt() == 1 && f.value("msgId").toInt() == msgId)
                out.push_back(f.value("data").toObject());
        frames.clear();
        return out;
    }
    QJsonObject last(int msgId)
    {
        // Later frames overwrite earlier ones, so the newest wins. With no match the object stays
        // empty, and its fields then read as 0 or an empty string.
        QJsonObject d;
        for (const QJsonObject &f : frames)
            if (f.value("msgId").toInt() == msgId)
                d = f.value("data").toObject();
        return d;
    }
};
// Builds the payload of a type 76 frame from numbered parameters: command(241, {{2, 1}}) gives
// Command 241 and Param2 1. Parameters that are not listed are left out, not sent as 0.
QJsonObject command(int cmd, std::initializer_list<std::pair<int, double>> params)
{
    QJsonObject p{{"Command", cmd}, {"Confirmation", 0}};
    for (auto [n, v] : params)
        p.insert(QStringLiteral("Param%1").arg(n), v);
    return p;
}
} // namespace

class TstSimVehicle : public QObject {
    Q_OBJECT
private slots:
    void fieldNamesOfEveryMessage_data()
    {
        QTest::addColumn<int>("msgId");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("HEARTBEAT") << 0 << QStringList{"CustomMode"} << QStringList{"SystemStatus"};
        QTest::newRow("SYS_STATUS") << 1 << QStringList{"VoltageBattery", "CurrentBattery", "BatteryRemaining", "ErrorsCount1", "ErrorsCount2", "ErrorsCount3"} << QStringList{};
        QTest::newRow("SYSTEM_TIME") << 2 << QStringList{"TimeUnixUsec", "TimeBootMs"} << QStringList{};
        QTest::newRow("ATTITUDE") << 30 << QStringList{"Yaw", "Pitch", "Roll", "Yawspeed"} << QStringList{};
        QTest::newRow("GLOBAL_POSITION_INT") << 33 << QStringList{"Lon", "Lat", "Alt", "RelativeAlt", "Vx", "Vy", "Vz"} << QStringList{};
        QTest::newRow("SERVO_OUTPUT_RAW") << 36 << QStringList{"Servo1Raw", "Servo8Raw"} << QStringList{};
        QTest::newRow("RC_CHANNELS") << 65 << QStringList{"Chan1Raw", "Chan16Raw"} << QStringList{};
        QTest::newRow("VFR_HUD") << 74 << QStringList{"Throttle"} << QStringList{};
        QTest::newRow("GPS2_RAW") << 124 << QStringList{"SatellitesVisible"} << QStringList{"FixType"};
        QTest::newRow("HOME_POSITION") << 242 << QStringList{"Latitude", "Longitude"} << QStringList{};
    }
    void fieldNamesOfEveryMessage()
    {
        QFETCH(int, msgId);
        QFETCH(QStringList, numbers);
        QFETCH(QStringList, names);
        Rig rig;
        rig.drone.advance(2000);
        const auto data = rig.take(msgId);
        QVERIFY(!data.empty());
        // Numbers must arrive as JSON numbers, since isDouble is false for a number written as
        // text; the enumerated fields below must arrive as names.
        for (const QString &k : numbers)
            QVERIFY2(data.back().value(k).isDouble(), qPrintable(k));
        for (const QString &k : names)
            QVERIFY2(data.back().value(k).toString().startsWith(k == "FixType" ? "GPS_FIX_TYPE_" : "MAV_STATE_"), qPrintable(k));
    }

    // Counts are per ten seconds so that slow streams stay whole numbers: 100 is 10 Hz, and 5 is
    // one frame every two seconds.
    void ratesPerSecond_data()
    {
        QTest::addColumn<int>("msgId");
        QTest::addColumn<int>("perTenSeconds");
        QTest::newRow("ATTITUDE") << 30 << 100;
        QTest::newRow("GLOBAL_POSITION_INT") << 33 << 100;
        QTest::newRow("VFR_HUD") << 74 << 40;
        QTest::newRow("SYS_STATUS") << 1 << 20;
        QTest::newRow("HEARTBEAT") << 0 << 10;
        QTest::newRow("HOME_POSITION") << 242 << 5;
        QTest::newRow("RC_CHANNELS") << 65 << 40;
    }
    void ratesPerSecond()
    {
        QFETCH(int, msgId);
        QFETCH(int, perTenSeconds);
        Rig rig;
        rig.drone.advance(10000);
        // The count is exact, so one extra frame at the start or end of the ten seconds fails the
        // row.
        QCOMPARE(int(rig.take(msgId).size()), perTenSeconds);
    }

    // Pins the crossed fields of this message: the drone stands at latitude 32.1234567 and
    // longitude 118.7654321, and the longitude times 1e7, 1187654321, is expected under Latitude.
    // A receiver has to read the two crosswise.
    void homeSendsLongitudeAsLatitude()
    {
        Rig rig;
        rig.drone.advance(1000);
        const QJsonObject home = rig.take(242).front();
        QCOMPARE(home.value("Latitude").toDouble(), 1187654321.0);
        QCOMPARE(home.value("Longitude").toDouble(), 321234567.0);
    }

    void paramWrites_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<double>("written");
        QTest::addColumn<double>("reported");
        QTest::addColumn<QString>("type");
        QTest::newRow("in range") << "MC_RP_ANG_KP" << 500.0 << 500.0 << "MAV_PARAM_TYPE_UINT16";
        // Out of range is not refused: 1000 is accepted, stored as the limit 800 and reported as
        // 800.
        QTest::newRow("clamped high") << "MC_RP_ANG_KP" << 1000.0 << 800.0 << "MAV_PARAM_TYPE_UINT16";
        QTest::newRow("clamped low") << "IMU_PXOFF" << -1500.0 << -1000.0 << "MAV_PARAM_TYPE_INT32";
        QTest::newRow("integer rounds") << "TILT_ANG_MAX" << 20.4 << 20.0 << "MAV_PARAM_TYPE_UINT16";
        QTest::newRow("real keeps fraction") << "MC_MIN_THR" << 0.15 << 0.15 << "MAV_PARAM_TYPE_REAL32";
    }
    void paramWrites()
    {
        QFETCH(QString, id);
        QFETCH(double, written);
        QFETCH(double, reported);
        QFETCH(QString, type);
        Rig rig;
        // Every row sends the same ParamType, yet the answers must carry the parameter's own type,
        // so the drone may not echo what the writer claimed.
        QVERIFY(rig.send(23, {{"ParamId", id}, {"ParamValue", written}, {"ParamType", 9}}));
        QVERIFY(rig.send(20, {{"ParamId", id}, {"ParamIndex", -1}}));
        const auto answers = rig.take(22);
        // One answer comes from the write and one from the read. Both must show the stored value,
        // so a sender learns of clamping or rounding from the write's answer already.
        QCOMPARE(int(answers.size()), 2);
        for (const QJsonObject &a : answers) {
            QCOMPARE(a.value("ParamId").toString(), id);
            QCOMPARE(a.value("ParamValue").toDouble(), reported);
            QCOMPARE(a.value("ParamType").toString(), type);
        }
    }

    void paramListHoldsEverySetupParameter()
    {
        Rig rig;
        QVERIFY(rig.send(21, {}));
        QStringList ids;
        for (const QJsonObject &a : rig.take(22))
            ids << a.value("ParamId").toString();
        // Only these names are required; the list may hold more.
        for (const char *id : {"MC_RP_ANG_KP", "MC_MIN_THR", "LADRC_EN", "IMU_ATT_YOFF0", "RTK_H_COMP", "GPS_ANT_ZOFF",
                               "AIRFRAME", "AUTO_VELU_MAX", "RC_ATT_EN", "TOF_ALT_M", "MAX_HOR_DIST", "GCS_DISCONT_DT",
                               "RCFAIL_LOT_T", "VOLT2_LOW_VAL", "FS_CONF_A"})
            QVERIFY2(ids.contains(QLatin1String(id)), id);
    }

    void badCommandsAreIgnored_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("not json") << QByteArray("hello");
        QTest::newRow("array") << QByteArray("[1,2]");
        QTest::newRow("unknown type") << QByteArray(R"({"type":99,"payload":{"TargetSystem":1}})");
        // The payload would be a valid read, so only the text "20" in place of the number 20 makes
        // the frame bad; text is not converted.
        QTest::newRow("type as text") << QByteArray(R"({"type":"20","payload":{"TargetSystem":1,"ParamId":"AIRFRAME"}})");
        QTest::newRow("no payload") << QByteArray(R"({"type":21})");
        // A well-formed list request, refused only because it is addressed to system 7 while the
        // drone is system 1.
        QTest::newRow("other system") << QByteArray(R"({"type":21,"payload":{"TargetSystem":7,"TargetComponent":1}})");
        QTest::newRow("unknown param") << QByteArray(R"({"type":20,"payload":{"TargetSystem":1,"ParamId":"NOPE","ParamIndex":-1}})");
        QTest::newRow("value as text") << QByteArray(R"({"type":23,"payload":{"TargetSystem":1,"ParamId":"AIRFRAME","ParamValue":"83"}})");
        QTest::newRow("command missing") << QByteArray(R"({"type":76,"payload":{"TargetSystem":1}})");
    }
    void badCommandsAreIgnored()
    {
        QFETCH(QByteArray, frame);
        Rig rig;
        // The bytes go straight to the drone, because send would add the missing address fields
        // and could not produce broken JSON.
        QVERIFY(!rig.drone.handleCommandFrame(frame));
        QVERIFY(rig.take(22).empty());
    }

    void motorTestRaisesItsOutputForItsDuration()
    {
        Rig rig;
        // Motor 3 at 20 percent for 3 seconds. The output runs from 1000 at rest, and 20 percent
        // adds 200, which gives the 1200 expected below.
        QVERIFY(rig.send(76, command(209, {{1, 3}, {2, 0}, {3, 20}, {4, 3}, {5, 1}})));
        rig.drone.advance(1000);
        QCOMPARE(rig.last(36).value("Servo3Raw").toInt(), 1200);
        QCOMPARE(rig.last(36).value("Servo2Raw").toInt(), 1000);
        // Brings the time to 3.5 s, past the 3 s asked for, so the output must have dropped back
        // without a stop command.
        rig.drone.advance(2500);
        QCOMPARE(rig.last(36).value("Servo3Raw").toInt(), 1000);
    }

    void compassCalibrationStages_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("stages");
        // After its result the controller is idle again (stage 0), so a second calibration can start.
        QTest::newRow("done") << false << QStringList{"VK_MAGCALIB_XY", "VK_MAGCALIB_XZ", "VK_MAGCALIB_DONE", "VK_MAGCALIB_NONE"};
        QTest::newRow("fail") << true << QStringList{"VK_MAGCALIB_XY", "VK_MAGCALIB_XZ", "VK_MAGCALIB_FAIL", "VK_MAGCALIB_NONE"};
    }
    void compassCalibrationStages()
    {
        QFETCH(bool, fails);
        QFETCH(QStringList, stages);
        Rig rig;
        rig.drone.vehicle().faults().compassFails = fails;
        // Sent before time first moves, so the first stage reported is already a calibration stage
        // and not the idle one.
        QVERIFY(rig.send(76, command(241, {{2, 1}})));
        rig.drone.advance(1000);
        QCOMPARE(rig.last(0).value("SystemStatus").toString(), QStringLiteral("MAV_STATE_CALIBRATING"));
        rig.drone.advance(15000);
        QStringList seen;
        // Reads frames directly because take would empty the list, and the heartbeat is still
        // needed at the end.
        for (const QJsonObject &f : rig.frames)
            if (f.value("msgId").toInt() == 53000) {
                const QString s = f.value("data").toObject().value("MagCalibStage").toString();
                // Joins only neighbouring repeats: XY, XY, XZ becomes XY, XZ, while a return to an
                // earlier stage would still show up and fail the comparison.
                if (seen.isEmpty() || seen.last() != s)
                    seen << s;
            }
        QCOMPARE(seen, stages);
        QCOMPARE(rig.last(0).value("SystemStatus").toString(), QStringLiteral("MAV_STATE_STANDBY"));
    }

    void levelCalibrationZeroesTheAttitude()
    {
        Rig rig;
        rig.drone.advance(200);
        // The drone must start out visibly tilted, or the zeros after the calibration would prove
        // nothing.
        QVERIFY(std::abs(rig.last(30).value("Roll").toDouble()) > 0.01);
        QVERIFY(rig.send(76, command(241, {{5, 2}})));
        rig.drone.advance(3000);
        QCOMPARE(rig.last(30).value("Roll").toDouble(), 0.0);
        QCOMPARE(rig.last(30).value("Pitch").toDouble(), 0.0);
    }

    void rcCalibrationSweepsTheSticks()
    {
        Rig rig;
        QVERIFY(rig.send(76, command(241, {{4, 1}})));
        rig.drone.advance(4000);
        // The limits start crossed over, so the first reading replaces both: 1500 makes low and
        // high 1500. If no frame came, low would stay 2000 and the check would fail.
        int low = 2000, high = 1000;
        for (const QJsonObject &d : rig.take(65)) {
            low = std::min(low, d.value("Chan1Raw").toInt());
            high = std::max(high, d.value("Chan1Raw").toInt());
        }
        QVERIFY(low < 1100 && high > 1900);
        // Param4 set to 1 started the sweep and 2 ends it; afterwards the stick must read its
        // centre, 1500, and the status must return to standby.
        QVERIFY(rig.send(76, command(241, {{4, 2}})));
        rig.drone.advance(1000);
        QCOMPARE(rig.last(65).value("Chan1Raw").toInt(), 1500);
        QCOMPARE(rig.last(0).value("SystemStatus").toString(), QStringLiteral("MAV_STATE_STANDBY"));
    }

    void hoverArmsClimbsAndDrainsTheBattery()
    {
        Rig rig;
        // The flight is made for the point where the Rig's drone stands.
        rig.drone.setFlight(flights::make("hover", std::nullopt, {32.1234567, 118.7654321}));
        rig.drone.advance(20000);
        QCOMPARE(rig.last(0).value("SystemStatus").toString(), QStringLiteral("MAV_STATE_ACTIVE"));
        // RelativeAlt is in millimetres, so this asks for a hover at 3 m, give or take 10 cm.
        QVERIFY(std::abs(rig.last(33).value("RelativeAlt").toDouble() - 3000) < 100);
        QVERIFY(rig.last(1).value("BatteryRemaining").toInt() < 100);
        QVERIFY(rig.last(74).value("Throttle").toInt() > 30);
    }
};

QTEST_GUILESS_MAIN(TstSimVehicle)
#include "tst_simvehicle.moc"
