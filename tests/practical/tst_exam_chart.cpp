// The exam chart driven by scripted telemetry in virtual time: monitors -> chart -> prompts.
#include "ExamWorld.h"
#include "practical/PraxisFlightModel.h"

#include <QTest>

using namespace examtest;

namespace {
// Checks the exam's rules by flying them: each test builds its own ExamWorld, moves the drone with
// hold, spin and figureEight, and then reads the active states, the stages passed and the prompts
// with their times. The clock is virtual, so a minute's wait costs no real time and prompt times
// can be compared to the millisecond. Steps build on each other: spin needs the exam already in
// its spin stage, and figureEight needs the spin completed.
const QString kStart = QStringLiteral("考试开始，请操作无人机飞行至高度大于1.5米，小于5米");
const QString kSpinStart = QStringLiteral("自旋开始，一分钟倒计时");
// Holds for the 60 s countdown only; a retake of the figure eight prompts with a 90 s text, which
// this constant does not match.
const QString kBucket = QStringLiteral("请进入中心桶, 一分钟倒计时");
const QString kBucketTimeout = QStringLiteral("操作失败，进入中心桶已超时");
const QString kEightStart = QStringLiteral("8字飞行开始，3分钟倒计时");
const QString kPass = QStringLiteral("考试通过");
const QString kFail = QStringLiteral("考试未通过");
const QString kLandOutside = QStringLiteral("请降落到圈外");
const QString kSecond = QStringLiteral("第二次考试开始");
const QString kThird = QStringLiteral("第三次考试开始");
} // namespace

class TstExamChart : public QObject {
    Q_OBJECT
private slots:
    void wellFlownExamPasses();
    void takeOffInBucketGoesStraightToSpin();
    void hoverTooHighPromptsEvery8s();
    void outsideBucketTimesOutAndRetakes();
    void spinNotStartedTimesOut();
    void threeFailuresFailTheExam();
    void figureEightRetakeAllows90s();
    void firstCompleteKeepsTheCountdown();
    void tangentSpeedFastPrompt();
    void landingOutsideReturnsToIdle();
    void secondExamStartsFresh();
    void stopMidSpinStopsEverything();
    void staleTimerEventIsIgnored();
};

void TstExamChart::wellFlownExamPasses()
{
    ExamWorld w;
    QVERIFY(w.in("idle"));
    QCOMPARE(w.progress.stage(), QStringLiteral("空闲中"));
    w.takeOffIntoSpin();
    QVERIFY(w.in("rotating"));
    w.spin();
    QVERIFY2(w.in("path_following_forward"), qPrintable(w.exam->activeStates().join(',')));
    w.figureEight();
    QVERIFY2(w.in("landing"), qPrintable(w.exam->activeStates().join(',')));
    // Passing does not end the exam: it waits in landing while the drone is up, and only touching
    // down outside both circles returns it to idle.
    w.hold(0, -10, 2, 0, 300); // still up
    QCOMPARE(w.promptTexts(), (QStringList{kStart, kSpinStart, kEightStart, kPass, kLandOutside}));
    w.hold(0, -10, 0, 0, 300); // down outside both circles
    QVERIFY(w.in("idle"));
    QCOMPARE(w.stages, (QStringList{"空闲中", "悬停", "自旋", "8字飞行", "空闲中"}));
}

void TstExamChart::takeOffInBucketGoesStraightToSpin()
{
    ExamWorld w;
    w.takeOffIntoSpin(2);
    QCOMPARE(w.promptTexts(), (QStringList{kStart, kSpinStart}));
    QCOMPARE(w.stages, (QStringList{"空闲中", "悬停", "自旋"}));
}

void TstExamChart::hoverTooHighPromptsEvery8s()
{
    const QString tooHigh = QStringLiteral("停至高度大于1.5米，小于5米");
    ExamWorld w;
    w.hold(0, 0, 0, 0, 200);
    w.hold(0, 0, 6, 0, 20000);
    // value(0) gives 0 when the prompt is absent, so a missing start shows up as a failed
    // comparison instead of an out-of-range access.
    const qint64 started = w.promptTimes(kStart).value(0);
    // The first sample after the start enters the error state; its prompt waits 8 s.
    QCOMPARE(w.promptTimes(tooHigh), (QList<qint64>{started + 100 + 8000, started + 100 + 16000}));
    w.hold(0, 0, 3, 0, 500); // hover passes at once, the spin stage's checks follow
    QCOMPARE(w.promptTexts().last(), kSpinStart);
    // Still two: reaching the allowed height cancels the repeating prompt, which would otherwise
    // come again at 24 s.
    QCOMPARE(w.promptTimes(tooHigh).size(), 2);
    QVERIFY(w.in("rotating"));
}

