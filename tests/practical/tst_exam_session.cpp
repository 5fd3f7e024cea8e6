#include "ExamWorld.h"
#include "practical/ExamSession.h"

#include <QSignalSpy>
#include <QTest>

using namespace examtest;

// The live exam as the training screen runs it: a fresh chart for each opening, nothing left running
// after leaving.
class TstExamSession : public QObject {
    Q_OBJECT
private slots:
    void leavingMidExamLeavesNothingRunning()
    {
        ExamWorld w(5, true, false);
        ExamSession session(w.clock, w.link, w.field, w.progress);
        QSignalSpy running(&session, &ExamSession::runningChanged);
        session.begin();
        QVERIFY(session.isRunning());
        w.takeOffIntoSpin();
        QVERIFY(!w.prompts.isEmpty());
        session.end();
        QVERIFY(!session.isRunning());
        QCOMPARE(running.count(), 2);
        const qsizetype prompts = w.prompts.size();
        const qsizetype stages = w.stages.size();
        w.spin(); // telemetry goes on, the exam does not
        w.clock.advance(120000);
        QCOMPARE(w.prompts.size(), prompts);
        QCOMPARE(w.stages.size(), stages);
    }

    void secondExamAfterReopeningStartsAfresh()
    {
        ExamWorld w(5, true, false);
        ExamSession session(w.clock, w.link, w.field, w.progress);
        session.begin();
        w.takeOffIntoSpin();
        w.spin();
        QStringList first;
        for (const Prompt &p : w.prompts)
            first << p.text;
        QVERIFY2(first.size() >= 2, qPrintable(first.join(QLatin1Char('|'))));
        session.end();
        w.hold(0, 0, 0, 0, 3000); // landed again

        QVERIFY(!w.progress.voicePrompt().isEmpty());
        w.prompts.clear();
        session.begin();
        // The last exam's prompt is not shown as this one's.
        QCOMPARE(w.progress.voicePrompt(), w.prompts.isEmpty() ? QString() : w.prompts.last().text);
        session.begin(); // opening twice still makes one exam
        w.takeOffIntoSpin();
        w.spin();
        QStringList second;
        for (const Prompt &p : w.prompts)
            second << p.text;
        QCOMPARE(second, first);
    }
};

QTEST_GUILESS_MAIN(TstExamSession)
#include "tst_exam_session.moc"
