/*
 * Drives a DroneLinkStore through fake sockets and a hand-advanced clock, with no network and no
 * real waiting. Small helpers build the JSON frames; link() opens a connection and feed() pushes
 * frames into the newest socket, after which a test reads the store's records, signals and log
 * lines, or the frames the socket recorded as sent. Time moves when a test advances the clock, so
 * timeouts are checked to the millisecond. init() builds a fresh clock, socket set and store for
 * each test function and data row, so no test inherits state from another.
 */
#include "FakeLinkSocket.h"

#include "app/ManualClock.h"
#include "link/DroneLinkStore.h"
#include "app/ServiceError.h"

#include <QJsonDocument>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace pelmora;
using testsupport::FakeSockets;

namespace {

// QJsonObject keeps its keys sorted, so the order in which a helper lists its fields has no effect
// on the frame text.
QString text(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Envelope of a relayed vehicle message. These frames restart the staleness countdown, while the
// msgType 4 and 5 events used below leave it alone.
QString relayed(int msgId, const QJsonObject &data)
{
    return text({{"msgType", 1}, {"msgId", msgId}, {"data", data}});
}

// Supplies the target ids that outgoing commands carry. Until such a frame arrives with a non-zero
// system id, the store refuses commands.
QString identity(int systemId = 1, int componentId = 1)
{
    return relayed(90991123, {{"system_id", systemId}, {"component_id", componentId}});
}

// Outside the GCJ-02 box, so positions are plain degrees.
QString position(double lng, double lat)
{
    // Degrees travel as integers in units of 1e-7, so 10.001 is sent as 100010000.
    return relayed(33, {{"Lon", qRound64(lng * 1e7)}, {"Lat", qRound64(lat * 1e7)}, {"RelativeAlt", 5000}});
}

// Longitude goes out under Latitude and latitude under Longitude, unlike position(). The homeAngle
// rows depend on this pairing: a dLng of -0.001 has to come out as due west.
QString home(double lng, double lat)
{
    return relayed(242, {{"Latitude", qRound64(lng * 1e7)}, {"Longitude", qRound64(lat * 1e7)}});
}

// Takes degrees, the unit homeAngle is compared in, and sends radians: 30 becomes about 0.5236.
QString attitude(double yawDeg)
{
    return relayed(30, {{"Yaw", yawDeg * M_PI / 180}});
}

QString paramValue(const QString &name, double value, int index = 0)
{
    return relayed(22, {{"ParamId", name}, {"ParamValue", value}, {"ParamType", "MAV_PARAM_TYPE_REAL32"}, {"ParamIndex", index}});
}

// The point is nested inside data, but the store's reappear() returns the inner object, so tests
// read lng from it directly.
QString reappear(double lng)
{
    const QJsonObject point{{"lng", lng}};
    return text({{"msgType", 6}, {"data", QJsonObject{{"point", point}}}});
}

// Expected text of a read request for the default ids of identity(). The name is pasted in without
// JSON escaping, so it must not contain quotes or backslashes.
QString paramRead(const QString &name)
{
    return QStringLiteral(R"({"type":20,"payload":{"TargetSystem":1,"TargetComponent":1,"ParamId":"%1","ParamIndex":-1}})").arg(name);
}

// Returns the message of the ServiceError a future failed with. An empty result means either
// success or a failure that carries no message, so it cannot tell the two apart. Pass futures that
// are already finished: waiting on a pending one blocks the thread that would have to advance the
// clock.
QString failureMsg(QFuture<void> f)
{
    try {
        f.waitForFinished();
    } catch (const ServiceError &e) {
        return e.msg();
    }
    return {};
}

} // namespace

class TestDroneLinkStore : public QObject {
    Q_OBJECT

    ManualClock *clock = nullptr;
    FakeSockets *sockets = nullptr;
    DroneLinkStore *store = nullptr;
    QList<std::pair<int, qint64>> alarms;

