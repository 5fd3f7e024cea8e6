/*
 * Plays real recordings through MediaAudioPlayer and checks that a play() is answered by exactly
 * one finished signal, whether the file is missing, ends by itself or runs into the safety
 * timeout. The timeout runs on a ManualClock, so a test triggers it by advancing that clock, while
 * the media itself needs real time and an event loop.
 */
#include "app/ManualClock.h"
#include "voice/MediaAudioPlayer.h"

#include <QSignalSpy>
#include <QTest>

using namespace pelmora;

// Real playback through the platform's media backend (no sound device needed).
class TestMediaPlayer : public QObject {
    Q_OBJECT

    static QUrl recording(const QString &relative)
    {
        return QUrl::fromLocalFile(qEnvironmentVariable("PELMORA_SOURCE_DIR") + QStringLiteral("/resources/audio/")
                                   + relative);
    }

private slots:
    void invalidMediaFinishesOnce()
    {
        ManualClock clock;
        MediaAudioPlayer player(clock);
        QSignalSpy finished(&player, &AudioPlayer::finished);
        player.play(recording(QStringLiteral("train/没有这个提示.mp3")));
        // The count comes first because finished may already have been emitted inside play();
        // wait() sees only later signals and would then run out its 10 s.
        QVERIFY(finished.count() == 1 || finished.wait(10000));
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 1);
        clock.advance(60000); // the safety timeout was cancelled
        QCOMPARE(finished.count(), 1);
    }

    void recordingPlaysToItsEnd()
    {
        ManualClock clock;
        MediaAudioPlayer player(clock);
        QSignalSpy finished(&player, &AudioPlayer::finished);
        player.play(recording(QStringLiteral("train/考试通过.mp3")));
        QVERIFY(finished.wait(15000));
        QCOMPARE(finished.count(), 1);
        clock.advance(60000);
        QCOMPARE(finished.count(), 1);
    }

    void safetyTimeoutEndsASilentPlayback()
    {
        ManualClock clock;
        MediaAudioPlayer player(clock);
        QSignalSpy finished(&player, &AudioPlayer::finished);
        player.play(recording(QStringLiteral("error/电池电压低.mp3")));
        clock.advance(MediaAudioPlayer::kUnknownDurationLimitMs);
        QCOMPARE(finished.count(), 1);
        // The player is free again: the next recording plays and ends normally, once.
        player.play(recording(QStringLiteral("error/动力故障.mp3")));
        QVERIFY(finished.wait(15000));
        // One end from the timeout plus one from the second recording.
        QCOMPARE(finished.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestMediaPlayer)
#include "tst_media_player.moc"
