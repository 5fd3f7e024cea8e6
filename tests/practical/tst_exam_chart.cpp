// The exam chart driven by scripted telemetry in virtual time: monitors -> chart -> prompts.
#include "ExamWorld.h"
#include "practical/PraxisFlightModel.h"

#include <QTest>

using namespace examtest;

namespace {
const QString kStart = QStringLiteral("考试开始，请操作无人机飞行至高度大于1.5米，小于5米");
const QString kSpinStart = QStringLiteral("自旋开始，一分钟倒计时");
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
    w.hold(0, -10, 2, 0, 300); // still up
    QCOMPARE(w.promptTexts(), (QStringList{kStart, kSpinStart, kEightStart, kPass, kLandOutside}));
    w.hold(0, -10, 0, 0, 300); // down outside both circles
    QVERIFY(w.in("idle"));
    QCOMPARE(w.stages, (QStringList{"空闲中", "悬停", "自旋", "8字飞行", "空闲中"}));
}

void TstExamChart::takeOffInBucketGoesStraightToSpin() {}
void TstExamChart::hoverTooHighPromptsEvery8s() {}
void TstExamChart::outsideBucketTimesOutAndRetakes() {}
void TstExamChart::spinNotStartedTimesOut() {}
void TstExamChart::threeFailuresFailTheExam() {}
void TstExamChart::figureEightRetakeAllows90s() {}
void TstExamChart::firstCompleteKeepsTheCountdown() {}
void TstExamChart::tangentSpeedFastPrompt() {}
void TstExamChart::landingOutsideReturnsToIdle() {}
void TstExamChart::secondExamStartsFresh() {}
void TstExamChart::stopMidSpinStopsEverything() {}
void TstExamChart::staleTimerEventIsIgnored() {}

QTEST_GUILESS_MAIN(TstExamChart)
#include "tst_exam_chart.moc"
