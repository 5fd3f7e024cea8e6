#include "TrainingWorld.h"

#include <QSignalSpy>
#include <QTest>

using namespace examtest;

// The exam track: what is recorded, when, and when it is emptied.
class TstExamTrack : public QObject {
    Q_OBJECT
private slots:
    void recordsByStage_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<int>("spin");
        QTest::addColumn<int>("eight");
        QTest::newRow("spin") << "自旋" << 3 << 0;
        QTest::newRow("figure-eight") << "8字飞行" << 0 << 3;
        QTest::newRow("hover") << "悬停" << 0 << 0;
        QTest::newRow("idle") << "空闲中" << 0 << 0;
        QTest::newRow("paused") << "暂停中" << 0 << 0;
    }
    void recordsByStage()
    {
        QFETCH(QString, stage);
        QFETCH(int, spin);
        QFETCH(int, eight);
        ExamWorld w(5, true, false);
        ExamTrack track(w.link, w.progress);
        QSignalSpy changed(&track, &ExamTrack::trackChanged);
        w.progress.updateStage(stage);
        w.position(1, 2, 3);
        QCOMPARE(track.spinPoints().size(), 0); // nothing before the first opening
        track.start();
        track.start();
        for (int i = 0; i < 3; ++i)
            w.position(1, 2, 3 + i);
        QCOMPARE(track.spinPoints().size(), spin);
        QCOMPARE(track.figureEightPoints().size(), eight);
        QCOMPARE(changed.count(), spin + eight);
        if (spin + eight > 0) {
            const QVariantList first = track.track().first().toList();
            const PositionSample expected = LinkExamFeed::sampleOf(w.link.position());
            QCOMPARE(first.size(), 3);
            QCOMPARE(first[2].toDouble(), 3.0);
            QVERIFY(std::abs(first[0].toDouble() - expected.lng) < 1e-6);
        }
    }

    void trackIsSpinThenFigureEight()
    {
        ExamWorld w(5, true, false);
        ExamTrack track(w.link, w.progress);
        track.start();
        w.progress.updateStage(QStringLiteral("8字飞行"));
        w.position(0, 0, 8);
        w.progress.updateStage(QStringLiteral("自旋"));
        w.position(0, 0, 2);
        const QVariantList t = track.track();
        QCOMPARE(t.size(), 2);
        QCOMPARE(t[0].toList()[2].toDouble(), 2.0);
        QCOMPARE(t[1].toList()[2].toDouble(), 8.0);

        track.resetPathFollowingTrack();
        QCOMPARE(track.track().size(), 1);
        track.resetRotatingTrack();
        QVERIFY(track.track().isEmpty());
    }

    // The chart empties the figure-eight points when the figure-eight's tail-facing check is left.
    void chartResetsFigureEightOnLeavingTheTailCheck()
    {
        TrainingWorld w;
        w.fields.updateFieldDetail(w.record());
        w.training.open(1);
        // How many points the figure-eight list held when the chart emptied it.
        QObject::disconnect(&w.session, &ExamSession::pathFollowingTrackReset, &w.track, nullptr);
        QList<qsizetype> heldAtReset;
        QObject::connect(&w.session, &ExamSession::pathFollowingTrackReset, &w.track,
                         [&] { heldAtReset << w.track.figureEightPoints().size(); });
        QObject::connect(&w.session, &ExamSession::pathFollowingTrackReset, &w.track, &ExamTrack::resetPathFollowingTrack);
        int figureEightPositions = 0;
        QObject::connect(&w.link, &DroneLinkStore::positionChanged, &w.track,
                         [&] { figureEightPositions += w.progress.stage() == QStringLiteral("8字飞行"); });
        w.takeOffIntoSpin();
        w.spin();
        w.hold(0, 0, 2, 0, 1000);
        QCOMPARE(w.progress.stage(), QStringLiteral("8字飞行"));
        QVERIFY(w.track.spinPoints().size() > 30);
        QCOMPARE(heldAtReset.size(), 1);
        QVERIFY(heldAtReset[0] > 0);
        QCOMPARE(w.track.figureEightPoints().size(), figureEightPositions - heldAtReset[0]);
        // Leaving the screen stops recording: later flights (an emergency-return drill) stay off it.
        w.training.close();
        QCOMPARE(w.progress.stage(), QStringLiteral("空闲中"));
        const qsizetype spin = w.track.spinPoints().size();
        w.progress.updateStage(QStringLiteral("自旋"));
        w.position(0, 0, 2);
        QCOMPARE(w.track.spinPoints().size(), spin);
        QVERIFY(!w.track.isRecording());
    }

    // Two students one after the other on the same screen: the second exam's track holds only
    // the second flight; opening the screen again starts empty too.
    void eachExamHasItsOwnTrack()
    {
        TrainingWorld w;
        w.fields.updateFieldDetail(w.record());
        w.training.open(1);
        w.takeOffIntoSpin();
        w.spin();
        QVERIFY(!w.track.spinPoints().isEmpty());
        w.progress.updateStage(QStringLiteral("空闲中")); // the first exam ends
        const QVariantList first = w.track.track();
        QVERIFY(!first.isEmpty()); // still shown until the next exam begins
        w.progress.updateStage(QStringLiteral("悬停")); // the next student takes off
        QVERIFY(w.track.track().isEmpty());
        w.progress.updateStage(QStringLiteral("自旋"));
        w.position(0, 0, 2);
        QCOMPARE(w.track.spinPoints().size(), 1);
        w.training.close();
        w.training.open(1);
        QVERIFY(w.track.track().isEmpty());
        QVERIFY(w.track.isRecording());
    }
};

QTEST_GUILESS_MAIN(TstExamTrack)
#include "tst_exam_track.moc"
