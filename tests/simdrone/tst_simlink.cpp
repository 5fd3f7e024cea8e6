// The drone link of pelmora-sim over real sockets: access rules, opening rule, messages, commands,
// fault modes. Waits only on socket signals.
#include "support/SimProcess.h"
#include "support/SimRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QWebSocket>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
// An upper limit, not a pause: the waits end as soon as their signal or answer arrives.
constexpr int kWaitMs = 8000;
// Faults are set on this drone, while flights, sticks, replays and positions are changed on the
// other one. badReplaysAreRefused and badPositionsAreRefused rely on this drone's own flight
// staying untouched.
const QString kOwnDrone = QStringLiteral("PLM24A0001");
const QString kOtherOwnDrone = QStringLiteral("PLM24A0002");

// A station-side socket that keeps every text frame it receives.
class Watcher : public QObject {
public:
    QWebSocket ws;
    // Grows by appending and is never trimmed, so an index stays valid. Tests note the size before
    // an action and pass it as `from` to look at later frames alone.
    QStringList frames;
    Watcher() { connect(&ws, &QWebSocket::textMessageReceived, this, [this](const QString &t) { frames << t; }); }

    // True means that the WebSocket handshake succeeded, not that the drone was granted: the
    // simulator's refusals arrive afterwards as a close code. The spy exists before open() so that
    // the signal can't be missed.
    bool open(const QUrl &url)
    {
        QSignalSpy connected(&ws, &QWebSocket::connected);
        ws.open(url);
        return connected.wait(kWaitMs);
    }
    // Waits on incoming frames until pred holds.
    bool waitFor(const std::function<bool()> &pred, int timeoutMs = kWaitMs)
    {
        QElapsedTimer t;
        t.start();
        // The predicate is tested before any waiting, so a frame that has already arrived
        // satisfies it at once, and again after each wake-up.
        while (!pred()) {
            // The time limit covers the whole call. Each turn waits for what is left of it, so
            // steady traffic that never satisfies the predicate can't extend it.
            const qint64 left = timeoutMs - t.elapsed();
            if (left <= 0)
                return false;
            QSignalSpy spy(&ws, &QWebSocket::textMessageReceived);
            QSignalSpy gone(&ws, &QWebSocket::disconnected);
            if (!pred() && !spy.wait(int(left)) && gone.count() == 0)
                return pred();
            // No more frames can come on a closed link, so the predicate gets one last look at
            // what was collected. The state check also catches a link that closed before this
            // turn's spy existed.
            if (gone.count() > 0 || ws.state() != QAbstractSocket::ConnectedState)
                return pred();
        }
        return true;
    }
    // Text that isn't a JSON object, such as the answer "ping", gives an empty object rather than
    // an error.
    static QJsonObject parse(const QString &t) { return QJsonDocument::fromJson(t.toUtf8()).object(); }
    // Returns the first match at or after `from`, or -1. The msgType check matters for heartbeats:
    // their msgId is 0, which is also what a missing msgId reads as, so without it a "ping" would
    // count as a heartbeat.
    int indexOf(int msgId, int from = 0) const
    {
        for (int i = from; i < frames.size(); ++i)
            if (parse(frames[i]).value("msgType").toInt() == 1 && parse(frames[i]).value("msgId").toInt() == msgId)
                return i;
        return -1;
    }
    // Waits for the next message of msgId arriving after index `from`; returns its data.
    QJsonObject next(int msgId, int from, const std::function<bool(const QJsonObject &)> &accept = {})
    {
        // Stays empty when nothing acceptable arrives in time. The result of waitFor is dropped,
        // so callers recognise a timeout by the missing keys.
        QJsonObject found;
        waitFor([&] {
            // Goes on past messages that `accept` turns down. This lets a test skip telemetry that
            // was sent before its command or fault took effect.
            for (int i = indexOf(msgId, from); i >= 0; i = indexOf(msgId, i + 1)) {
                const QJsonObject d = parse(frames[i]).value("data").toObject();
                if (!accept || accept(d)) {
                    found = d;
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    void send(const QJsonObject &o) { ws.sendTextMessage(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact))); }
    // The opening frame. Until it is sent, the link delivers nothing but ping answers; the first
    // message after it is the drone's identity.
    void start() { send({{"type", 90991122}}); }
    // Adds the target ids 1 and 1, the same pair the drone reports in its identity message. The
    // payload is taken by value, so the caller's object is not changed.
    void command(int type, QJsonObject payload)
    {
        payload.insert("TargetSystem", 1);
        payload.insert("TargetComponent", 1);
        send({{"type", type}, {"payload", payload}});
    }
};

// A relayed position frame at the given latitude (degrees * 1e7) and a heartbeat, as link frame texts.
QString positionFrame(int lat)
{
    const QJsonObject data{{"TimeBootMs", 1}, {"Lat", lat}, {"Lon", 1188000000}, {"Alt", 12000}, {"RelativeAlt", 0},
                           {"Vx", 0}, {"Vy", 0}, {"Vz", 0}, {"Hdg", 0}};
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"msgType", 1}, {"msgId", 33}, {"data", data}}).toJson(QJsonDocument::Compact));
}
// The replay test compares whole frame texts, so this string and the output of positionFrame must
// come back from the simulator character for character.
const QString kHeartbeatFrame = QStringLiteral(
    "{\"msgType\":1,\"msgId\":0,\"data\":{\"BaseMode\":25,\"CustomMode\":4,\"SystemStatus\":\"MAV_STATE_STANDBY\"}}");