void TstExamChart::outsideBucketTimesOutAndRetakes()
{
    ExamWorld w;
    w.hold(0, -3, 0, 0, 200);
    // 61 s is just past the 60 s limit, so the hold covers one timeout and the start of the
    // retake.
    w.hold(0, -3, 2, 0, 61000);
    const QList<qint64> bucket = w.promptTimes(kBucket);
    QVERIFY(bucket.size() >= 8);
    // The first attempt prompts at 0, 8, ... 56 s, eight times; the next would fall at 64 s, after
    // the timeout. Later entries belong to the second attempt, whose own countdown starts with a
    // new prompt.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(bucket[i], bucket[0] + 8000 * i);
    // The limit counts from the first bucket prompt, not from take-off.
    QCOMPARE(w.promptTimes(kBucketTimeout), (QList<qint64>{bucket[0] + 60000}));
    const QStringList texts = w.promptTexts();
    const qsizetype timeout = texts.indexOf(kBucketTimeout);
    QCOMPARE(texts.mid(timeout, 3), (QStringList{kBucketTimeout, kSecond, kBucket}));
    QCOMPARE(w.exam->model().lostCount(), 1);
    QCOMPARE(w.progress.stage(), QStringLiteral("悬停"));
    QCOMPARE(w.stages, (QStringList{"空闲中", "悬停"})); // the stage was not entered again
}

void TstExamChart::spinNotStartedTimesOut()
{
    ExamWorld w;
    w.takeOffIntoSpin();
    const qint64 entered = w.promptTimes(kSpinStart).value(0);
    w.hold(0, 0, 2, 0, 61000);
    QCOMPARE(w.promptTimes(kSpinStart).mid(0, 8).size(), 8);
    // The eighth prompt comes 7 * 8000 = 56000 ms after the first, the last one before the 60 s
    // limit.
    QCOMPARE(w.promptTimes(kSpinStart).at(7), entered + 56000);
    QCOMPARE(w.promptTimes(QStringLiteral("操作失败，自旋已超时")), (QList<qint64>{entered + 60000}));
    const QStringList texts = w.promptTexts();
    QCOMPARE(texts.at(texts.indexOf(QStringLiteral("操作失败，自旋已超时")) + 1), kSecond);
    // The retake repeats the failed stage, not the hover before it; depending on the sample it may
    // still be in the height check.
    QVERIFY(w.in("rotating") || w.in("rotating_stage__flight_height_checking")); // spin again
}

void TstExamChart::threeFailuresFailTheExam()
{
    // The failures fall in three different stages, hover, spin and figure eight, to show that they
    // add up over the whole exam. The first two each open a new attempt; the third ends the exam
    // and sends the drone to land.
    ExamWorld w;
    w.hold(0, -3, 0, 0, 200);
    w.hold(0, -3, 2, 0, 60500); // hover: bucket timed out
    w.hold(0, 0, 2, 0, 500);
    QVERIFY(w.in("rotating"));
    w.hold(0, 0, 2, 0, 60500); // spin: timed out
    // The third attempt takes up the spin that timed out, so it has to be flown before the figure
    // eight can fail.
    w.spin();
    QVERIFY(w.in("path_following_forward"));
    w.figureEight(1, 4); // too fast
    QVERIFY(w.in("landing"));
    w.hold(0, 0, 2, 0, 200);
    const QStringList texts = w.promptTexts();
    QCOMPARE(texts.count(kSecond), 1);
    QCOMPARE(texts.count(kThird), 1);
    QVERIFY(texts.indexOf(kSecond) < texts.indexOf(kThird));
    QCOMPARE(texts.mid(texts.size() - 3),
             (QStringList{QStringLiteral("操作失败，切线速度过高"), kFail, kLandOutside}));
}

void TstExamChart::figureEightRetakeAllows90s()
{
    const QString retake = QStringLiteral("请进入中心桶, 90秒倒计时");
    ExamWorld w;
    w.takeOffIntoSpin();
    w.spin();
    w.figureEight(1, 4);
    QCOMPARE(w.exam->model().pathFollowingCircleCount(), 0);
    QCOMPARE(w.exam->model().pathFollowingLostCount(), 1);
    // 95 s outlasts the 90 s allowed here; with the usual limit the timeout would already come at
    // 60 s and the comparison below would fail.
    w.hold(0, -4, 2, 0, 95000); // outside the bucket
    const QList<qint64> prompts = w.promptTimes(retake);
    QVERIFY(!prompts.isEmpty());
    QCOMPARE(prompts.at(1) - prompts.at(0), 8000);
    QCOMPARE(w.promptTimes(kBucketTimeout), (QList<qint64>{prompts.at(0) + 90000}));
    QVERIFY(!w.promptTexts().contains(kBucket));
}

