// A live exam over a real socket: pelmora-sim replays a recorded exam flight to the station's drone
// link, the station judges it with its ExamSession, and the stages, prompts and verdict must be those
// pelmora-judge prints for the same recording. The station's clock moves to each recorded frame's
// time as the frame arrives (as the judge's does), so the replay runs faster than recorded without
// changing the judgement. The station also keeps the exam: its record's timeline is what the judge
// prints for the record's exported files. Binaries from CTest: PELMORA_SIM, PELMORA_JUDGE.
#include "support/SimProcess.h"
#include "support/SimRequest.h"

#include "app/ManualClock.h"
#include "geo/Gcj02.h"
#include "geo/Sphere.h"
#include "link/DroneLinkStore.h"
#include "link/WebSocketLinkSocket.h"
#include "practical/ExamProgress.h"
#include "practical/ExamSession.h"
#include "practical/ExamTrack.h"
#include "practical/FieldLayer.h"
#include "practical/FlightJudge.h"
#include "practical/records/ExamRecordDb.h"
#include "practical/records/ExamRecordExport.h"
#include "practical/records/ExamRecorder.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace pelmora;

namespace {
constexpr int kWaitMs = 15000;
constexpr int kReplayWaitMs = 60000;
const QString kDrone = QStringLiteral("PLM24A0001");

// Field 1 of the simulator's demo school: circle 2 due east of circle 1, radius 6 m.
JudgeField demoField1()
{
    const geo::LngLat c1{118.84666, 32.07724};
    const geo::LngLat c2 = geo::destination(c1, 12.0 / 1000, 90);
    return JudgeField{c1.lng, c1.lat, c2.lng, c2.lat, 6, 2.0, 1.5};
}

QStringList run(const QString &program, const QStringList &args, int *exitCode)
{
    QProcess p;
    p.start(program, args);
    *exitCode = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A WebSocket link socket that, once it expects a recording, moves the clock to each recorded frame's
// time before the link reads it. Matching starts at the recording's first frame; other frames (the
// drone's own telemetry before, answers, the held last state after) leave the clock where it is.
class RecordedTimeSocket final : public LinkSocket {
    Q_OBJECT
public:
    explicit RecordedTimeSocket(ManualClock &clock) : m_clock(clock)
    {
        connect(&m_socket, &LinkSocket::opened, this, &LinkSocket::opened);
        connect(&m_socket, &LinkSocket::closed, this, &LinkSocket::closed);
        connect(&m_socket, &LinkSocket::textReceived, this, [this](const QString &text) {
            const bool recorded = m_next < m_frames.size() && m_frames.at(m_next).frame == text;
            if (recorded)
                m_clock.advanceTo(m_offset + m_frames.at(m_next).t);
            emit textReceived(text);
            if (recorded && ++m_next == m_frames.size())
                emit replayed();
        });
    }
    // A later recording goes on from the clock's time: its times are shifted past now.
    void expect(const QList<RecordedFrame> &frames)
    {
        m_frames = frames;
        m_next = 0;
        m_offset = !frames.isEmpty() && m_clock.now() >= frames.first().t ? m_clock.now() + 1000 - frames.first().t : 0;
    }
    void open(const QUrl &address) override { m_socket.open(address); }
    void close(int code) override { m_socket.close(code); }
    bool sendText(const QString &text) override { return m_socket.sendText(text); }
    Status status() const override { return m_socket.status(); }
    int closeCode() const override { return m_socket.closeCode(); }
    QString closeReason() const override { return m_socket.closeReason(); }

signals:
    // The recording's last frame has been read.
    void replayed();

private:
    ManualClock &m_clock;
    WebSocketLinkSocket m_socket;
    QList<RecordedFrame> m_frames;
    qsizetype m_next = 0;
    qint64 m_offset = 0;
};

// The station's side of a live exam: the drone link over a real WebSocket whose clock follows the
// recording, linked to the drone, and demo field 1 on the field layer with the exam progress.
struct LiveStation {
    ManualClock clock;
    RecordedTimeSocket *socket = nullptr;
    DroneLinkStore link{clock, [this] {
                            auto s = std::make_unique<RecordedTimeSocket>(clock);
                            socket = s.get();
                            return std::unique_ptr<LinkSocket>(std::move(s));
                        }};
    FieldLayer field;
    ExamProgress progress{clock, &field};

    LiveStation(const QUrl &base, const QString &token)
    {
        link.setServiceBaseUrl(base.toString());
        link.setTokenProvider([token] { return token; });
        const JudgeField jf = demoField1();
        field.setRadius(jf.radius);
        field.setHOffset(jf.hOffset);
        field.setMidHOffset(jf.midHOffset);
        field.setCenter1(geo::wgs84ToGcj02({jf.circle1Lng, jf.circle1Lat}));
        field.setCenter2(geo::wgs84ToGcj02({jf.circle2Lng, jf.circle2Lat}));
    }
    // Links the drone; true once its first header arrived.
    bool linked()
    {
        QSignalSpy header(&link, &DroneLinkStore::headerChanged);
        link.connect(kDrone);
        return header.wait(kWaitMs) && socket;
    }
};

// The lines of two reports that differ: same kinds and texts in the same order, times at most
// toleranceMs apart; empty when none do.
QString firstDifference(const QStringList &a, const QStringList &b, qint64 toleranceMs)
{
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString x = a.value(i), y = b.value(i);
        const bool timed = !x.startsWith(QLatin1String("verdict: "));
        if (x.section(QLatin1Char(' '), timed ? 1 : 0) != y.section(QLatin1Char(' '), timed ? 1 : 0)
            || (timed && std::abs(x.section(QLatin1Char(' '), 0, 0).toLongLong() - y.section(QLatin1Char(' '), 0, 0).toLongLong()) > toleranceMs))
            return QStringLiteral("line %1: \"%2\" vs \"%3\"").arg(i).arg(x, y);
    }
    return {};
}

// The usual time between two telemetry positions of a recording (the median gap).
qint64 telemetryPeriod(const QList<RecordedFrame> &frames)
{
    QList<qint64> gaps;
    qint64 last = -1;
    for (const RecordedFrame &f : frames) {
        if (QJsonDocument::fromJson(f.frame.toUtf8()).object().value("msgId").toInt() != 33)
            continue;
        if (last >= 0)
            gaps << f.t - last;
        last = f.t;
    }
    std::sort(gaps.begin(), gaps.end());
    return gaps.isEmpty() ? 0 : gaps.at(gaps.size() / 2);
}

// The judge's report without times: "stage X", "prompt Y", "verdict: Z".
QStringList withoutTimes(const QStringList &report)
{
    QStringList out;
    for (const QString &line : report)
        out << (line.startsWith(QLatin1String("verdict: ")) ? line : line.section(QLatin1Char(' '), 1));
    return out;
}
} // namespace

