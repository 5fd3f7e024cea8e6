/*
 * Checks the order, muting and throttling of voice prompts without sound or real waiting.
 * VoicePrompter asks for a resource path, the resolver in VoiceWorld turns that into a URL, and
 * FakePlayer notes it at the moment playback starts. A prompt that waits is therefore absent from
 * the list until endCurrent() ends the one before it. The tests move time by advancing the
 * ManualClock, which also delivers the queued end signals.
 */
#include "app/ManualClock.h"
#include "voice/AudioPlayer.h"
#include "voice/VoicePrompter.h"

#include <QTest>

using namespace pelmora;

namespace {
// Records what it is asked to play; the test decides when a recording ends.
class FakePlayer final : public AudioPlayer {
public:
    QStringList played; // resource paths
    void play(const QUrl &source) override { played << source.path(); }
    void end() { emit finished(); }
};

// Declaration order matters: voice is built from clock and player, so both must stand above it,
// and they are destroyed after it.
struct VoiceWorld {
    ManualClock clock;
    FakePlayer player;
    // Every recording exists except those whose text contains "缺失".
    VoicePrompter voice{clock, player, [](const QString &path) {
                            // An empty QUrl stands for a missing recording. Otherwise the made-up
                            // scheme leaves the path intact, so source.path() in FakePlayer gives
                            // back the resource path.
                            return path.contains(QStringLiteral("缺失")) ? QUrl() : QUrl(QStringLiteral("test:") + path);
                        }};
    void endCurrent()
    {
        player.end();
        clock.advance(0); // delivers the queued end
    }
    // The played texts, "t:" for instructions and "e:" for alarms.
    QStringList heard() const
    {
        QStringList out;
        for (QString p : player.played) {
            // Drops the four characters of the .mp3 extension. The prefixes /audio/train/ and
            // /audio/error/ are both 13 long, so mid(13) leaves the bare text for either.
            p.chop(4);
            out << (p.startsWith(QLatin1String("/audio/train/")) ? QStringLiteral("t:") + p.mid(13)
                                                               : QStringLiteral("e:") + p.mid(13));
        }
        return out;
    }
};
} // namespace

class TestVoicePrompter : public QObject {
    Q_OBJECT
private slots:
    void speechPlaysInOrder()
    {
        VoiceWorld w;
        // Also an assertion: QTest fails the test if this message is not logged.
        QTest::ignoreMessage(QtInfoMsg, "语音播报：考试通过");
        w.voice.speech("考试通过");
        w.voice.speech("自旋完毕");
        QVERIFY(w.voice.busy());
        QCOMPARE(w.heard(), QStringList{"t:考试通过"});
        w.endCurrent();
        QCOMPARE(w.heard(), (QStringList{"t:考试通过", "t:自旋完毕"}));
        w.endCurrent();
        QVERIFY(!w.voice.busy());
        w.endCurrent(); // a stray end changes nothing
        QCOMPARE(w.player.played.size(), 2);
    }

    void alarmsGoAheadNewestFirstWithoutInterrupting()
    {
        VoiceWorld w;
        w.voice.speech("请悬停对尾");
        w.voice.speech("自旋完毕");
        w.voice.speech("考试通过");
        w.voice.alarm("电池电压低");
        w.voice.alarm("动力故障");
        QCOMPARE(w.heard(), QStringList{"t:请悬停对尾"}); // never interrupted
        // Four prompts wait behind the first, so four ends start them all; the last is then still
        // playing.
        for (int i = 0; i < 4; ++i)
            w.endCurrent();
        QCOMPARE(w.heard(), (QStringList{"t:请悬停对尾", "e:动力故障", "e:电池电压低", "t:自旋完毕", "t:考试通过"}));
    }

    void missingRecordingDoesNotBlock()
    {
        VoiceWorld w;
        w.voice.speech("缺失的提示");
        QVERIFY(!w.voice.busy());
        w.voice.speech("考试通过");
        QCOMPARE(w.heard(), QStringList{"t:考试通过"});
        w.voice.alarm("缺失的报警");
        w.voice.speech("自旋完毕");
        w.endCurrent();
        QCOMPARE(w.heard(), (QStringList{"t:考试通过", "t:自旋完毕"}));
    }

    void mutedPlaysNothing()
    {
        VoiceWorld w;
        w.voice.setMuted(true);
        // The text must be logged even while muted.
        QTest::ignoreMessage(QtInfoMsg, "语音播报：考试通过");
        w.voice.speech("考试通过");
        QVERIFY(w.player.played.isEmpty());
        QVERIFY(!w.voice.busy());
        w.voice.setMuted(false);
        w.voice.speech("自旋完毕");
        QCOMPARE(w.heard(), QStringList{"t:自旋完毕"});
    }