void TstExamChart::firstCompleteKeepsTheCountdown()
{
    ExamWorld w;
    w.takeOffIntoSpin();
    w.spin();
    const qint64 eightStarted = w.promptTimes(kEightStart).value(0);
    w.figureEight(1, 0.35);
    QCOMPARE(w.exam->model().pathFollowingCircleCount(), 1);
    QCOMPARE(w.progress.pathFollowingBase().circleSn, 2);
    QVERIFY(w.in("path_following_forward__entered_circle_path"));
    // The countdown spans both circles. Were it restarted at the second one, the timeout would
    // come later than 180 s after the stage began.
    w.figureEight(1, 0.35, 2, 2); // too slow to finish within 3 minutes
    QCOMPARE(w.promptTimes(QStringLiteral("操作失败，8字飞行已超时")), (QList<qint64>{eightStarted + 180000}));
}

void TstExamChart::tangentSpeedFastPrompt()
{
    ExamWorld w;
    w.takeOffIntoSpin();
    w.spin();
    w.figureEight(1, 4);
    QCOMPARE(w.promptTexts().mid(w.prompts.size() - 2), (QStringList{QStringLiteral("操作失败，切线速度过高"), kSecond}));
    QCOMPARE(w.progress.voicePrompt(), kSecond);
}

void TstExamChart::landingOutsideReturnsToIdle()
{
    ExamWorld w;
    w.takeOffIntoSpin();
    w.exam->send(QStringLiteral("PAUSE"));
    QCOMPARE(w.progress.stage(), QStringLiteral("暂停中"));
    QCOMPARE(w.progress.voicePrompt(), QStringLiteral("考试自动暂停中"));
    // 1800000 ms is the 30 minute limit on a pause. No telemetry is needed for it, and running out
    // fails the exam at once, without a retake.
    w.clock.advance(1800000);
    QCOMPARE(w.promptTexts().mid(w.prompts.size() - 2), (QStringList{QStringLiteral("暂停已超时"), kFail}));
    // Landed inside circle 1: not yet.
    w.hold(-5, 0, 0, 0, 8500);
    QVERIFY(w.in("landing"));
    QCOMPARE(w.promptTimes(kLandOutside).size(), 2);
    w.hold(0, -10, 0, 0, 200);
    QVERIFY(w.in("idle"));
    QCOMPARE(w.progress.stage(), QStringLiteral("空闲中"));
}

void TstExamChart::secondExamStartsFresh()
{
    ExamWorld w;
    w.hold(0, -3, 0, 0, 200);
    // The failure gives the first exam a count that must not carry over into the second.
    w.hold(0, -3, 2, 0, 60500); // one failure
    w.hold(0, 0, 2, 0, 500);
    w.spin();
    w.figureEight();
    w.hold(0, -10, 0, 0, 300);
    QVERIFY(w.in("idle"));
    // Leaves only the second exam's prompts for the count of passes at the end.
    w.prompts.clear();
    // Second exam in the same machine.
    w.hold(0, 0, 2, 0, 500);
    QVERIFY(w.progress.rotationBase().isEmpty());
    QVERIFY(w.progress.pathFollowingBase().isEmpty());
    QCOMPARE(w.exam->model().lostCount(), 0);
    w.spin();
    QCOMPARE(w.progress.rotationBase().sign, 1); // READY again at the 15-degree mark
    w.figureEight(1);
    // A circle count left over from the first exam would let this single circle pass.
    QVERIFY(w.in("path_following_forward")); // one circle is not enough
    w.figureEight(1, 1.5, 2, 2);
    QVERIFY(w.in("landing"));
    QCOMPARE(w.promptTexts().count(kPass), 1);
}

void TstExamChart::stopMidSpinStopsEverything()
{
    ExamWorld w;
    w.takeOffIntoSpin();
    QVERIFY(w.monitors.anyRunning());
    w.exam->stop();
    QVERIFY(!w.monitors.anyRunning());
    QCOMPARE(w.exam->model().armedTimers(), 0);
    const qsizetype before = w.prompts.size();
    // 70 s exceeds both the 8 s repeat and the 60 s spin limit, so a timer or monitor left running
    // would add a prompt.
    w.hold(0, 0, 2, 0, 70000);
    QCOMPARE(w.prompts.size(), before);
    w.newExam();
    QVERIFY(w.in("idle"));
}

void TstExamChart::staleTimerEventIsIgnored()
{
    ExamWorld w;
    w.takeOffIntoSpin();
    // Sent by hand, the event has the name of the spin's timeout but does not belong to an armed
    // timer. Acting on it would let a timer from a state already left fail the current one.
    w.exam->send(QStringLiteral("rotating__timeout")); // no current generation
    QVERIFY(w.in("rotating"));
    QVERIFY(!w.promptTexts().contains(QStringLiteral("操作失败，自旋已超时")));
}

QTEST_GUILESS_MAIN(TstExamChart)
#include "tst_exam_chart.moc"
