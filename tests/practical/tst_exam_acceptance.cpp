// Whole exams end to end: flights recorded by pelmora-sim (and one scripted here) judged by the
// pelmora-judge binary. Both binaries come from CTest (PELMORA_SIM, PELMORA_JUDGE).
#include "ExamWorld.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace examtest;

namespace {

// Runs the two binaries as child processes and checks their exit codes, report lines and error
// texts. Flights and fields travel as files in one temporary directory: initTestCase writes
// field1.json there before the tests, the simulator or ExamWorld supplies a flight, and the judge
// reads both. Prompts are compared as whole texts, so rewording one in the application breaks
// these tests. For the scripted flight the expected prompts are those ExamWorld collected while
// flying it.
const QString kPass = QStringLiteral("考试通过");

// exitCode stays -1 unless the process ended normally, so a binary that is missing, crashes or
// hangs cannot be mistaken for one that returned the 0 or 2 expected below.
struct Run {
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

Run runProcess(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    Run run;
    // False both when the program did not start and when it still runs after two minutes; the
    // caller then gets the default Run, without lines or error text.
    if (!p.waitForFinished(120000))
        return run;
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Skipping empty parts drops the one after the final newline, so last() is the verdict line.
    run.lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(p.readAllStandardError());
    return run;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QByteArray fieldJson(const JudgeField &f)
{
    return QJsonDocument(QJsonObject{{"circle1Lng", f.circle1Lng}, {"circle1Lat", f.circle1Lat},
                                     {"circle2Lng", f.circle2Lng}, {"circle2Lat", f.circle2Lat},
                                     {"radius", f.radius}, {"hOffset", f.hOffset}, {"midHOffset", f.midHOffset}})
        .toJson();
}

// Field 1 of the simulator's demo school: circle 2 due east of circle 1, radius 6 m; the spin and
// figure-eight tolerances of its grades (一级 environment, 视距内驾驶员 licence).
JudgeField demoField1()
{
    const geo::LngLat c1{118.84666, 32.07724};
    // 12.0 / 1000 is 12 m in kilometres, twice the radius, so the circles touch midway between
    // their centres.
    const geo::LngLat c2 = geo::destination(c1, 12.0 / 1000, 90);
    return JudgeField{c1.lng, c1.lat, c2.lng, c2.lat, 6, 2.0, 1.5};
}

// Keeps the texts of prompt lines and drops stage and verdict lines. In "12000 prompt X" the
// marker is found at 5 and is 8 characters long, so the text starts at 13.
QStringList prompts(const QStringList &report)
{
    QStringList out;
    for (const QString &line : report) {
        const qsizetype at = line.indexOf(QStringLiteral(" prompt "));
        if (at > 0)
            out.append(line.mid(at + 8));
    }
    return out;
}

} // namespace

class TstExamAcceptance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void simulatorFlights_data();
    void simulatorFlights();
    void scriptedFlight();
    void badInputExitsNonZero();

private:
    QString m_sim;
    QString m_judge;
    QTemporaryDir m_dir;
};

void TstExamAcceptance::initTestCase()
{
    m_sim = qEnvironmentVariable("PELMORA_SIM");
    m_judge = qEnvironmentVariable("PELMORA_JUDGE");
    // Qt Test runs no test function once initTestCase has failed, so a missing variable is
    // reported here once.
    QVERIFY2(!m_judge.isEmpty(), "PELMORA_JUDGE is not set");
    QVERIFY2(!m_sim.isEmpty(), "PELMORA_SIM is not set");
    QVERIFY(m_dir.isValid());
    QVERIFY(writeFile(m_dir.filePath("field1.json"), fieldJson(demoField1())));
}

void TstExamAcceptance::simulatorFlights_data()
{
    QTest::addColumn<QString>("flight");
    QTest::addColumn<QString>("failure"); // the first failure prompt; empty for a passed exam
    QTest::newRow("exam") << "exam" << "";
    QTest::newRow("exam-bucket-timeout") << "exam-bucket-timeout" << "操作失败，进入中心桶已超时";
    QTest::newRow("exam-spin-drift") << "exam-spin-drift" << "操作失败，水平偏差过大";
    QTest::newRow("exam-spin-fast") << "exam-spin-fast" << "操作失败，自旋速度过快";
    QTest::newRow("exam-circle-drift") << "exam-circle-drift" << "操作失败，水平偏差过大";
    QTest::newRow("exam-circle-wrong-way") << "exam-circle-wrong-way" << "操作失败，切线速度过低";
    QTest::newRow("exam-nose-off-tangent") << "exam-nose-off-tangent" << "操作失败，航向偏差过大";
}

void TstExamAcceptance::simulatorFlights()
{
    QFETCH(QString, flight);
    QFETCH(QString, failure);
    const QString out = m_dir.filePath(flight + ".jsonl");
    const Run record = runProcess(m_sim, {"record", "--flight", flight, "--field", "1", "--out", out});
    QVERIFY2(record.exitCode == 0, qPrintable(record.errors));
    const Run judged = runProcess(m_judge, {"--field", m_dir.filePath("field1.json"), out});
    // Exit code 0 says that the flight could be judged, not that it passed: the failing flights
    // must give it too.
    QVERIFY2(judged.exitCode == 0, qPrintable(judged.errors));
    QVERIFY(!judged.lines.isEmpty());
    const QStringList said = prompts(judged.lines);
    const QStringList failures = said.filter(QStringLiteral("操作失败"));
    if (failure.isEmpty()) {
        QCOMPARE(judged.lines.last(), QStringLiteral("verdict: ") + kPass);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(',')));
        // A prompt is repeated while its stage waits, so only the first of each text is kept and
        // the order of the steps compared.
        QStringList steps = said;
        steps.removeDuplicates();
        steps.removeAll(QStringLiteral("请进入中心桶, 一分钟倒计时")); // the sim arrives in the bucket late
        QCOMPARE(steps, (QStringList{"考试开始，请操作无人机飞行至高度大于1.5米，小于5米", "自旋开始，一分钟倒计时",
                                     "8字飞行开始，3分钟倒计时", kPass, "请降落到圈外"}));
        // The line before the verdict, without its time: the landing has taken the exam back to
        // idle.
        QCOMPARE(judged.lines.at(judged.lines.size() - 2).section(' ', 1), QStringLiteral("stage 空闲中"));
    } else {
        QVERIFY2(!failures.isEmpty(), qPrintable(said.join(',')));
        // The second attempt runs over the rest of the recording and may fail in its own way, so
        // only the first failure is fixed.
        QCOMPARE(failures.first(), failure);
        QVERIFY(said.contains(QStringLiteral("第二次考试开始")));
        QVERIFY(!said.contains(kPass));
    }
}