    void throttles_data()
    {
        QTest::addColumn<bool>("alarm");
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<int>("heard");
        QTest::newRow("speech 4 s apart") << false << 4000 << 1;
        // The gap has to exceed the limit: at exactly 5000 ms the second call is still dropped.
        QTest::newRow("speech exactly 5 s apart") << false << 5000 << 1;
        QTest::newRow("speech 5.1 s apart") << false << 5100 << 2;
        QTest::newRow("alarm 2.9 s apart") << true << 2900 << 1;
        QTest::newRow("alarm 3.1 s apart") << true << 3100 << 2;
    }
    void throttles()
    {
        QFETCH(bool, alarm);
        QFETCH(int, gapMs);
        VoiceWorld w;
        w.clock.advance(100'000); // throttles count from the first call, not from zero
        const auto call = [&](const QString &text) {
            alarm ? w.voice.alarmThrottle(text) : w.voice.speechThrottle(text);
            // Without this an accepted second prompt would wait behind the first and be missing
            // from played.
            w.endCurrent();
        };
        call(alarm ? "电池电压低" : "考试通过");
        w.clock.advance(gapMs);
        call(alarm ? "动力故障" : "自旋完毕"); // texts do not matter
        QTEST(int(w.player.played.size()), "heard");
    }

    void dropsDuringThrottleDoNotExtendIt()
    {
        VoiceWorld w;
        w.voice.speechThrottle("考试通过");
        w.clock.advance(4000);
        w.voice.speechThrottle("自旋完毕"); // dropped, not counted
        // Now 5100 ms after the accepted call, so the third passes; had the dropped one counted,
        // the gap would be only 1100 ms.
        w.clock.advance(1100);
        w.voice.speechThrottle("请悬停对尾");
        w.endCurrent();
        QCOMPARE(w.heard(), (QStringList{"t:考试通过", "t:请悬停对尾"}));
    }

    void faultWords_data()
    {
        QTest::addColumn<quint32>("e1");
        QTest::addColumn<quint32>("e2");
        QTest::addColumn<quint32>("e3");
        QTest::addColumn<QStringList>("heard");
        QTest::newRow("one bit of word 1") << 2u << 0u << 0u << QStringList{"e:电池电压低"};
        // 2048 is a single bit, bit 11. In these rows word 3 is heard only when words 1 and 2 are
        // both zero, even if the earlier word itself stays silent.
        QTest::newRow("word 1 wins over word 3") << 2048u << 0u << 1u << QStringList{"e:氢气压低"};
        QTest::newRow("two bits: silent, word 3 dropped") << 3u << 0u << 1u << QStringList{};
        QTest::newRow("word 2 has no table") << 0u << 4u << 1u << QStringList{};
        QTest::newRow("word 3 alone") << 0u << 0u << 256u << QStringList{"e:RTK和磁偏航角差异过大"};
        QTest::newRow("word 3 two bits") << 0u << 0u << 3u << QStringList{};
        QTest::newRow("all clear") << 0u << 0u << 0u << QStringList{};
    }
    void faultWords()
    {
        QFETCH(quint32, e1);
        QFETCH(quint32, e2);
        QFETCH(quint32, e3);
        VoiceWorld w;
        w.voice.alarmFaultWords(e1, e2, e3);
        for (int i = 0; i < 3; ++i)
            w.endCurrent();
        QTEST(w.heard(), "heard");
    }

    void singleFaultWord()
    {
        VoiceWorld w;
        w.voice.alarmFault(1, -1); // no alarm possible: silent, but counted
        w.clock.advance(2000);
        w.voice.alarmFault(3, 4);
        QVERIFY(w.player.played.isEmpty());
        // 3100 ms after the first call; the dropped one at 2000 ms did not restart the 3 s.
        w.clock.advance(1100);
        w.voice.alarmFault(3, 4);
        QCOMPARE(w.heard(), QStringList{"e:imu1数据异常"});
    }

    void persistentFaultRepeatsAboutEveryThreeSeconds()
    {
        VoiceWorld w;
        for (int t = 0; t < 10; ++t) { // SYS_STATUS once a second for 10 s
            w.voice.alarmFaultWords(1, 0, 16);
            w.endCurrent();
            w.clock.advance(1000);
        }
        // Calls come at 0 to 9 s. The one at 3 s is not yet past the limit, so alarms sound at 0,
        // 4 and 8 s, and word 1 wins over word 3 each time.
        QCOMPARE(w.heard(), (QStringList{"e:地面站失联", "e:地面站失联", "e:地面站失联"}));
    }
};

QTEST_GUILESS_MAIN(TestVoicePrompter)
#include "tst_voice_prompter.moc"
