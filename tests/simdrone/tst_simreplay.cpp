// Recorded flights played back by a simulated drone, and placing a drone, in simulated time.
#include "link/FlightReplay.h"
#include "link/SimulatedDrone.h"
#include "record/FlightRecorder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace sim;

namespace {
// Plays recorded flights through a simulated drone and checks what leaves it, and when. A
// recording is made with recordFlight, written and read back as lines of JSON, or handed to
// setReplay; World's sink then notes each frame with the drone's clock. Time moves only through
// advance, so a test runs its seconds without waiting for them. Each test that needs a drone
// builds its own World and clears sent at the point from which frames count.
const GeoPoint kStart{32.0, 118.8};

struct Sent {
    qint64 t;
    QByteArray frame;
};

QJsonObject parse(const QByteArray &frame) { return QJsonDocument::fromJson(frame).object(); }
// Gives -1 when the id is missing or the text is not JSON, because 0 is a real id, the
// heartbeat's, and must not be matched by accident.
int msgId(const QByteArray &frame) { return parse(frame).value("msgId").toInt(-1); }

// A drone whose sink keeps every frame with the drone's time.
struct World {
    SimulatedDrone drone{kStart, 1, 0};
    std::vector<Sent> sent;
    World()
    {
        // The sink holds this World's address, so a World has to stay where it was built; a copy's
        // drone would go on writing into the first one's list.
        drone.setSink([this](const QByteArray &f, bool) { sent.push_back({drone.nowMs(), f}); });
    }
};
} // namespace

