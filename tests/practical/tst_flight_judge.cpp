// The judge in-process: reading fields and recorded flights, and re-judging scripted flights.
#include "ExamWorld.h"
#include "practical/FlightJudge.h"

#include <QTest>

using namespace examtest;

// Tests FlightJudge without a separate process, in two parts. The first feeds its parsers broken
// fields and flights, one fault per row, and checks that the message names the place and the
// fault. The second flies a scripted exam in an ExamWorld, which records both the frames and the
// prompts given live, then has the judge work through the recording. Its report must repeat the
// live prompts and end in the expected verdict.
class TstFlightJudge : public QObject {
    Q_OBJECT
private slots:
    void badField_data();
    void badField();
    void badFlight_data();
    void badFlight();
    void judgesLikeTheLiveExam_data();
    void judgesLikeTheLiveExam();
};

void TstFlightJudge::badField_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");
    // Lacks the braces and circle 2, so each row can complete it with its own fault and nothing
    // else is wrong with the field.
    const QByteArray ok = R"("circle1Lng":118.78,"circle1Lat":32.04,"radius":3,"hOffset":1,"midHOffset":2)";
    QTest::newRow("not JSON") << QByteArray("{") << "field: not a JSON object";
    QTest::newRow("missing key") << ("{" + ok + R"(,"circle2Lng":118.78})") << "field: \"circle2Lat\" is missing";
    QTest::newRow("not a number") << ("{" + ok + R"(,"circle2Lng":"x","circle2Lat":32.04})")
                                  << "field: \"circle2Lng\" is missing or not a number";
    // 0.0000635 degrees of longitude at 32 degrees north is about 6 m; 0.00007 about 6.6 m.
    QTest::newRow("centres not two radii apart") << ("{" + ok + R"(,"circle2Lng":118.78007,"circle2Lat":32.04})")
                                                 << "field: the circle centres are 6.59 m apart, not two radii (6 m)";
    // Both centres are the same point, 0 m apart, which is exactly two radii of 0. The distance
    // rule alone would therefore accept this field, and the radius needs its own check.
    QTest::newRow("radius 0") << QByteArray(R"({"circle1Lng":118.78,"circle1Lat":32.04,"circle2Lng":118.78,)"
                                            R"("circle2Lat":32.04,"radius":0,"hOffset":1,"midHOffset":2})")
                              << "field: \"radius\" must be positive";
}

void TstFlightJudge::badField()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    JudgeField field;
    QString message;
    QVERIFY(!FlightJudge::parseField(json, &field, &message));
    // The rows give just the beginning of the message, so more detail may follow it.
    QVERIFY2(message.startsWith(error), qPrintable(message));
}

void TstFlightJudge::badFlight_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QString>("error");
    const QByteArray first = R"({"t":100,"frame":"{}"})" "\n";
    QTest::newRow("malformed line") << (first + "{\"t\":200,\n") << "flight line 2: not a JSON object";
    QTest::newRow("no frame") << (first + R"({"t":200})") << "flight line 2: \"frame\" is missing";
    QTest::newRow("t not a number") << (first + R"({"t":"200","frame":"{}"})") << "flight line 2: \"t\" is missing";
    QTest::newRow("fractional t") << (first + R"({"t":200.5,"frame":"{}"})") << "flight line 2: \"t\" is missing";
    // The limit runs from the first frame, not from 0: 86400101 - 100 is 86400001 ms, one more
    // than 24 hours.
    QTest::newRow("a day later") << (first + R"({"t":86400101,"frame":"{}"})")
                                 << "flight line 2: more than 24 hours after the first frame";
    QTest::newRow("out of order") << (first + "\n" + R"({"t":99,"frame":"{}"})")
                                  << "flight line 3: frames out of time order (99 after 100)";
}

void TstFlightJudge::badFlight()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, error);
    QList<RecordedFrame> frames;
    QString message;
    QVERIFY(!FlightJudge::parseFlight(lines, &frames, &message));
    QVERIFY2(message.startsWith(error), qPrintable(message));
}

void TstFlightJudge::judgesLikeTheLiveExam_data()
{
    QTest::addColumn<QString>("flight");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("well flown") << "good" << "verdict: 考试通过";
    QTest::newRow("three failures") << "failures" << "verdict: 考试未通过";
    QTest::newRow("take-off only") << "hover" << "verdict: 未完成";
}

void TstFlightJudge::judgesLikeTheLiveExam()
{
    QFETCH(QString, flight);
    QFETCH(QString, verdict);
    ExamWorld w;
    w.clock.advance(5000); // recorded times need not start at 0
    if (flight == QStringLiteral("good")) {
        w.takeOffIntoSpin();
        w.spin();
        w.figureEight();
        w.hold(0, -10, 0, 0, 300);
    } else if (flight == QStringLiteral("failures")) {
        for (int attempt = 0; attempt < 3; ++attempt)
            w.hold(0, -3, 2, 0, 61000);
    } else {
        w.takeOffIntoSpin();
    }
    // The live prompts are written in the report's own line format, time first, so the two lists
    // can be compared directly.
    QStringList live;
    for (const auto &p : w.prompts)
        live.append(QStringLiteral("%1 prompt %2").arg(p.t).arg(p.text));

    // The judge gets only the field and the recorded frames, so whatever it reports was worked out
    // anew from them.
    const QStringList report = FlightJudge::judge(w.judgeField(), w.recorded);
    QCOMPARE(report.last(), verdict);
    // Equal lists mean the same prompts at the same times in the same order, with none added or
    // lost.
    QCOMPARE(report.filter(QStringLiteral(" prompt ")), live);
    // The report opens in the idle stage at the first frame's recorded time, which is not 0
    // because the clock was moved on before the flight.
    QCOMPARE(report.first(), QStringLiteral("%1 stage 空闲中").arg(w.recorded.first().t));
}

QTEST_GUILESS_MAIN(TstFlightJudge)
#include "tst_flight_judge.moc"