// A short recording: three positions 300 ms apart, the last with a heartbeat.
QList<QString> shortFlight() { return {positionFrame(320000000), positionFrame(320000100), positionFrame(320000200), kHeartbeatFrame}; }
// One JSON object per line, with the time in "t" and the frame in "frame" as a string. The frame
// is therefore JSON text inside JSON, escaped by the writer, and a reader has to parse twice.
QByteArray shortFlightLines()
{
    // One time for each frame of shortFlight(), by index. A frame added there needs a time here,
    // or the loop below reads past the array.
    const qint64 times[] = {0, 300, 600, 600};
    QByteArray lines;
    const QList<QString> frames = shortFlight();
    for (int i = 0; i < frames.size(); ++i)
        lines += QJsonDocument(QJsonObject{{"t", times[i]}, {"frame", frames[i]}}).toJson(QJsonDocument::Compact) + '\n';
    return lines;
}
} // namespace

// The tests share one simulator process, so what one test changes is still there for the next. Qt
// Test runs the slots in the order of declaration, which is why the test that stops the simulator
// has to stay last.
class TstSimLink : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::SimProcess> m_sim;
    QNetworkAccessManager m_nam;
    // Empty until initTestCase has signed in, so the sign-in requests themselves go out with an
    // empty token.
    QString m_token;

    QJsonObject http(const QByteArray &verb, const QString &path, const QJsonObject &body = {})
    {
        return send(verb, path, QJsonDocument(body).toJson());
    }
    // Takes raw bytes, so tests can send JSON lines or broken bodies that http() could not
    // express. Without `sim` the request goes to the shared simulator; replayStartOption passes
    // its own process instead.
    QJsonObject send(const QByteArray &verb, const QString &path, const QByteArray &body, const testsupport::SimProcess *sim = nullptr)
    {
        return testsupport::simRequest(m_nam, (sim ? sim : m_sim.get())->baseUrl(), verb, path, body, kWaitMs, m_token);
    }
    // Built on the simulator's base URL, keeping its path and appending to it. Drone and token
    // travel in the query, so a refusal can be provoked by changing either.
    QUrl linkUrl(const QString &sn, const QString &token) const
    {
        QUrl url = m_sim->baseUrl();
        url.setScheme("ws");
        url.setPath(url.path() + "/data/ws");
        url.setQuery("droneSn=" + sn + "&token=" + token);
        return url;
    }
    // Returns an opened link that has already sent its opening frame, or null when the handshake
    // fails, so callers check the pointer first. The caller owns it, and the link goes away with
    // it.
    std::unique_ptr<Watcher> started(const QString &sn = kOwnDrone)
    {
        auto w = std::make_unique<Watcher>();
        if (!w->open(linkUrl(sn, m_token)))
            return nullptr;
        w->start();
        return w;
    }
    // A failed QCOMPARE marks the running test as failed but returns from this helper only; the
    // calling test goes on with its next line.
    void setFaults(const QString &sn, const QJsonObject &faults)
    {
        QCOMPARE(http("PUT", "/sim/drones/" + sn + "/faults", faults).value("ok").toBool(), true);
    }