    // Opens SN1 and returns its socket. The sent list is cleared last, so a test sees just the
    // frames it causes itself. Pass false to leave the identity out, either to test commands
    // without it or to keep that relayed frame from touching staleness before the test begins. The
    // pointer names the current socket; a later connect or reconnect makes another one.
    testsupport::FakeLinkSocket *link(bool withIdentity = true)
    {
        store->connect(QStringLiteral("SN1"));
        sockets->last()->accept();
        if (withIdentity)
            sockets->last()->deliver(identity());
        sockets->last()->sent.clear();
        return sockets->last();
    }
    void feed(const QStringList &frames)
    {
        for (const QString &f : frames)
            sockets->last()->deliver(f);
    }

private slots:
    void init()
    {
        clock = new ManualClock;
        sockets = new FakeSockets;
        store = new DroneLinkStore(*clock, sockets->factory());
        store->setServiceBaseUrl(QStringLiteral("http://127.0.0.1:9/api"));
        store->setTokenProvider([] { return QStringLiteral("teacher-token"); });
        alarms.clear();
        store->setAlarmSink([this](int word, qint64 value) { alarms.append({word, value}); });
    }
    void cleanup()
    {
        // The store goes first because it was built on the clock and the socket factory. One test
        // deletes the store itself and sets the pointer to null, which makes this delete harmless.
        delete store;
        delete sockets;
        delete clock;
    }

    void connectUsesTheTeacherTokenAndReportsTheLink()
    {
        QSignalSpy changed(store, &DroneLinkStore::webSocketChanged);
        store->connect(QStringLiteral("SN 1&x"));
        QCOMPARE(sockets->last()->url.toString(QUrl::FullyEncoded),
                 QStringLiteral("ws://127.0.0.1:9/api/data/ws?droneSn=SN%201%26x&token=teacher-token"));
        QVERIFY(store->isConnecting());
        QCOMPARE(store->webSocket().droneSn, QStringLiteral("SN 1&x"));
        QCOMPARE(store->webSocket().status, QStringLiteral("CONNECTING"));
        sockets->last()->accept();
        QVERIFY(store->isConnected());
        QCOMPARE(store->webSocket().status, QStringLiteral("OPEN"));
        store->disconnect();
        QVERIFY(!store->isConnected() && !store->isConnecting());
        QCOMPARE(store->webSocket().droneSn, QString());
        QVERIFY(!store->webSocket().hasSocket());
        // A lower bound, as connecting, opening and disconnecting must each be announced, while
        // extra notifications are tolerated.
        QVERIFY(changed.count() >= 3);
    }

