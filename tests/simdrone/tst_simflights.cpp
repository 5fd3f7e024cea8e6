// Scripted flights recorded offline in simulated time, judged from their link frames alone.
#include "ExamJudge.h"
#include "record/FlightRecorder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace sim;

namespace {
// Circle 1 west of circle 2, 10 m apart; and a field turned by 30 degrees.
const TrainingField kField{{32.0, 118.8}, geo::fromLocal({32.0, 118.8}, {10, 0}), 1.0};
// Circle 2 lies 12 m from circle 1 on heading 120. In kField it lies due east, heading 90, so the
// line between the circles is turned by 120 - 90 = 30 degrees. Spacing and height offset differ
// from kField too.
TrainingField turnedField()
{
    const GeoPoint c1{31.5, 120.1};
    return {c1, geo::fromLocal(c1, geo::headingVector(120) * 12), 1.2};
}

// Feeds the frames in recorded order and stops at the first non-empty answer, so frames after that
// point don't influence the verdict.
QString judge(const TrainingField &f, const std::vector<RecordedFrame> &frames, bool strict)
{
    examjudge::Judge j({f.circle1.lat, f.circle1.lon, f.circle2.lat, f.circle2.lon, f.hOffset}, strict);
    for (const RecordedFrame &r : frames)
        if (!j.feed(r.t, r.frame).isEmpty())
            break;
    return j.verdict();
}

// Keeps the recorded order. Text that isn't a JSON object parses to an empty object whose msgType
// reads as 0, so it drops out for the types asked for here (2, 4, 5 and 6).
std::vector<QJsonObject> messages(const std::vector<RecordedFrame> &frames, int msgType)
{
    std::vector<QJsonObject> out;
    for (const RecordedFrame &r : frames) {
        const QJsonObject m = QJsonDocument::fromJson(r.frame).object();
        if (m.value(QLatin1String("msgType")).toInt() == msgType)
            out.push_back(m);
    }
    return out;
}
} // namespace

class TstSimFlights : public QObject {
    Q_OBJECT
private slots:
    // The verdict column does double duty: it is the expected result, and "pass" also switches the
    // judge to strict.
    void examFlights_data()
    {
        QTest::addColumn<QString>("flight");
        QTest::addColumn<bool>("turned");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("well flown") << "exam" << false << "pass";
        QTest::newRow("well flown, turned field") << "exam" << true << "pass";
        QTest::newRow("bucket timeout") << "exam-bucket-timeout" << false << "bucket-timeout";
        QTest::newRow("spin drift") << "exam-spin-drift" << false << "spin-drift";
        QTest::newRow("spin too fast") << "exam-spin-fast" << false << "spin-fast";
        QTest::newRow("circle drift") << "exam-circle-drift" << false << "circle-drift";
        QTest::newRow("circle wrong way") << "exam-circle-wrong-way" << true << "circle-wrong-way";
        QTest::newRow("nose off tangent") << "exam-nose-off-tangent" << false << "nose-off-tangent";
    }
    void examFlights()
    {
        QFETCH(QString, flight);
        QFETCH(bool, turned);
        QFETCH(QString, verdict);
        const TrainingField field = turned ? turnedField() : kField;
        const auto frames = recordFlight(flight, field, field.mid());
        // QVERIFY leaves the test on failure, so the dereference below is reached only when a
        // recording exists.
        QVERIFY(frames);
        // A well-flown exam must pass even without the exam's noise filter.
        QCOMPARE(judge(field, *frames, verdict == QLatin1String("pass")), verdict);
    }