private slots:
    // Runs once before the tests. If a check fails here, Qt Test skips the test functions, so they
    // can count on a running simulator and a token.
    void initTestCase()
    {
        m_sim = std::make_unique<testsupport::SimProcess>();
        QVERIFY2(m_sim->ok(), qPrintable(m_sim->error()));
        // Sign in as the demo teacher the way the station does: a scene, then the password.
        const QString scene = http("GET", "/api/user/wechat/mini/qrcode").value("data").toObject().value("sceneId").toString();
        QVERIFY(!scene.isEmpty());
        m_token = http("POST", "/api/user/user/token",
                       {{"phone", "13857120001"}, {"password", "pelmora2024"}, {"sceneId", scene}})
                      .value("data").toObject().value("token").toString();
        QVERIFY(!m_token.isEmpty());
    }
    // Runs after each test and each data row. Faults live in the simulator rather than in the
    // link, so they would otherwise reach the next test.
    void cleanup()
    {
        // After the shutdown test there is no server left to ask, and the requests below could not
        // be answered.
        if (m_sim->process().state() != QProcess::Running)
            return;
        for (const QString &sn : {kOwnDrone, kOtherOwnDrone})
            http("DELETE", "/sim/drones/" + sn + "/faults");
    }

    // The first row differs from normal use in its token alone, the others in the drone alone, so
    // each row has a single ground for refusal.
    void refusals_data()
    {
        QTest::addColumn<QString>("sn");
        QTest::addColumn<bool>("validToken");
        QTest::newRow("wrong token") << kOwnDrone << false;
        QTest::newRow("stranger's drone") << "PLM24A0004" << true;
        QTest::newRow("offline drone") << "PLM24A0003" << true;
        QTest::newRow("unknown drone") << "NOSUCHDRONE" << true;
    }
    void refusals()
    {
        QFETCH(QString, sn);
        QFETCH(bool, validToken);
        Watcher w;
        QSignalSpy gone(&w.ws, &QWebSocket::disconnected);
        w.ws.open(linkUrl(sn, validToken ? m_token : QStringLiteral("not.a.token")));
        QVERIFY(gone.wait(kWaitMs));
        // 1008 is the WebSocket code for a policy violation. It sets these refusals apart from the
        // 1001 used by the refuseForMs fault and at shutdown.
        QCOMPARE(int(w.ws.closeCode()), 1008);
        QVERIFY(!w.ws.closeReason().isEmpty());
    }

    void nothingBeforeTheOpeningFrameThenIdentityFirst()
    {
        Watcher quiet;
        QVERIFY(quiet.open(linkUrl(kOwnDrone, m_token)));
        auto busy = started();
        QVERIFY(busy);
        // Twenty frames on a second link to the same drone show that telemetry was flowing while
        // the unopened link stayed quiet.
        QVERIFY(busy->waitFor([&] { return busy->frames.size() >= 20; }));
        // The unopened link got nothing but the answer to its ping.
        quiet.ws.sendTextMessage("ping");
        QVERIFY(quiet.waitFor([&] { return !quiet.frames.isEmpty(); }));
        // Compares the complete list, so a single telemetry frame before the ping answer would
        // fail it.
        QCOMPARE(quiet.frames, QStringList{"ping"});
        QCOMPARE(Watcher::parse(busy->frames.first()).value("msgId").toInt(), 90991123);
        const QJsonObject id = Watcher::parse(busy->frames.first()).value("data").toObject();
        QCOMPARE(id.value("system_id").toInt(), 1);
        QCOMPARE(id.value("component_id").toInt(), 1);
        quiet.start();
        QVERIFY(quiet.waitFor([&] { return quiet.frames.size() >= 2; }));
        // Index 0 still holds the ping answer, so the identity must be the very next frame, at
        // index 1.
        QCOMPARE(Watcher::parse(quiet.frames.at(1)).value("msgId").toInt(), 90991123);
    }

    void everyPingIsAnswered()
    {
        auto w = started();
        QVERIFY(w);
        for (int i = 0; i < 3; ++i) {
            // Earlier answers stay in the list. Counting before each ping makes sure that a new
            // one has to arrive.
            const int before = int(w->frames.count("ping"));
            w->ws.sendTextMessage("ping");
            QVERIFY(w->waitFor([&] { return w->frames.count("ping") > before; }, 1000));
        }
    }

    void fieldNamesOfEveryMessageKind()
    {
        auto w = started();
        QVERIFY(w);
        // Message ids with the keys that must be present. Further keys are allowed, and values are
        // checked only for the few messages picked out further down.
        const std::map<int, QStringList> kinds{
            {0, {"CustomMode", "SystemStatus"}},
            {1, {"VoltageBattery", "CurrentBattery", "BatteryRemaining", "ErrorsCount1", "ErrorsCount2", "ErrorsCount3"}},
            {2, {"TimeUnixUsec", "TimeBootMs"}},
            {30, {"Yaw", "Pitch", "Roll", "Yawspeed"}},
            {33, {"Lon", "Lat", "Alt", "RelativeAlt", "Vx", "Vy", "Vz"}},
            {36, {"Servo1Raw", "Servo8Raw"}},
            {65, {"Chan1Raw", "Chan16Raw"}},
            {74, {"Throttle"}},
            {124, {"FixType", "SatellitesVisible"}},
            {242, {"Latitude", "Longitude"}},
        };
        // Waits until each kind has been seen at least once, so that indexOf in the loop below
        // can't return -1.
        QVERIFY(w->waitFor([&] {
            return std::all_of(kinds.begin(), kinds.end(), [&](const auto &k) { return w->indexOf(k.first) >= 0; });
        }));
        for (const auto &[msgId, keys] : kinds) {
            const QJsonObject d = Watcher::parse(w->frames.at(w->indexOf(msgId))).value("data").toObject();
            for (const QString &k : keys)
                QVERIFY2(d.contains(k), qPrintable(QStringLiteral("%1.%2").arg(msgId).arg(k)));
        }
        const QJsonObject heartbeat = w->next(0, 0);
        QVERIFY(heartbeat.value("SystemStatus").toString().startsWith("MAV_STATE_"));
        QVERIFY(heartbeat.value("CustomMode").isDouble());
        QVERIFY(w->next(124, 0).value("FixType").toString().startsWith("GPS_FIX_TYPE_"));
        // Home: the longitude travels in "Latitude", the latitude in "Longitude".
        const QJsonObject home = w->next(242, 0);
        const QJsonObject pos = w->next(33, 0);
        // Both values are degrees times 1e7, so 1e4 allows 0.001 degrees, roughly 100 m. Longitude
        // and latitude here lie tens of degrees apart, so a message with the two in their usual
        // places would fail.
        QVERIFY(std::abs(home.value("Latitude").toDouble() - pos.value("Lon").toDouble()) < 1e4);
        QVERIFY(std::abs(home.value("Longitude").toDouble() - pos.value("Lat").toDouble()) < 1e4);
    }

    void paramReadWriteAndClamp()
    {
        auto w = started();
        QVERIFY(w);
        int from = int(w->frames.size());
        // The parameter is asked for by name, with -1 as index. The answer is message 22, and the
        // filter passes over answers about other parameters.
        w->command(20, {{"ParamId", "MC_RP_ANG_KP"}, {"ParamIndex", -1}});
        QJsonObject v = w->next(22, from, [](const QJsonObject &d) { return d.value("ParamId") == "MC_RP_ANG_KP"; });
        QCOMPARE(v.value("ParamType").toString(), QStringLiteral("MAV_PARAM_TYPE_UINT16"));
        // Pairs of written and read-back value: 500 is within the range and returns unchanged,
        // while 1000 comes back as the upper limit, 800.
        for (auto [written, read] : {std::pair{500.0, 500.0}, std::pair{1000.0, 800.0}}) {
            // Taken anew for each write. With the old index, the answer to the previous request
            // would be accepted at once.
            from = int(w->frames.size());
            w->command(23, {{"ParamId", "MC_RP_ANG_KP"}, {"ParamValue", written}, {"ParamType", 3}});
            v = w->next(22, from, [](const QJsonObject &d) { return d.value("ParamId") == "MC_RP_ANG_KP"; });
            QCOMPARE(v.value("ParamValue").toDouble(), read);
        }
    }

    void motorTestRaisesServo()
    {
        auto w = started(kOtherOwnDrone);
        QVERIFY(w);
        const int from = int(w->frames.size());
        // Motor 3 at 20 percent: Servo3Raw must rise from 1000 to 1200, since 20 percent of the
        // 1000 wide range is 200. Servo2Raw in the same message must still read 1000, so the test
        // reaches one motor alone.
        w->command(76, {{"Command", 209}, {"Confirmation", 0}, {"Param1", 3}, {"Param2", 0}, {"Param3", 20}, {"Param4", 3}, {"Param5", 1}});
        QCOMPARE(w->next(36, from, [](const QJsonObject &d) { return d.value("Servo3Raw").toInt() == 1200; })
                     .value("Servo2Raw").toInt(), 1000);
    }

    void compassStagesThenDone()
    {
        auto w = started(kOtherOwnDrone);
        QVERIFY(w);
        const int from = int(w->frames.size());
        w->command(76, {{"Command", 241}, {"Confirmation", 0}, {"Param2", 1}});
        QStringList stages;
        QVERIFY(w->waitFor([&] {
            // The predicate runs again whenever a frame arrives and rebuilds the list from the
            // start, so leftovers of the last run have to go.
            stages.clear();
            for (int i = w->indexOf(53000, from); i >= 0; i = w->indexOf(53000, i + 1)) {
                const QString s = Watcher::parse(w->frames[i]).value("data").toObject().value("MagCalibStage").toString();
                // A stage is reported many times while it lasts. Keeping changes only turns XY,
                // XY, XZ, XZ, DONE into XY, XZ, DONE, and a return to an earlier stage would still
                // show up.
                if (stages.isEmpty() || stages.last() != s)
                    stages << s;
            }
            return stages.contains("VK_MAGCALIB_DONE");
        }, 15000));
        QCOMPARE(stages, (QStringList{"VK_MAGCALIB_XY", "VK_MAGCALIB_XZ", "VK_MAGCALIB_DONE"}));
    }

    void badCommandsAreIgnoredAndCounted()
    {
        auto w = started();
        QVERIFY(w);
        // The counter belongs to the whole simulator and may already be above zero, so the test
        // compares the difference.
        const int before = http("GET", "/sim/link").value("ignoredCommands").toInt();
        // Five different reasons to be ignored: no JSON, not an object, a type that isn't a
        // number, a foreign target system, and a parameter name that isn't a string.
        for (const char *bad : {"hello", "[]", R"({"type":"x"})", R"({"type":21,"payload":{"TargetSystem":9}})",
                                R"({"type":23,"payload":{"TargetSystem":1,"ParamId":5}})"})
            w->ws.sendTextMessage(QString::fromLatin1(bad));
        // Messages on one socket arrive in order, so the answer to this ping shows that the five
        // before it have been dealt with and the counter can be read.
        w->ws.sendTextMessage("ping");
        QVERIFY(w->waitFor([&] { return w->frames.contains("ping"); }));
        QCOMPARE(http("GET", "/sim/link").value("ignoredCommands").toInt(), before + 5);
    }

    // One fault mode of each kind.
    void silentWithoutPingAnswers()
    {
        auto w = started();
        QVERIFY(w);
        // Makes sure that telemetry was running, so the silence that follows is the work of the
        // fault.
        QVERIFY(w->waitFor([&] { return w->indexOf(33) >= 0; }));
        setFaults(kOwnDrone, {{"silent", true}, {"ignorePing", true}});
        // Answers to commands still come; between them nothing else arrives, not even a ping answer.
        w->command(20, {{"ParamId", "AIRFRAME"}, {"ParamIndex", -1}});
        // This answer also acts as a marker: telemetry sent before the fault took hold arrives
        // ahead of it and is not counted below.
        QVERIFY(w->next(22, int(w->frames.size())).contains("ParamId"));
        const int from = int(w->frames.size());
        w->ws.sendTextMessage("ping");
        w->command(20, {{"ParamId", "TILT_ANG_MAX"}, {"ParamIndex", -1}});
        QVERIFY(w->waitFor([&] { return w->indexOf(22, from) >= 0; }));
        // Exactly the one parameter answer. The ping went out before the command, so an answer to
        // it would already be in the list and make it two.
        QCOMPARE(w->frames.mid(from).size(), 1);
    }

    void closeAfterGivenTime()
    {
        auto w = started();
        QVERIFY(w);
        QSignalSpy gone(&w->ws, &QWebSocket::disconnected);
        // Codes from 4000 to 4999 are left to applications, so 4001 can't be mistaken for one the
        // WebSocket library produced by itself.
        setFaults(kOwnDrone, {{"closeAfterMs", 200}, {"closeCode", 4001}});
        QVERIFY(gone.wait(kWaitMs));
        QCOMPARE(int(w->ws.closeCode()), 4001);
    }

    void refuseNewConnections()
    {
        // Set before connecting, as it concerns new links. It would last a minute, well into the
        // following tests, if cleanup() did not remove it.
        setFaults(kOwnDrone, {{"refuseForMs", 60000}});
        Watcher w;
        QSignalSpy gone(&w.ws, &QWebSocket::disconnected);
        w.ws.open(linkUrl(kOwnDrone, m_token));
        QVERIFY(gone.wait(kWaitMs));
        QCOMPARE(int(w.ws.closeCode()), 1001);
    }

    void malformedFrames_data()
    {
        QTest::addColumn<QString>("kind");
        // The names serve both as row labels and as the value sent to the simulator.
        for (const char *k : {"not-json", "not-object", "wrong-types", "huge-numbers", "non-finite", "deep-nesting"})
            QTest::newRow(k) << k;
    }
    void malformedFrames()
    {
        QFETCH(QString, kind);
        auto w = started();
        QVERIFY(w);
        setFaults(kOwnDrone, {{"malformed", kind}});
        QVERIFY(w->waitFor([&] {
            // An ordinary frame is an object with a numeric msgType, object data and a moderate
            // Lat, so none of the conditions holds for it. A "ping" is no JSON object either and
            // is therefore left out by name.
            return std::any_of(w->frames.begin(), w->frames.end(), [](const QString &f) {
                const QJsonDocument d = QJsonDocument::fromJson(f.toUtf8());
                return f != "ping" && (!d.isObject() || !d.object().value("msgType").isDouble()
                                       || d.object().value("data").isArray()
                                       || std::abs(d.object().value("data").toObject().value("Lat").toDouble()) > 1e100);
            });
        }));
    }

    void duplicatedFrames()
    {
        auto w = started();
        QVERIFY(w);
        setFaults(kOwnDrone, {{"duplicate", true}});
        const int from = int(w->frames.size());
        QVERIFY(w->waitFor([&] {
            // Starts at from + 1 so that both frames of the pair arrived after the fault was set.
            // Pings are left out because two equal answers in a row prove nothing.
            for (int i = from + 1; i < w->frames.size(); ++i)
                if (w->frames[i] == w->frames[i - 1] && w->frames[i] != "ping")
                    return true;
            return false;
        }));
    }

    void delayedFrames()
    {
        auto w = started();
        QVERIFY(w);
        // Silent mode keeps telemetry out of the way, and the ping answer shows the delay: an
        // answer is still given, but late.
        setFaults(kOwnDrone, {{"delayMs", 1500}, {"silent", true}});
        const int from = int(w->frames.size());
        QElapsedTimer t;
        t.start();
        w->ws.sendTextMessage("ping");
        QVERIFY(w->waitFor([&] { return w->frames.mid(from).contains("ping"); }));
        // Leaves 100 ms of tolerance below the 1500 ms asked for, so that timer rounding doesn't
        // fail the test.
        QVERIFY(t.elapsed() >= 1400);
    }

    void faultWordsInSysStatus()
    {
        auto w = started();
        QVERIFY(w);
        setFaults(kOwnDrone, {{"errorsCount1", 4}, {"errorsCount3", 16}});
        // The filter skips status messages from before the fault. The other two words are then
        // read from the same message, and the one that was not set must be 0.
        const QJsonObject s = w->next(1, int(w->frames.size()), [](const QJsonObject &d) { return d.value("ErrorsCount1").toInt() == 4; });
        QCOMPARE(s.value("ErrorsCount3").toInt(), 16);
        QCOMPARE(s.value("ErrorsCount2").toInt(), 0);
    }

    void faultForTheNextConnectionOnly()
    {
        // Must come before started(), because the fault is kept for the link that opens next.
        QCOMPARE(http("PUT", "/sim/drones/" + kOwnDrone + "/faults/next-connection", {{"duplicate", true}}).value("ok").toBool(), true);
        auto w = started();
        QVERIFY(w);
        QVERIFY(w->waitFor([&] {
            // Starts at the beginning of the list: the fault applies to this link from its
            // opening, not from a later moment.
            for (int i = 1; i < w->frames.size(); ++i)
                if (w->frames[i] == w->frames[i - 1] && w->frames[i] != "ping")
                    return true;
            return false;
        }));
        // The drone's standing faults must not show the setting, otherwise links opened later
        // would inherit it.
        QCOMPARE(http("GET", "/sim/drones/" + kOwnDrone).value("faults").toObject().value("duplicate").toBool(), false);
    }

    void sticksFlyTheDrone()
    {
        auto w = started(kOtherOwnDrone);
        QVERIFY(w);
        QCOMPARE(http("PUT", "/sim/drones/" + kOtherOwnDrone + "/sticks", {{"throttle", 0.6}}).value("ok").toBool(), true);
        const int from = int(w->frames.size());
        QVERIFY(w->next(65, from, [](const QJsonObject &d) { return d.value("Chan3Raw").toInt() > 1700; }).contains("Chan1Raw"));
        // RelativeAlt is in millimetres, so this waits until the drone has climbed more than half
        // a metre. The stick has to show in the channel message and in the flight itself.
        QVERIFY(w->next(33, from, [](const QJsonObject &d) { return d.value("RelativeAlt").toInt() > 500; }).contains("Lat"));
        // Puts the drone back on the ground, as the tests that follow use the same one.
        http("PUT", "/sim/drones/" + kOtherOwnDrone + "/flight", {{"flight", "ground"}});
    }

    void returnTripRecordStartsTheJudging()
    {
        auto w = started(kOtherOwnDrone);
        QVERIFY(w);
        const QJsonObject home = w->next(242, 0);
        // Longitude is read from "Latitude" and the other way round, since the home message
        // carries the two swapped.
        const double lng = home.value("Latitude").toDouble() / 1e7, lat = home.value("Longitude").toDouble() / 1e7;
        // Home and the point of loss are the same place at height 0, so the return is complete as
        // soon as judging starts and the test needn't wait for a flight.
        const QJsonObject created = http("POST", "/api/train/v1/returnTrips",
                                         {{"droneId", 2}, {"homeLng", lng}, {"homeLat", lat}, {"lostLng", lng},
                                          {"lostLat", lat}, {"lostHeight", 0}, {"trainType", 2}, {"teacherId", 1}});
        QCOMPARE(created.value("code").toInt(), 200);
        // The drone is already home: start, countdown, reappearance and pass.
        QStringList keys;
        QVERIFY(w->waitFor([&] {
            keys.clear();
            for (const QString &f : w->frames)
                if (Watcher::parse(f).value("msgType").toInt() == 2)
                    keys << Watcher::parse(f).value("data").toString();
            return keys.contains("exam_pass_hints");
        }));
        QCOMPARE(keys, (QStringList{"return_start_hints", "exam_pass_hints"}));
        // Checked without further waiting, so the countdown and the reappearance must have arrived
        // before the pass prompt that ended the wait above.
        bool countdown = false, reappear = false;
        for (const QString &f : w->frames) {
            const QJsonObject m = Watcher::parse(f);
            countdown |= m.value("msgType").toInt() == 4 && m.value("data").toObject().value("timeTicker").toInt() == 60000;
            reappear |= m.value("msgType").toInt() == 6 && m.value("data").toObject().value("point").toObject().contains("lng");
        }
        QVERIFY(countdown && reappear);
        // The result must also reach the stored record, not just the link. The new trip is
        // expected first on the first page.
        const QJsonArray records = http("GET", "/api/train/v1/returnTrips?pageNum=1&pageSize=10").value("data").toObject().value("records").toArray();
        QVERIFY(!records.isEmpty());
        QCOMPARE(records.first().toObject().value("isPass").toBool(), true);
    }

    void recordAndFlightsSubcommands()
    {
        QProcess list;
        // PELMORA_SIM has to name the simulator's executable. Without it the process doesn't start
        // and the wait below fails.
        list.start(qEnvironmentVariable("PELMORA_SIM"), {"flights"});
        QVERIFY(list.waitForFinished(20000));
        const QString names = QString::fromUtf8(list.readAllStandardOutput());
        for (const char *n : {"ground", "hover", "exam", "exam-spin-fast", "emergency-return", "manual"})
            QVERIFY2(names.contains(QLatin1String(n)), n);

        QTemporaryDir dir;
        const QString out = dir.filePath("exam.jsonl");
        QProcess rec;
        rec.start(qEnvironmentVariable("PELMORA_SIM"), {"record", "--flight", "exam", "--field", "1", "--out", out});
        QVERIFY(rec.waitForFinished(60000));
        QCOMPARE(rec.exitCode(), 0);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QVERIFY(lines.size() > 1000);
        const QJsonObject first = QJsonDocument::fromJson(lines.first()).object();
        QCOMPARE(first.value("t").toInt(), 0);
        // "frame" holds text, so it is parsed a second time to reach the message inside.
        QCOMPARE(Watcher::parse(first.value("frame").toString()).value("msgId").toInt(), 90991123);

        QProcess bad;
        // The exam can't be flown without a field, so leaving out --field must end in a non-zero
        // exit code.
        bad.start(qEnvironmentVariable("PELMORA_SIM"), {"record", "--flight", "exam", "--out", out});
        QVERIFY(bad.waitForFinished(20000));
        QVERIFY(bad.exitCode() != 0);
    }

    void restFaultModesShapeTheAnswers()
    {
        // Uses the network manager directly because the tests below need the status, the content
        // type and the error, which http() doesn't hand back.
        auto get = [this](int timeoutMs) {
            QNetworkRequest req(QUrl(m_sim->baseUrl().toString() + "/user/licenseGrades"));
            req.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
            req.setTransferTimeout(timeoutMs);
            QNetworkReply *reply = m_nam.get(req);
            QSignalSpy done(reply, &QNetworkReply::finished);
            done.wait(kWaitMs);
            // Deletion waits for the event loop, so the reply can still be read in the return
            // statement.
            reply->deleteLater();
            return std::make_tuple(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                                   reply->rawHeader("Content-Type"), reply->error());
        };
        const auto setMode = [this](const QJsonObject &mode) {
            QCOMPARE(http("PUT", "/sim/rest-faults", mode).value("ok").toBool(), true);
        };
        setMode({{"kind", "html"}});
        auto [status, type, error] = get(5000);
        QVERIFY(status >= 500);
        QVERIFY(type.startsWith("text/html"));
        setMode({{"kind", "unauthorized"}});
        QCOMPARE(std::get<0>(get(5000)), 401);
        // A late answer: a client waiting less than the delay times out, and the server lives on.
        setMode({{"kind", "slow"}, {"delayMs", 3000}});
        // Qt reports an expired transfer timeout as a cancelled operation. The client gives up
        // after 300 ms, long before the 3000 ms answer.
        QCOMPARE(std::get<2>(get(300)), QNetworkReply::OperationCanceledError);
        // Switches the REST fault off. cleanup() resets drone faults only, so a mode left on would
        // spoil the requests of later tests.
        setMode({{"kind", ""}});
        QCOMPARE(std::get<0>(get(5000)), 200);
    }

    void severalWatchersAndAFlightChosenAtRunTime()
    {
        auto a = started(kOtherOwnDrone);
        auto b = started(kOtherOwnDrone);
        QVERIFY(a && b);
        QCOMPARE(http("PUT", "/sim/drones/" + kOtherOwnDrone + "/flight", {{"flight", "hover"}}).value("ok").toBool(), true);
        // Both links belong to one drone, so each must see the flight that was chosen through the
        // control interface.
        for (Watcher *w : {a.get(), b.get()})
            QCOMPARE(w->next(0, 0, [](const QJsonObject &d) { return d.value("SystemStatus") == "MAV_STATE_ACTIVE"; })
                         .value("CustomMode").toInt(), 4);
        QCOMPARE(http("PUT", "/sim/drones/" + kOtherOwnDrone + "/flight", {{"flight", "nope"}}).value("code").toInt(), 400);
    }

    // The recorded frames in order, then only the last position and heartbeat again; another flight ends it.
    void replayThroughTheControlInterface()
    {
        auto w = started(kOtherOwnDrone);
        QVERIFY(w);
        const QString path = "/sim/drones/" + kOtherOwnDrone + "/replay";
        QCOMPARE(send("PUT", path, shortFlightLines()).value("ok").toBool(), true);
        QCOMPARE(http("GET", "/sim/drones/" + kOtherOwnDrone).value("flight").toString(), QStringLiteral("replay"));
        const QList<QString> flight = shortFlight();
        qsizetype first = -1;
        QVERIFY(w->waitFor([&] {
            first = w->frames.indexOf(flight.first());
            // One copy of the last position belongs to the recording itself, so four mean that the
            // repetition at the end has happened at least three times.
            return first >= 0 && w->frames.count(flight[2]) >= 4;
        }));
        // Compares a contiguous stretch: a frame of live telemetry between the recorded ones would
        // fail as well as a wrong order.
        QCOMPARE(w->frames.mid(first, flight.size()), flight);
        for (const QString &f : w->frames.mid(first + flight.size()))
            QVERIFY2(f == flight[2] || f == kHeartbeatFrame, qPrintable(f));
        QCOMPARE(http("PUT", "/sim/drones/" + kOtherOwnDrone + "/flight", {{"flight", "ground"}}).value("ok").toBool(), true);
        const int from = int(w->frames.size());
        // Positions of the replay may still be on their way, so they are passed over until one
        // with another latitude shows that the drone's own telemetry is back.
        QVERIFY(w->next(33, from, [](const QJsonObject &d) { return d.value("Lat").toInt() != 320000200; }).contains("Lon"));
    }

    void badReplaysAreRefused_data()
    {
        QTest::addColumn<QString>("target"); // drone and query
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("msg");
        QTest::addColumn<int>("code");
        const QByteArray good = shortFlightLines();
        QTest::newRow("not JSON lines") << kOwnDrone << QByteArray("{\"t\":0,\"frame\":\"x\"}\nnope") << "line 2: not a JSON object" << 400;
        QTest::newRow("empty") << kOwnDrone << QByteArray() << "no frames" << 400;
        // Valid JSON but not a recording: the object has no "t", so it is refused as a line rather
        // than as unreadable text.
        QTest::newRow("a JSON object") << kOwnDrone << QByteArray("{\"frames\": []}") << "line 1: \"t\"" << 400;
        QTest::newRow("speed zero") << kOwnDrone + "?speed=0" << good << "speed" << 400;
        QTest::newRow("speed a word") << kOwnDrone + "?speed=fast" << good << "speed" << 400;
        QTest::newRow("unknown drone") << QStringLiteral("NOPE0001") << good << "unknown drone" << 404;
    }
    void badReplaysAreRefused()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, body);
        QFETCH(QString, msg);
        QFETCH(int, code);
        // Splits the target at the question mark: the part before it is the drone, the rest the
        // query, as in "speed=0". Rows without a query leave an empty one.
        const QJsonObject answer = send("PUT", "/sim/drones/" + target.section('?', 0, 0) + "/replay?" + target.section('?', 1), body);
        QCOMPARE(answer.value("code").toInt(), code);
        QVERIFY2(answer.value("msg").toString().contains(msg), qPrintable(answer.value("msg").toString()));
        // A refused upload must leave the flight as it was. The check looks at kOwnDrone in the
        // unknown-drone row too.
        QCOMPARE(http("GET", "/sim/drones/" + kOwnDrone).value("flight").toString() == QLatin1String("replay"), false);
    }

    void placeADrone()
    {
        auto w = started(kOtherOwnDrone);
        QVERIFY(w);
        QCOMPARE(http("PUT", "/sim/drones/" + kOtherOwnDrone + "/flight", {{"flight", "hover"}}).value("ok").toBool(), true);
        // The drone must really be in the air first, or the checks for ground, disarmed and height
        // 0 would prove nothing about placing it.
        QVERIFY(!w->next(33, int(w->frames.size()), [](const QJsonObject &d) { return d.value("RelativeAlt").toInt() > 500; }).isEmpty());
        const double lng = 118.8471234, lat = 32.0771234;
        QCOMPARE(http("PUT", "/sim/drones/" + kOtherOwnDrone + "/position", {{"lng", lng}, {"lat", lat}}).value("ok").toBool(), true);
        const QJsonObject state = http("GET", "/sim/drones/" + kOtherOwnDrone);
        QCOMPARE(state.value("flight").toString(), QStringLiteral("ground"));
        QCOMPARE(state.value("armed").toBool(), false);
        QCOMPARE(state.value("relativeAlt").toDouble(), 0.0);
        QVERIFY(qAbs(state.value("lat").toDouble() - lat) < 1e-9 && qAbs(state.value("lon").toDouble() - lng) < 1e-9);
        const QJsonObject position = w->next(33, int(w->frames.size()));
        // The position in the link's units: 32.0771234 degrees times 1e7 is 320771234. It is read
        // from a message that arrives after the change was confirmed.
        QCOMPARE(position.value("Lat").toInt(), 320771234);
        QCOMPARE(position.value("Lon").toInt(), 1188471234);
    }

    // Each body lacks a usable pair of numbers: a wrong type, a value outside 180 or 90 degrees, a
    // missing key, or something other than an object.
    void badPositionsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("a string") << QByteArray("{\"lng\":\"118.8\",\"lat\":32}");
        QTest::newRow("lng beyond 180") << QByteArray("{\"lng\":180.5,\"lat\":32}");
        QTest::newRow("lat below -90") << QByteArray("{\"lng\":118,\"lat\":-90.5}");
        QTest::newRow("lng missing") << QByteArray("{\"lat\":32}");
        QTest::newRow("an array") << QByteArray("[118, 32]");
        QTest::newRow("not JSON") << QByteArray("118,32");
    }
    void badPositionsAreRefused()
    {
        QFETCH(QByteArray, body);
        const QJsonObject before = http("GET", "/sim/drones/" + kOwnDrone);
        const QJsonObject answer = send("PUT", "/sim/drones/" + kOwnDrone + "/position", body);
        QCOMPARE(answer.value("code").toInt(), 400);
        // The message has to mention lng in each row, also when lat is the value at fault.
        QVERIFY(answer.value("msg").toString().contains("lng"));
        // Exact equality works because this drone stays on the ground during the tests, so its
        // latitude can change only if the bad request was obeyed.
        QCOMPARE(http("GET", "/sim/drones/" + kOwnDrone).value("lat"), before.value("lat"));
    }

    void replayStartOption()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("flight.jsonl"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(shortFlightLines()) > 0);
        // Closing writes out what is still buffered, so the simulator started next reads the
        // complete recording.
        file.close();
        // A simulator of its own, as the option is read at start-up. It is separate from the
        // shared one and ends with this test.
        testsupport::SimProcess sim({"--replay", kOtherOwnDrone + "=" + file.fileName()});
        QVERIFY2(sim.ok(), qPrintable(sim.error()));
        QCOMPARE(send("GET", "/sim/drones/" + kOtherOwnDrone, {}, &sim).value("flight").toString(), QStringLiteral("replay"));
        // The option names one drone, so the other must start in its usual state.
        QCOMPARE(send("GET", "/sim/drones/" + kOwnDrone, {}, &sim).value("flight").toString(), QStringLiteral("ground"));
    }

    void badReplayStartOptionsExit_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("error");
        // BAD and GOOD stand for file paths that are not known yet: the directory is created in
        // the test itself, which then replaces them.
        QTest::newRow("bad line") << kOwnDrone + "=BAD" << "line 2: not a JSON object";
        QTest::newRow("missing file") << kOwnDrone + "=/nonexistent/flight.jsonl" << "cannot read";
        QTest::newRow("no drone") << QStringLiteral("flight.jsonl") << "SN=FILE";
        QTest::newRow("unknown drone") << QStringLiteral("NOPE0001=GOOD") << "unknown drone";
    }
    void badReplayStartOptionsExit()
    {
        QFETCH(QString, option);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QFile bad(dir.filePath("bad.jsonl")), good(dir.filePath("good.jsonl"));
        QVERIFY(bad.open(QIODevice::WriteOnly) && bad.write("{\"t\":0,\"frame\":\"x\"}\n{\"t\":1,\"frame\"\n") > 0);
        QVERIFY(good.open(QIODevice::WriteOnly) && good.write(shortFlightLines()) > 0);
        bad.close();
        good.close();
        option.replace("=BAD", "=" + bad.fileName()).replace("=GOOD", "=" + good.fileName());
        QProcess p;
        // Runs the program directly because it is expected to exit. SimProcess is meant for a
        // simulator that comes up and serves.
        p.start(qEnvironmentVariable("PELMORA_SIM"), {"--port", "0", "--data", dir.filePath("data"), "--replay", option});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 2);
        const QString errors = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(errors.contains(error) && errors.contains("--replay"), qPrintable(errors));
        // Nothing may appear on standard output: whoever reads it must not take a failed start for
        // a successful one.
        QVERIFY(p.readAllStandardOutput().isEmpty());
    }

    // Last: stops the simulator. Watchers still connected hear 1001 going away, not a bare cut.
    void shutdownSaysGoingAway()
    {
        auto w = started();
        QVERIFY(w);
        // Waits for a frame first, so the link is known to be open and served when the simulator
        // is stopped.
        QVERIFY(w->waitFor([&] { return !w->frames.isEmpty(); }));
        QSignalSpy gone(&w->ws, &QWebSocket::disconnected);
        m_sim->stop();
        // The signal may already have come while stop() was running. wait() reacts to new signals
        // only, so the count is looked at first.
        QVERIFY(gone.count() > 0 || gone.wait(kWaitMs));
        QCOMPARE(int(w->ws.closeCode()), 1001);
    }
};

// Runs without a GUI, so no display is needed. The .moc include has to follow because the class
// with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TstSimLink)
#include "tst_simlink.moc"