class TstExamLive : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::SimProcess> m_sim;
    QNetworkAccessManager m_nam;
    QTemporaryDir m_dir;
    QString m_token;

    QJsonObject http(const QByteArray &verb, const QString &path, const QByteArray &body = {})
    {
        return testsupport::simRequest(m_nam, m_sim->baseUrl(), verb, path, body, kWaitMs);
    }
    QJsonObject http(const QByteArray &verb, const QString &path, const QJsonObject &body)
    {
        return http(verb, path, QJsonDocument(body).toJson());
    }

    // The simulator's recording of a flight over field 1, its lines and frames.
    bool recording(const QString &flight, QByteArray *lines, QList<RecordedFrame> *frames)
    {
        const QString file = m_dir.filePath(flight + ".jsonl");
        int code = -1;
        run(qEnvironmentVariable("PELMORA_SIM"), {"record", "--flight", flight, "--field", "1", "--out", file}, &code);
        QFile in(file);
        if (code != 0 || !in.open(QIODevice::ReadOnly))
            return false;
        *lines = in.readAll();
        QString error;
        return FlightJudge::parseFlight(*lines, frames, &error);
    }
    // Puts the drone where the recording takes off, as in the recording's first frames.
    bool standAtTakeOff(const QList<RecordedFrame> &frames)
    {
        for (const RecordedFrame &f : frames) {
            const QJsonObject m = QJsonDocument::fromJson(f.frame.toUtf8()).object();
            if (m.value("msgId").toInt() != 33)
                continue;
            const QJsonObject d = m.value("data").toObject();
            const QJsonObject at{{"lng", d.value("Lon").toDouble() / 1e7}, {"lat", d.value("Lat").toDouble() / 1e7}};
            return http("PUT", "/sim/drones/" + kDrone + "/position", at).value("ok").toBool();
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("PELMORA_JUDGE"), "PELMORA_JUDGE is not set");
        QVERIFY(m_dir.isValid());
        const JudgeField f = demoField1();
        QFile field(m_dir.filePath("field1.json"));
        QVERIFY(field.open(QIODevice::WriteOnly));
        field.write(QJsonDocument(QJsonObject{{"circle1Lng", f.circle1Lng}, {"circle1Lat", f.circle1Lat},
                                              {"circle2Lng", f.circle2Lng}, {"circle2Lat", f.circle2Lat},
                                              {"radius", f.radius}, {"hOffset", f.hOffset}, {"midHOffset", f.midHOffset}})
                        .toJson());
        field.close();
        m_sim = std::make_unique<testsupport::SimProcess>();
        QVERIFY2(m_sim->ok(), qPrintable(m_sim->error()));
        const QString scene = http("GET", "/api/user/wechat/mini/qrcode").value("data").toObject().value("sceneId").toString();
        m_token = http("POST", "/api/user/user/token", QJsonObject{{"phone", "13857120001"}, {"password", "pelmora2024"}, {"sceneId", scene}})
                      .value("data").toObject().value("token").toString();
        QVERIFY(!m_token.isEmpty());
    }

    // Services that reply at once: the live exam is what the judge prints for the bare recording.
    // A createFlightRecord that replies after 500 ms (as a real service does) delays the exam:
    // then, for every exam flight of the simulator, the kept exam (which keeps the wait) re-judges
    // to the live timeline, in order, each line within one telemetry period.
    void liveExamEqualsTheJudge_data()
    {
        QTest::addColumn<QString>("flight");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("failure"); // the judge's first failure prompt
        QTest::addColumn<qint64>("waitMs");   // createFlightRecord's reply
        // A failed first attempt starts a second one, which the recording leaves unfinished.
        QTest::newRow("well flown") << "exam" << "考试通过" << "" << qint64(0);
        QTest::newRow("spin too fast") << "exam-spin-fast" << "未完成" << "操作失败，自旋速度过快" << qint64(0);
        QTest::newRow("bucket timeout") << "exam-bucket-timeout" << "未完成" << "操作失败，进入中心桶已超时" << qint64(0);
        const QString failures[][2] = {{"exam", ""},
                                       {"exam-bucket-timeout", "操作失败，进入中心桶已超时"},
                                       {"exam-spin-drift", "操作失败，水平偏差过大"},
                                       {"exam-spin-fast", "操作失败，自旋速度过快"},
                                       {"exam-circle-drift", "操作失败，水平偏差过大"},
                                       {"exam-circle-wrong-way", "操作失败，切线速度过低"},
                                       {"exam-nose-off-tangent", "操作失败，航向偏差过大"}};
        for (const auto &[flight, failure] : failures)
            QTest::addRow("%s, slow service", qPrintable(flight))
                << flight << (failure.isEmpty() ? "考试通过" : "未完成") << failure << qint64(500);
    }
    void liveExamEqualsTheJudge()
    {
        QFETCH(QString, flight);
        QFETCH(QString, verdict);
        QFETCH(QString, failure);
        QFETCH(qint64, waitMs);
        // The recording and the judge's report on it.
        const QString file = m_dir.filePath(flight + ".jsonl");
        int code = -1;
        run(qEnvironmentVariable("PELMORA_SIM"), {"record", "--flight", flight, "--field", "1", "--out", file}, &code);
        QCOMPARE(code, 0);
        const QStringList judged = withoutTimes(run(qEnvironmentVariable("PELMORA_JUDGE"), {"--field", m_dir.filePath("field1.json"), file}, &code));
        QCOMPARE(code, 0);
        if (waitMs == 0) {
            QCOMPARE(judged.last(), "verdict: " + verdict);
            QCOMPARE(judged.filter("操作失败").value(0), failure.isEmpty() ? QString() : "prompt " + failure);
        }
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray lines = in.readAll();
        QList<RecordedFrame> frames;
        QString error;
        QVERIFY2(FlightJudge::parseFlight(lines, &frames, &error), qPrintable(error));

        QVERIFY(standAtTakeOff(frames));

        // The station: the drone link over a real WebSocket, the field from the same JSON, the exam.
        LiveStation station(m_sim->baseUrl(), m_token);
        QVERIFY(station.linked());
        ManualClock &clock = station.clock;
        RecordedTimeSocket *socket = station.socket;
        DroneLinkStore &link = station.link;
        FieldLayer &field = station.field;
        ExamProgress &progress = station.progress;
        QStringList live;
        QString said = QStringLiteral("未完成");
        connect(&progress, &ExamProgress::stageChanged, this, [&] { live << "stage " + progress.stage(); });
        connect(&progress, &ExamProgress::prompted, this, [&](const QString &text) {
            live << "prompt " + text;
            if (text == QStringLiteral("考试通过") || text == QStringLiteral("考试未通过"))
                said = text;
        });
        ExamSession session(clock, link, field, progress);
        TimerHandle reply;
        session.setRecordService([&](const QString &service, std::function<void(bool)> answer) {
            if (waitMs == 0 || service != QStringLiteral("createFlightRecord"))
                return answer(true);
            reply = clock.after(waitMs, [answer] { answer(true); });
        });
        const QString folder = m_dir.filePath(flight + QString::number(waitMs));
        QVERIFY(QDir().mkpath(folder));
        ExamRecordDb kept(ExamRecordDb::fileIn(folder));
        QVERIFY2(kept.isOpen(), qPrintable(kept.error()));
        ExamRecorder recorder(clock, link, progress, &kept, [this] {
            ExamRecordInfo i;
            i.droneSn = kDrone;
            QFile f(m_dir.filePath("field1.json"));
            i.fieldJson = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            return i;
        });
        connect(&session, &ExamSession::runningChanged, &recorder,
                [&] { session.isRunning() ? recorder.sessionBegan() : recorder.sessionEnded(); });
        connect(&session, &ExamSession::recordServiceAnswered, &recorder, &ExamRecorder::serviceAnswered);
        // The run ends right after the recording's last frame, as the judge's does.
        connect(socket, &RecordedTimeSocket::replayed, this, [&] { session.end(); });
        QSignalSpy replayed(socket, &RecordedTimeSocket::replayed);
        socket->expect(frames);
        session.begin();

        QCOMPARE(http("PUT", "/sim/drones/" + kDrone + "/replay?speed=10", lines).value("ok").toBool(), true);
        QVERIFY(replayed.wait(kReplayWaitMs));
        live << "verdict: " + said;
        if (waitMs == 0)
            QCOMPARE(live, judged);
        QCOMPARE(said, verdict);
        QCOMPARE(live.filter("操作失败").value(0), failure.isEmpty() ? QString() : "prompt " + failure);
        QCOMPARE(link.badFrames(), 0);

        // The kept exam, exported and judged again, gives its own timeline and verdict.
        const QList<ExamRecordInfo> records = kept.list();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().verdict, verdict);
        QCOMPARE(records.first().droneSn, kDrone);
        QList<TimelineLine> timeline;
        QVERIFY(kept.timeline(records.first().id, &timeline));
        QStringList shown;
        for (const TimelineLine &l : timeline)
            shown << l.toString();
        shown << "verdict: " + records.first().verdict;
        const QString out = folder + "-export";
        QCOMPARE(ExamRecordExport::write(kept, records.first().id, out), QString());
        const QStringList rejudged = run(qEnvironmentVariable("PELMORA_JUDGE"), {"--field", out + "/field.json", out + "/flight.jsonl"}, &code);
        QCOMPARE(code, 0);
        const QString difference = firstDifference(rejudged, shown, telemetryPeriod(frames));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(withoutTimes(shown), live);
        if (waitMs == 0)
            QCOMPARE(withoutTimes(shown), judged);
        else
            QVERIFY(rejudged.join('\n').contains(QStringLiteral("prompt 考试开始")));
        http("PUT", "/sim/drones/" + kDrone + "/flight", QJsonObject{{"flight", "ground"}});
    }

    // Two students one after the other on the same screen: the first flies the exam and lands, the
    // second takes off for theirs. The track on the map then holds the second flight alone.
    void secondStudentsTrackHoldsOnlyTheirFlight()
    {
        QByteArray firstLines, secondLines;
        QList<RecordedFrame> first, second;
        QVERIFY(recording(QStringLiteral("exam"), &firstLines, &first));
        QVERIFY(recording(QStringLiteral("exam-spin-fast"), &secondLines, &second));
        // Where the second flight was, as the track keeps points (GCJ-02).
        QSet<QPair<double, double>> secondPositions;
        for (const RecordedFrame &f : second) {
            const QJsonObject m = QJsonDocument::fromJson(f.frame.toUtf8()).object();
            if (m.value("msgId").toInt() != 33)
                continue;
            const QJsonObject d = m.value("data").toObject();
            const geo::LngLat g = geo::wgs84ToGcj02({d.value("Lon").toDouble() / 1e7, d.value("Lat").toDouble() / 1e7});
            secondPositions.insert({g.lng, g.lat});
        }
        QVERIFY(standAtTakeOff(first));

        LiveStation station(m_sim->baseUrl(), m_token);
        QVERIFY(station.linked());
        RecordedTimeSocket *socket = station.socket;
        ExamProgress &progress = station.progress;
        ExamSession session(station.clock, station.link, station.field, progress);
        ExamTrack track(station.link, progress);
        QStringList prompts;
        connect(&progress, &ExamProgress::prompted, this, [&](const QString &text) { prompts << text; });
        track.start();
        session.begin();

        QSignalSpy replayed(socket, &RecordedTimeSocket::replayed);
        socket->expect(first);
        QCOMPARE(http("PUT", "/sim/drones/" + kDrone + "/replay?speed=10", firstLines).value("ok").toBool(), true);
        QVERIFY(replayed.wait(kReplayWaitMs));
        QVERIFY(prompts.contains(QStringLiteral("考试通过")));
        QCOMPARE(progress.stage(), QStringLiteral("空闲中")); // landed: ready for the next student
        QVERIFY(!track.figureEightPoints().isEmpty());

        QVERIFY(standAtTakeOff(second));
        socket->expect(second);
        QCOMPARE(http("PUT", "/sim/drones/" + kDrone + "/replay?speed=10", secondLines).value("ok").toBool(), true);
        QVERIFY(replayed.wait(kReplayWaitMs));
        QVERIFY(prompts.contains(QStringLiteral("操作失败，自旋速度过快")));
        QVERIFY(!track.spinPoints().isEmpty());
        for (const QVariant &point : track.track()) {
            const QVariantList p = point.toList();
            QVERIFY2(secondPositions.contains({p.value(0).toDouble(), p.value(1).toDouble()}), "a point of the first flight");
        }
        session.end();
        http("PUT", "/sim/drones/" + kDrone + "/flight", QJsonObject{{"flight", "ground"}});
    }
};

QTEST_GUILESS_MAIN(TstExamLive)
#include "tst_exam_live.moc"