    // Fills the records at time 0, lets exactly 1000 ms pass without telemetry, then checks which
    // records are emptied and which survive.
    void stalenessEmptiesTheListedMembers()
    {
        link();
        // Home comes before position and attitude because a home frame does not compute the angle
        // by itself. Home lies due east and yaw is 30, so the angle is 90 - 30 = 60, which makes
        // the later return to 0 meaningful.
        feed({home(10.001, 50), position(10, 50), attitude(30), relayed(1, {{"VoltageBattery", 1200}}),
              relayed(0, {{"CustomMode", 4}, {"SystemStatus", "MAV_STATE_ACTIVE"}}), relayed(2, {{"TimeBootMs", 5}}),
              relayed(124, {{"FixType", "GPS_FIX_TYPE_3D_FIX"}}), relayed(74, {{"Throttle", 40}}),
              relayed(36, {{"Servo1Raw", 1500}}), relayed(65, {{"Chan1Raw", 1100}}), paramValue("P1", 1),
              relayed(53000, {{"MagCalibStage", "VK_MAGCALIB_XY"}}), text({{"msgType", 2}, {"data", "k"}}),
              text({{"msgType", 4}, {"data", QJsonObject{{"timeTicker", 5}}}}),
              text({{"msgType", 5}, {"data", QJsonObject{{"audioCode", "A"}}}})});
        QVERIFY(store->homeAngle() != 0);
        QCOMPARE(store->modeName(), QStringLiteral("定点模式"));
        QSignalSpy positionSpy(store, &DroneLinkStore::positionChanged);
        QSignalSpy staleSpy(store, &DroneLinkStore::telemetryStaleChanged);
        // One millisecond short of the limit nothing may change; the next step of 1 ms reaches it
        // and empties the position with a single signal.
        clock->advance(999);
        QVERIFY(!store->position().isEmpty());
        QVERIFY(!store->isTelemetryStale());
        clock->advance(1);
        QCOMPARE(positionSpy.count(), 1);
        QVERIFY(store->isTelemetryStale());
        QCOMPARE(staleSpy.count(), 1);
        for (bool empty : {store->time().isEmpty(), store->battery().isEmpty(), store->gps().isEmpty(),
                           store->position().isEmpty(), store->attitude().isEmpty(), store->home().isEmpty(),
                           store->extra().isEmpty(), store->motors().isEmpty()})
            QVERIFY(empty);
        QCOMPARE(store->modeName(), QStringLiteral("N/A"));
        QCOMPARE(store->sysStatus(), QStringLiteral("N/A"));
        QCOMPARE(store->homeAngle(), 0.0);
        // Kept:
        QCOMPARE(store->header().systemId, 1);
        QVERIFY(store->params().contains(u"P1"));
        QVERIFY(!store->rcChannels().isEmpty());
        QCOMPARE(store->magCalibStage(), 1);
        QVERIFY(!store->voicePrompt().isEmpty() && !store->countdown().isEmpty() && !store->errorInfo().isEmpty());
    }