    // A field anywhere, also across the antimeridian or beside a pole: every position the drone reports is a
    // WGS-84 one close to the field, and where the judge's flat maths hold the exam passes as anywhere else.
    void fieldsAnywhereOnTheGlobe_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon"); // of circle 1; circle 2 is 10 m east
        QTest::addColumn<bool>("judged");
        // At latitude 10 a distance of 10 m east is about 0.00009 degrees. Circle 1 is 0.00005
        // degrees short of 180, so circle 2 falls past the line and its longitude has to wrap to
        // about -179.99996.
        QTest::newRow("across the antimeridian") << 10.0 << 179.99995 << true;
        // Degrees of longitude are half as long at latitude 60, so 10 m is about 0.00018 degrees
        // and again crosses the line, which is 0.00008 degrees away.
        QTest::newRow("across the antimeridian, far south") << -60.0 << 179.99992 << true;
        // 0.00005 degrees from the pole is about 5.6 m, less than the distance between the
        // circles. The verdict is not asked for here, only the reported positions are checked.
        QTest::newRow("beside the north pole") << 89.99995 << 30.0 << false;
        QTest::newRow("beside the south pole") << -89.99995 << -150.0 << false;
    }
    void fieldsAnywhereOnTheGlobe()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(bool, judged);
        const GeoPoint c1{lat, lon};
        const TrainingField field{c1, geo::fromLocal(c1, {10, 0}), 1.0};
        // The offset and the distance function must agree to a micrometre, otherwise the 30 m
        // check below would measure with a doubtful ruler.
        QVERIFY2(std::abs(geo::distanceM(c1, field.circle2) - 10) < 1e-6, qPrintable(QString::number(geo::distanceM(c1, field.circle2), 'g', 12)));
        const auto frames = recordFlight(QStringLiteral("exam"), field, field.mid());
        QVERIFY(frames);
        int positions = 0;
        for (const RecordedFrame &r : *frames) {
            const QJsonObject m = QJsonDocument::fromJson(r.frame).object();
            if (m.value("msgType").toInt() != 1 || m.value("msgId").toInt() != 33)
                continue;
            // Positions travel as degrees times 1e7, so 320000000 means 32 degrees.
            const GeoPoint p{m["data"]["Lat"].toDouble() / 1e7, m["data"]["Lon"].toDouble() / 1e7};
            QVERIFY2(std::abs(p.lat) <= 90 && std::abs(p.lon) <= 180, qPrintable(QStringLiteral("%1, %2").arg(p.lat).arg(p.lon)));
            QVERIFY2(geo::distanceM(field.mid(), p) < 30, qPrintable(QStringLiteral("%1, %2").arg(p.lat).arg(p.lon)));
            ++positions;
        }
        // Without this count a recording with no position frames would pass, as the loop would
        // have checked nothing.
        QVERIFY(positions > 100);
        if (judged)
            QCOMPARE(judge(field, *frames, true), QStringLiteral("pass"));
    }

    void recordingStartsWithIdentityAndIsOrdered()
    {
        const auto frames = recordFlight(QStringLiteral("hover"), std::nullopt, {30.0, 120.0});
        QVERIFY(frames && frames->size() > 100);
        QCOMPARE(QJsonDocument::fromJson(frames->front().frame).object().value("msgId").toInt(), 90991123);
        for (size_t i = 1; i < frames->size(); ++i)
            QVERIFY((*frames)[i].t >= (*frames)[i - 1].t);
        // Times are in milliseconds: the last frame must fall within the final second of a 30 s
        // flight. Equal neighbouring times are allowed by the check above.
        QVERIFY(frames->back().t > 29000 && frames->back().t <= 30000);
    }

    // A missing field is refused for the exam but not in general: hover and the emergency returns
    // record without one.
    void unknownFlightOrMissingField()
    {
        QVERIFY(!recordFlight(QStringLiteral("loop-the-loop"), std::nullopt, {}));
        QVERIFY(!recordFlight(QStringLiteral("exam"), std::nullopt, {}));
    }

    void emergencyReturn_data()
    {
        QTest::addColumn<QString>("flight");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<int>("reappearances");
        QTest::addColumn<int>("errorPoints");
        QTest::newRow("returns in time") << "emergency-return"
                                         << QStringList{"return_start_hints", "exam_pass_hints"} << 1 << 0;
        QTest::newRow("too late") << "emergency-return-timeout"
                                  << QStringList{"return_start_hints", "fail_return_time_out", "exam_fail_hints"} << 0 << 1;
    }
    void emergencyReturn()
    {
        QFETCH(QString, flight);
        QFETCH(QStringList, prompts);
        QFETCH(int, reappearances);
        QFETCH(int, errorPoints);
        const auto frames = recordFlight(flight, std::nullopt, {30.0, 120.0});
        QVERIFY(frames);
        QStringList keys;
        for (const QJsonObject &m : messages(*frames, 2))
            keys << m.value("data").toString();
        // The whole list is compared, so an extra, repeated or misplaced prompt fails as well as a
        // missing one.
        QCOMPARE(keys, prompts);
        QCOMPARE(int(messages(*frames, 6).size()), reappearances);
        QCOMPARE(int(messages(*frames, 5).size()), errorPoints);
        const auto ticks = messages(*frames, 4);
        QVERIFY(ticks.size() >= 2);
        QCOMPARE(ticks.front().value("data").toObject().value("timeTicker").toInt(), 60000);
        // The countdown has to end with a 0 tick in both rows, also when the drone is back before
        // the minute is over.
        QCOMPARE(ticks.back().value("data").toObject().value("timeTicker").toInt(), 0);
        for (const QJsonObject &m : messages(*frames, 5)) {
            const QJsonObject d = m.value("data").toObject();
            // Entry 1 is the failure reason in the timeout row. The row that passes has no error
            // points, as checked above, so this loop doesn't run there.
            QCOMPARE(d.value("audioCode").toString(), prompts.at(1));
            for (const char *k : {"timestamp", "lng", "lat", "height"})
                QVERIFY2(d.value("point").toObject().value(k).isDouble(), k);
            for (const char *k : {"angle", "angleSpeed", "horizontal", "speed", "vertical"})
                QVERIFY2(d.value("value").toObject().value(k).isDouble(), k);
        }
    }
};

QTEST_GUILESS_MAIN(TstSimFlights)
#include "tst_simflights.moc"