void TstExamAcceptance::scriptedFlight()
{
    ExamWorld w;
    w.takeOffIntoSpin();
    w.spin();
    w.figureEight();
    w.hold(0, -10, 0, 0, 300);
    QByteArray lines;
    // Compact form keeps each entry on one line, as the judge reads the flight by lines; the
    // default indented form would split it.
    for (const auto &f : w.recorded)
        lines += QJsonDocument(QJsonObject{{"t", double(f.t)}, {"frame", f.frame}}).toJson(QJsonDocument::Compact) + '\n';
    QVERIFY(writeFile(m_dir.filePath("scripted.jsonl"), lines));
    QVERIFY(writeFile(m_dir.filePath("scripted-field.json"), fieldJson(w.judgeField())));
    const Run judged = runProcess(m_judge, {"--field", m_dir.filePath("scripted-field.json"), m_dir.filePath("scripted.jsonl")});
    QCOMPARE(judged.exitCode, 0);
    QCOMPARE(judged.lines.last(), QStringLiteral("verdict: ") + kPass);
    QCOMPARE(prompts(judged.lines), w.promptTexts());
}

void TstExamAcceptance::badInputExitsNonZero()
{
    QVERIFY(writeFile(m_dir.filePath("bad.jsonl"), "{\"t\":1,\"frame\":\"{}\"}\nnot json\n"));
    Run run = runProcess(m_judge, {"--field", m_dir.filePath("field1.json"), m_dir.filePath("bad.jsonl")});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errors.contains(QStringLiteral("flight line 2")), qPrintable(run.errors));
    QVERIFY(run.lines.isEmpty());
    // Both files are bad here; the error expected is the one for the field that cannot be read.
    run = runProcess(m_judge, {"--field", m_dir.filePath("missing.json"), m_dir.filePath("bad.jsonl")});
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.errors.contains(QStringLiteral("cannot read")));
    run = runProcess(m_judge, {});
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.errors.contains(QStringLiteral("usage")));
}

QTEST_GUILESS_MAIN(TstExamAcceptance)
#include "tst_exam_acceptance.moc"