// Qt Test runs each private slot as a test, and one ending in _data fills the table for the slot
// of the same name, which then runs once per row.
class TstSimReplay : public QObject {
    Q_OBJECT
private slots:
    void badRecordings_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QByteArray("\n\n") << "no frames";
        QTest::newRow("not json") << QByteArray("{\"t\":0,\"frame\":\"{}\"}\nnot json\n") << "line 2: not a JSON object";
        QTest::newRow("an array") << QByteArray("[1]") << "line 1: not a JSON object";
        QTest::newRow("no t") << QByteArray("{\"frame\":\"{}\"}") << "line 1: \"t\"";
        QTest::newRow("t a string") << QByteArray("{\"t\":\"5\",\"frame\":\"{}\"}") << "line 1: \"t\"";
        QTest::newRow("t negative") << QByteArray("{\"t\":-1,\"frame\":\"{}\"}") << "line 1: \"t\"";
        QTest::newRow("t fractional") << QByteArray("{\"t\":1.5,\"frame\":\"{}\"}") << "line 1: \"t\"";
        QTest::newRow("frame an object") << QByteArray("{\"t\":1,\"frame\":{}}") << "line 1: \"frame\"";
        QTest::newRow("back in time") << QByteArray("{\"t\":9,\"frame\":\"a\"}\n\n{\"t\":8,\"frame\":\"b\"}") << "line 3: \"t\" goes back";
    }
    void badRecordings()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        QString got;
        QVERIFY(!parseFlightLines(text, &got));
        // The table holds only the start of each message, so the wording after it can change
        // without touching the rows.
        QVERIFY2(got.startsWith(error), qPrintable(got));
    }

    void recordingRoundTrip()
    {
        const auto frames = recordFlight(QStringLiteral("hover"), std::nullopt, kStart, 5000);
        QVERIFY(frames);
        QString error;
        const auto back = parseFlightLines(flightLines(*frames), &error);
        QVERIFY2(back, qPrintable(error));
        // Sizes are compared first because the loop below uses one index for both lists.
        QCOMPARE(back->size(), frames->size());
        for (size_t i = 0; i < frames->size(); ++i)
            QVERIFY((*back)[i].t == (*frames)[i].t && (*back)[i].frame == (*frames)[i].frame);
    }

    // Every recorded frame, in order, at its time (scaled by the speed) after the start, then the
    // last telemetry of each stream again at its own pace; the drone's own telemetry is not mixed in.
    void framesAtTheirTimesThenHeld_data()
    {
        QTest::addColumn<double>("speed");
        QTest::newRow("recorded pace") << 1.0;
        QTest::newRow("four times faster") << 4.0;
    }
    void framesAtTheirTimesThenHeld()
    {
        QFETCH(double, speed);
        const auto frames = recordFlight(QStringLiteral("exam-spin-fast"), TrainingField{kStart, geo::fromLocal(kStart, {12, 0}), 1.0}, kStart);
        QVERIFY(frames);
        World w;
        // Running the drone first moves its clock on, so the test fails if recorded times are
        // taken as clock times instead of being added to the start.
        w.drone.advance(1000);
        w.sent.clear();
        const qint64 start = w.drone.nowMs();
        w.drone.setReplay(*frames, speed);
        QVERIFY(w.drone.replaying());
        // Speed divides the recorded time: a last frame at 40000 ms played at speed 4 is due 10000
        // ms after the start.
        const qint64 endMs = start + qint64(double(frames->back().t) / speed);
        w.drone.advance(endMs - start + 5000);
        QVERIFY(w.sent.size() > frames->size());
        for (size_t i = 0; i < frames->size(); ++i) {
            QCOMPARE(w.sent[i].frame, (*frames)[i].frame);
            const qint64 due = start + qint64(double((*frames)[i].t) / speed);
            // The drone works in steps, so a frame may leave up to one step late but not early.
            QVERIFY2(w.sent[i].t >= due && w.sent[i].t <= due + SimulatedDrone::kStepMs, qPrintable(QString::number(i)));
        }
        // Held: the last frame of each stream, repeated about as often as it came.
        auto lastOf = [&](int id) {
            // Searching from the back makes the first match the newest frame of that id.
            for (auto it = frames->rbegin(); it != frames->rend(); ++it)
                if (msgId(it->frame) == id)
                    return it->frame;
            return QByteArray();
        };
        std::map<int, int> heldCounts;
        for (size_t i = frames->size(); i < w.sent.size(); ++i) {
            QVERIFY(w.sent[i].t > endMs);
            const int id = msgId(w.sent[i].frame);
            QCOMPARE(w.sent[i].frame, lastOf(id));
            ++heldCounts[id];
        }
        // The five seconds after the end give about 5 heartbeats at 1 Hz and 50 positions at 10
        // Hz; the ranges leave room for where each stream's period falls.
        QVERIFY(heldCounts[0] >= 4 && heldCounts[0] <= 6);     // heartbeat, 1 Hz
        QVERIFY(heldCounts[33] >= 45 && heldCounts[33] <= 51); // position, 10 Hz
        QVERIFY(heldCounts[30] >= 45 && heldCounts[30] <= 51); // attitude
        QCOMPARE(heldCounts.count(90991123), size_t(0));        // not the identity
        QCOMPARE(parse(lastOf(0)).value("data").toObject().value("BaseMode").toInt() & 128, 0); // landed, disarmed
    }

    void anotherFlightEndsTheReplay()
    {
        World w;
        // The replayed heartbeat has empty data, so one with a CustomMode further down can only be
        // the drone's own.
        w.drone.setReplay({{0, "{\"msgType\":1,\"msgId\":0,\"data\":{}}"}});
        w.drone.advance(100);
        w.drone.setFlight(flights::make(QStringLiteral("hover"), std::nullopt, kStart));
        QVERIFY(!w.drone.replaying());
        w.sent.clear();
        w.drone.advance(3000);
        QVERIFY(std::any_of(w.sent.begin(), w.sent.end(), [](const Sent &s) {
            return msgId(s.frame) == 0 && parse(s.frame).value("data").toObject().contains("CustomMode");
        }));
    }

    // Placed: landed, disarmed and standing at the point, a flying drone and a replaying one too.
    void placeADrone_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("standing") << "ground";
        QTest::newRow("flying") << "hover";
        QTest::newRow("replaying") << "replay";
    }
    void placeADrone()
    {
        QFETCH(QString, before);
        World w;
        // The row's text is also the name of the flight to make, except "replay", which selects a
        // recording instead.
        if (before == QLatin1String("replay"))
            w.drone.setReplay({{0, "{}"}});
        else
            w.drone.setFlight(flights::make(before, std::nullopt, kStart));
        w.drone.advance(8000);
        // Far from kStart, well over a hundred kilometres, so a drone that stayed or went back
        // there cannot pass.
        const GeoPoint at{31.123456, 120.654321};
        w.drone.place(at);
        // Time runs on after placing to show that the earlier flight or replay does not take over
        // again.
        w.drone.advance(3000);
        const Vehicle &v = w.drone.vehicle();
        QVERIFY(v.onGround() && !v.armed() && !w.drone.replaying());
        QCOMPARE(v.relativeAlt(), 0.0);
        QVERIFY(geo::distanceM(v.position(), at) < 0.01);
        QVERIFY(geo::distanceM(v.home(), at) < 0.01);
    }
};

QTEST_GUILESS_MAIN(TstSimReplay)
#include "tst_simreplay.moc"