    // Stale until the next relayed message; a training event is not telemetry. Both turns are logged.
    void telemetryReturningEndsStaleness()
    {
        // Static because a message handler is a plain function pointer, so the lambda cannot
        // capture anything. It outlives the test, hence the clear.
        static QStringList lines;
        lines.clear();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &c, const QString &m) {
            if (QByteArray(c.category) == "pelmora.link" && m.contains(u"telemetry"))
                lines << m;
        });
        link(false);
        feed({position(10, 50)});
        clock->advance(DroneLinkStore::StalenessMs);
        QVERIFY(store->isTelemetryStale());
        // The clock now stands at 2500. The logged duration counts from the last telemetry at 0,
        // not from the moment it was declared stale at 1000, which is why the expected line says
        // 2500 ms.
        clock->advance(1500);
        feed({text({{"msgType", 4}, {"data", QJsonObject{{"timeTicker", 1}}}})});
        QVERIFY(store->isTelemetryStale());
        feed({relayed(147, {})});
        QVERIFY(!store->isTelemetryStale());
        // Put back before the comparison, because a failing QCOMPARE returns from the function at
        // once.
        qInstallMessageHandler(previous);
        QCOMPARE(lines, (QStringList{"link SN1 telemetry stale, none for 1000 ms", "link SN1 telemetry recovered after 2500 ms"}));
    }

    // Giving up is shown once as a warning naming the drone, with the service's reason where it
    // gave one; "重新连接" then starts a fresh run of attempts for the same drone.
    void givingUpWarnsAndReconnectStartsAFreshRun_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("toast");
        QTest::newRow("expired token") << 1008 << "登录凭证已过期，请重新登录"
                                       << "无人机SN1连接已断开，重连5次均未成功：登录凭证已过期，请重新登录";
        // With an empty reason the toast must end after the count, without a dangling colon.
        QTest::newRow("no reason") << 1006 << "" << "无人机SN1连接已断开，重连5次均未成功";
    }
    void givingUpWarnsAndReconnectStartsAFreshRun()
    {
        QFETCH(int, code);
        QFETCH(QString, reason);
        QFETCH(QString, toast);
        QSignalSpy toasts(store, &DroneLinkStore::toast);
        QSignalSpy changed(store, &DroneLinkStore::webSocketChanged);
        store->connect(QStringLiteral("SN1"));
        const QUrl address = sockets->last()->url;
        // Plays one full run: the first connection plus MaxReconnects retries, each accepted and
        // then dropped. Being accepted does not reset the count, so a drone that opens and drops
        // at once still reaches the limit. Advancing by ReconnectDelayMs opens the next socket,
        // except after the last drop, when the store has given up.
        const auto failRun = [&] {
            for (int attempt = 0; attempt <= LinkSession::MaxReconnects; ++attempt) {
                QVERIFY(!store->isGivenUp());
                // The socket counts checked after each run prove this: an extra connection here
                // would push them past 1 + MaxReconnects.
                store->reconnect(); // nothing while the run goes on
                if (attempt == LinkSession::MaxReconnects)
                    QTest::ignoreMessage(QtWarningMsg, "WS重连失败");
                sockets->last()->accept();
                sockets->last()->drop(code, reason);
                clock->advance(LinkSession::ReconnectDelayMs);
            }
        };
        failRun();
        QCOMPARE(sockets->count(), 1 + LinkSession::MaxReconnects);
        QVERIFY(store->isGivenUp() && !store->isConnected() && !store->isConnecting());
        QCOMPARE(store->webSocket().droneSn, QStringLiteral("SN1"));
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.first(), (QVariantList{"warning", toast, 5000, true}));
        changed.clear();
        store->reconnect();
        QVERIFY(!changed.isEmpty());
        QVERIFY(store->isConnecting() && !store->isGivenUp());
        // The whole address is compared, so the fresh run has to keep both the drone and the
        // token.
        QCOMPARE(sockets->last()->url, address);
        failRun();
        QCOMPARE(sockets->count(), 2 * (1 + LinkSession::MaxReconnects));
        QCOMPARE(toasts.count(), 2);
        store->disconnect();
        store->reconnect(); // no drone any more
        QCOMPARE(sockets->count(), 2 * (1 + LinkSession::MaxReconnects));
    }

    // An event neither starts the countdown nor extends it. With position at 5000 and an event at
    // 5900, the position still empties at 6000.
    void trainingEventsLeaveStalenessAlone()
    {
        link(false);
        feed({text({{"msgType", 5}, {"data", QJsonObject{{"audioCode", "A"}}}})});
        clock->advance(5000);
        QVERIFY(!store->errorInfo().isEmpty());
        feed({position(10, 50)});
        clock->advance(900);
        feed({text({{"msgType", 4}, {"data", QJsonObject{{"timeTicker", 1}}}})}); // does not re-arm
        clock->advance(100);
        QVERIFY(store->position().isEmpty());
    }

    // A relayed message the decoder has no record for still proves the link is alive. Position
    // arrives at 0 and id 147 at 900, so the position survives 1800 and empties at 1900.
    void unknownIdStillRestartsStaleness()
    {
        link(false);
        feed({position(10, 50)});
        clock->advance(900);
        feed({relayed(147, {})});
        clock->advance(900);
        QVERIFY(!store->position().isEmpty());
        clock->advance(100);
        QVERIFY(store->position().isEmpty());
    }

    // Message 232 writes a fix when the record is empty and is ignored otherwise, whereas message
    // 124 replaces whatever is there. Fix 5 is therefore dropped while 3 stands, but accepted once
    // staleness has emptied the record. fixType keeps the form it arrived in, a number from 232
    // and a string from 124, so the checks read it both ways.
    void gpsInputOnlyFillsAnEmptyFix()
    {
        link(false);
        auto gpsInput = [](int fix, int sats) { return relayed(232, {{"FixType", fix}, {"SatellitesVisible", sats}}); };
        QSignalSpy gps(store, &DroneLinkStore::gpsChanged);
        feed({gpsInput(3, 10), gpsInput(5, 20)});
        QCOMPARE(store->gps().fixType.toInt(), 3);
        QCOMPARE(store->gps().fixTypeLabel, QStringLiteral("经纬高定位"));
        QCOMPARE(gps.count(), 1);
        clock->advance(1000);
        QVERIFY(store->gps().isEmpty());
        feed({gpsInput(5, 21)});
        QCOMPARE(store->gps().fixType.toInt(), 5);
        feed({relayed(124, {{"FixType", "GPS_FIX_TYPE_DGPS"}, {"SatellitesVisible", 9}})});
        QCOMPARE(store->gps().fixTypeLabel, QStringLiteral("差分GPS"));
        feed({gpsInput(1, 4)});
        QCOMPARE(store->gps().fixType.toString(), QStringLiteral("GPS_FIX_TYPE_DGPS"));
        QCOMPARE(store->gps().satellite, 9.0);
    }

    // The angle is the bearing to home minus yaw, and it is not wrapped into a fixed range:
    // south-west gives -135 - 170 = -305. The bearing comes from the raw degree offsets, without
    // shrinking longitude by latitude; otherwise equal offsets at latitude 50 would not give
    // exactly -135. Home at the drone's own position yields 0 whatever the yaw.
    void homeAngle_data()
    {
        QTest::addColumn<double>("dLng");
        QTest::addColumn<double>("dLat");
        QTest::addColumn<double>("yaw");
        QTest::addColumn<double>("expected");
        QTest::newRow("home at the drone") << 0.0 << 0.0 << 45.0 << 0.0;
        QTest::newRow("due west, yaw 0") << -0.001 << 0.0 << 0.0 << -90.0;
        QTest::newRow("due east, yaw 170") << 0.001 << 0.0 << 170.0 << -80.0;
        QTest::newRow("due north, yaw -30") << 0.0 << 0.001 << -30.0 << 30.0;
        QTest::newRow("south-west, yaw 170") << -0.001 << -0.001 << 170.0 << -305.0;
    }
    void homeAngle()
    {
        QFETCH(double, dLng);
        QFETCH(double, dLat);
        QFETCH(double, yaw);
        QFETCH(double, expected);
        link(false);
        // Home has to be first, since the angle is computed when position or attitude arrives.
        feed({home(10 + dLng, 50 + dLat), position(10, 50), attitude(yaw)});
        QCOMPARE(store->homeAngle(), expected);
    }

    // The angle stays at 0 until a position or attitude frame finds a home already stored. Here
    // that gives 90 - 20 = 70. The distance is in metres: 0.001 degrees of longitude at latitude
    // 50 is about 71.5.
    void homeAngleWaitsForPositionAndYaw()
    {
        link(false);
        feed({position(10, 50), attitude(20)});
        QCOMPARE(store->homeAngle(), 0.0); // no home
        feed({home(10.001, 50)});
        QCOMPARE(store->homeAngle(), 0.0); // home alone recomputes nothing
        feed({position(10, 50)});
        QCOMPARE(store->homeAngle(), 70.0);
        QVERIFY(std::abs(store->position().homeDist - 71.5) < 1.0);
    }

    // Each non-zero counter raises one alarm carrying its word number and value; the zero in word
    // 2 raises none.
    void faultWordsRaiseAlarmsInOrder()
    {
        link(false);
        feed({relayed(1, {{"ErrorsCount1", 2}, {"ErrorsCount2", 0}, {"ErrorsCount3", 3}})});
        QCOMPARE(alarms, (QList<std::pair<int, qint64>>{{1, 2}, {3, 3}}));
    }

    // Two reports of the same name and value still give two signals and two log lines, and a
    // different ParamIndex does not make a second entry. Each ignoreMessage call covers one log
    // line, hence the pair.
    void everyParamValueReplacesParams()
    {
        link(false);
        QSignalSpy params(store, &DroneLinkStore::paramsChanged);
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^飞控参数 P1 1.5 MAV_PARAM_TYPE_REAL32$")));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^飞控参数 P1 1.5 MAV_PARAM_TYPE_REAL32$")));
        feed({paramValue("P1", 1.5, 0), paramValue("P1", 1.5, 1)});
        QCOMPARE(params.count(), 2);
        QCOMPARE(store->params().value(u"P1").toObject(),
                 (QJsonObject{{"value", 1.5}, {"type", "MAV_PARAM_TYPE_REAL32"}}));
    }

    // Each event schedules its own reset 1000 ms later, and a newer event does not cancel an older
    // reset. Events at 0, 500 and 1000 therefore see the second emptied at 1000 and the third at
    // 1500, by resets that belong to their predecessors.
    void reappearEmptiesAfterEachEvent()
    {
        link(false);
        feed({reappear(1)});
        clock->advance(500);
        feed({reappear(2)});
        QCOMPARE(store->reappear().value(u"lng").toDouble(), 2.0);
        clock->advance(500); // the first event's reset still runs
        QVERIFY(store->reappear().isEmpty());
        feed({reappear(3)});
        clock->advance(499);
        QCOMPARE(store->reappear().value(u"lng").toDouble(), 3.0);
        clock->advance(1);
        QVERIFY(store->reappear().isEmpty()); // the second event's reset
        store->disconnect(); // the link's own timers aside, nothing is left
        clock->advance(10000);
        QCOMPARE(clock->pending(), 0);
    }

    // Covers broken JSON, valid JSON that is not an object, a bare word and an overlong text. None
    // of them may start the staleness countdown, so no position signal appears after 2000 ms
    // either.
    void malformedFramesChangeNothingAndAreCounted()
    {
        link(false);
        QSignalSpy anyPosition(store, &DroneLinkStore::positionChanged);
        feed({QStringLiteral("{not json"), QStringLiteral("[1]"), QStringLiteral("hello"), QString(300000, u'{')});
        QCOMPARE(store->badFrames(), 4);
        QCOMPARE(anyPosition.count(), 0);
        clock->advance(2000);
        QCOMPARE(anyPosition.count(), 0);
    }

    // Walks through the refusals in turn: no connection, a connection without identity, then an
    // identity with system id 0. Nothing may reach the socket until a usable identity arrives, and
    // the command then carries those ids, 3 and 2, not defaults.
    void commandsNeedTheLinkAndTheIdentity()
    {
        const QString msg = QStringLiteral("请保证无人机连接正常");
        QCOMPARE(failureMsg(store->commands().levelCalibration()), msg);
        auto *socket = link(false);
        QCOMPARE(failureMsg(store->commands().motorTest(1, 10)), msg);
        QCOMPARE(failureMsg(QFuture<void>(store->commands().readParam(QStringLiteral("P")))), msg);
        socket->deliver(identity(0, 1));
        QCOMPARE(failureMsg(store->commands().requestParamList()), msg);
        QVERIFY(socket->sent.isEmpty());
        socket->deliver(identity(3, 2));
        QCOMPARE(failureMsg(store->commands().requestParamList()), QString());
        QCOMPARE(socket->sent, QStringList{QStringLiteral(R"({"type":21,"payload":{"TargetSystem":3,"TargetComponent":2}})")});
    }

    // Frames are compared as whole strings, so field order counts and parameters a command does
    // not use must be left out. The calibrations share command 241 and differ just in which Param
    // is set and to what. The quote inside WP"X checks that names are escaped.
    void commandFrames_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("frame");
        const QString head = QStringLiteral(R"({"type":76,"payload":{"TargetSystem":1,"TargetComponent":1,)");
        QTest::newRow("motor test") << 0 << head + R"("Command":209,"Confirmation":0,"Param1":3,"Param2":0,"Param3":20,"Param4":3,"Param5":1}})";
        QTest::newRow("rc calibration start") << 1 << head + R"("Command":241,"Confirmation":0,"Param4":1}})";
        QTest::newRow("rc calibration finish") << 2 << head + R"("Command":241,"Confirmation":0,"Param4":2}})";
        QTest::newRow("level calibration") << 3 << head + R"("Command":241,"Confirmation":0,"Param5":2}})";
        QTest::newRow("compass calibration") << 4 << head + R"("Command":241,"Confirmation":0,"Param2":1}})";
        QTest::newRow("param set") << 5
                                   << R"({"type":23,"payload":{"TargetSystem":1,"TargetComponent":1,"ParamId":"WP\"X","ParamValue":2.5,"ParamType":9}})";
    }
    void commandFrames()
    {
        QFETCH(int, which);
        QFETCH(QString, frame);
        auto *socket = link();
        VehicleCommands &c = store->commands();
        const QFuture<void> done = which == 0 ? c.motorTest(3, 20)
            : which == 1                      ? c.rcCalibration(true)
            : which == 2                      ? c.rcCalibration(false)
            : which == 3                      ? c.levelCalibration()
            : which == 4                      ? c.compassCalibration()
                                              : c.updateParam(QStringLiteral("WP\"X"), 2.5, 9);
        // A command is finished once its frame has been handed to the socket; no answer from the
        // drone is awaited.
        QVERIFY(done.isFinished());
        QCOMPARE(socket->sent, QStringList{frame});
    }

    // A dropped operation fails, never cancels: a frame the socket refuses, and reads still
    // waiting when the store goes.
    void refusedFrameFailsTheCommand()
    {
        auto *socket = link();
        socket->refuseSends = true;
        QCOMPARE(failureMsg(store->commands().motorTest(1, 10)), QStringLiteral("请保证无人机连接正常"));
    }

    void readsStillWaitingFailWhenTheStoreGoes()
    {
        link();
        QFuture<ParamEntry> read = store->commands().readParam(QStringLiteral("P"));
        delete store;
        // Null so that cleanup() does not delete the store a second time.
        store = nullptr;
        QVERIFY(read.isFinished());
        QVERIFY(!read.isCanceled());
        bool failed = false;
        try {
            read.waitForFinished();
        } catch (const ServiceError &) {
            failed = true;
        }
        QVERIFY(failed);
    }

    // A read sends its request at 0, 1000, 2000 and 3000 ms and fails at 4000 if no value has
    // come.
    void unansweredReadRepeatsThenFails()
    {
        auto *socket = link();
        QFuture<ParamEntry> read = store->commands().readParam(QStringLiteral("P"));
        QList<qint64> sentAt;
        for (qint64 t : {0, 1000, 2000, 3000, 3999}) {
            clock->advanceTo(t);
            // Filtered by type because the socket also records frames that are not read requests,
            // such as the heartbeat.
            sentAt << socket->sent.filter(u"\"type\":20"_qs).size();
            socket->deliver(QStringLiteral("ping")); // keep the heartbeat answered
        }
        QCOMPARE(sentAt, (QList<qint64>{1, 2, 3, 4, 4}));
        QCOMPARE(socket->sent.first(), paramRead(QStringLiteral("P")));
        QVERIFY(!read.isFinished());
        clock->advanceTo(4000);
        QVERIFY(read.isFinished());
        QCOMPARE(failureMsg(QFuture<void>(read)), QString()); // failed without an operator message
        // The count is remembered: a later read sends one request and is not repeated.
        socket->sent.clear();
        QFuture<ParamEntry> again = store->commands().readParam(QStringLiteral("P"));
        clock->advance(5000);
        QCOMPARE(socket->sent.filter(u"\"type\":20"_qs).size(), 1);
        QVERIFY(again.isFinished());
        // Until a value arrives; then the count starts afresh.
        socket->deliver(paramValue("P", 1));
        socket->sent.clear();
        QFuture<ParamEntry> fresh = store->commands().readParam(QStringLiteral("P"));
        clock->advance(3000);
        QCOMPARE(socket->sent.filter(u"\"type\":20"_qs).size(), 4);
    }

    // Requests go out at 0, 1000 and 2000. The value at 2500 completes the read and removes its
    // retry entry, so the fourth is never sent and remaining() reports -1 for an unknown name.
    void valueAfter2500msEndsTheRepetitions()
    {
        auto *socket = link();
        QFuture<ParamEntry> read = store->commands().readParam(QStringLiteral("P"));
        clock->advance(2500);
        socket->deliver(paramValue("P", 7));
        QVERIFY(read.isFinished());
        QCOMPARE(read.result().value, 7.0);
        QCOMPARE(read.result().type, QStringLiteral("MAV_PARAM_TYPE_REAL32"));
        clock->advance(5000);
        QCOMPARE(socket->sent.filter(u"\"type\":20"_qs).size(), 3);
        QCOMPARE(store->commands().retryTracker().remaining(QStringLiteral("P")), -1);
    }

    // A read asks for a new value, so the cached 1 does not complete it, nor does a value for Q.
    // The next P completes both waiting reads.
    void readWaitsForTheNextValueEvenWhenCached()
    {
        auto *socket = link();
        socket->deliver(paramValue("P", 1));
        QFuture<ParamEntry> first = store->commands().readParam(QStringLiteral("P"));
        clock->advance(500);
        QFuture<ParamEntry> second = store->commands().readParam(QStringLiteral("P"));
        QVERIFY(!first.isFinished());
        socket->deliver(paramValue("Q", 3));
        socket->deliver(paramValue("P", 2));
        QCOMPARE(first.result().value, 2.0);
        QCOMPARE(second.result().value, 2.0);
        clock->advance(5000);
        QCOMPARE(socket->sent.filter(u"\"type\":20"_qs).size(), 2); // the second read shared the entry
    }

    // Without a link the read ends at 2000 ms instead of 4000. Disconnecting alone does not end
    // it, and its retry does not open a new socket.
    void repetitionWithoutLinkEndsTheRead()
    {
        link();
        QFuture<ParamEntry> read = store->commands().readParam(QStringLiteral("P"));
        store->disconnect();
        clock->advance(1000);
        QVERIFY(!read.isFinished());
        clock->advance(1000);
        QVERIFY(read.isFinished());
        QCOMPARE(sockets->count(), 1);
    }

    void qmlSeesRecordsAndPromises()
    {
        auto *socket = link();
        socket->deliver(position(10, 50));
        QQmlEngine engine;
        // The store has no parent, so the engine could otherwise take ownership of it and delete
        // it, while cleanup() deletes it as well.
        QJSEngine::setObjectOwnership(store, QJSEngine::CppOwnership);
        engine.globalObject().setProperty(QStringLiteral("DroneLink"), engine.newQObject(store));
        QCOMPARE(engine.evaluate(QStringLiteral("DroneLink.position.lng")).toNumber(), 10.0);
        QCOMPARE(engine.evaluate(QStringLiteral("isNaN(DroneLink.battery.voltage) && DroneLink.battery.isEmpty")).toBool(), true);
        QCOMPARE(engine.evaluate(QStringLiteral("DroneLink.webSocket.droneSn")).toString(), QStringLiteral("SN1"));
        // The read is left pending across the disconnect, while motorTest is refused for want of a
        // link. The read is answered after reconnecting, so the refusal comes first in the joined
        // result.
        engine.evaluate(QStringLiteral(
            "var got = []; DroneLink.readParam('P').then(function(e) { got.push(e.value + ':' + e.type); });"
            "DroneLink.disconnect(); DroneLink.motorTest(1, 2).then(function() { got.push('sent'); },"
            " function(e) { got.push(e.message); });"));
        store->connect(QStringLiteral("SN1"));
        sockets->last()->accept();
        sockets->last()->deliver(paramValue("P", 4));
        // No event loop runs here, so events posted so far are delivered by hand before the result
        // is read.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(engine.evaluate(QStringLiteral("got.join('|')")).toString(),
                 QStringLiteral("请保证无人机连接正常|4:MAV_PARAM_TYPE_REAL32"));
    }
};

QTEST_GUILESS_MAIN(TestDroneLinkStore)
#include "tst_drone_link_store.moc"
