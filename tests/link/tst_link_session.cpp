/*
 * Steps a LinkSession through its connection life on fake sockets and a manual clock, so that
 * time-outs are checked to the millisecond and no network is touched. A test opens the session,
 * plays the service by accepting, delivering on or dropping the newest socket, and advances the
 * clock to fire heartbeats, answer waits and reconnection delays. Results are read from the
 * session's state and signals, and from what the fake sockets recorded as sent and closed. The
 * clock, socket list and session are shared through members and rebuilt around each test run, so
 * time and socket counts start afresh.
 */
#include "FakeLinkSocket.h"

#include "app/ManualClock.h"
#include "link/LinkAddress.h"
#include "link/LinkSession.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace pelmora;
using testsupport::FakeSockets;

namespace {
const QUrl kAddress(QStringLiteral("ws://127.0.0.1:1/api/data/ws?droneSn=SN1&token=t"));
// Compared as exact text with what the socket sent, so a change of spacing in the session's frame
// fails the tests even if the JSON means the same.
const QString kOpening = QStringLiteral(R"({"type":90991122})");
// Used as a close reason, to check that the service's own words survive until the session gives
// up.
const QString kExpired = QStringLiteral("登录凭证已过期，请重新登录");
} // namespace

// Qt Test runs private slots as tests, with init() and cleanup() around each data row too. The
// helpers therefore stay outside the slots section.
class TestLinkSession : public QObject {
    Q_OBJECT

    ManualClock *clock = nullptr;
    // Raw pointers owned by init() and cleanup(), valid only between the two.
    FakeSockets *sockets = nullptr;
    LinkSession *session = nullptr;

    // Leaves the link open with the opening frame already sent, so tests that count sent frames
    // start from one, not zero.
    void openLink()
    {
        session->open(kAddress, QStringLiteral("SN1"));
        sockets->last()->accept();
    }
    // Ends the attempt on the newest socket, which is connecting, the way the row says.
    void fail(const QString &how)
    {
        // Kept in a local because closeCodes is read after the attempt has ended. No branch lets
        // time run on past the failure, so the reconnection delay is still whole when this
        // returns.
        testsupport::FakeLinkSocket *socket = sockets->last();
        if (how == u"heartbeat") {
            socket->accept();
            // The ping goes out at 3000 ms and may be answered for 1000 ms more: at 3999 the link
            // must still be open, at 4000 it is closed.
            clock->advance(LinkSession::HeartbeatMs + LinkSession::AnswerWaitMs - 1);
            // A failing QCOMPARE returns from this helper only; the calling test carries on to its
            // own checks.
            QCOMPARE(session->state(), LinkSession::State::Open);
            clock->advance(1);
            QCOMPARE(socket->closeCodes, QList<int>{1000});
        } else if (how == u"answer, then heartbeat") {
            // The frame arrives before the ping is sent, so it does not count as its answer. The
            // single advance of 4000 ms fires both the ping and the wait that the ping starts.
            socket->accept();
            socket->deliver(QStringLiteral("{}"));
            clock->advance(LinkSession::HeartbeatMs + LinkSession::AnswerWaitMs);
            QCOMPARE(socket->closeCodes, QList<int>{1000});
        } else if (how == u"close") {
            socket->drop();
        } else if (how == u"accept-close") {
            socket->accept();
            socket->drop(1008, kExpired);
        } else if (how == u"answer-close") {
            // Relaying until just short of a heartbeat period does not prove the link.
            socket->accept();
            // Frames at 0 and 2999 ms, with different texts so that the second is not a mere
            // repeat of the first.
            socket->deliver(QStringLiteral("{}"));
            clock->advance(LinkSession::HeartbeatMs - 1);
            socket->deliver(QStringLiteral("{\"a\":1}"));
            socket->drop(4001, kExpired);
        } else if (how == u"handshake") {
            // The socket is never accepted, so only the handshake timer runs: still connecting at
            // 5999 ms, closed at 6000.
            clock->advance(LinkSession::ConnectTimeoutMs - 1);
            QCOMPARE(session->state(), LinkSession::State::Connecting);
            clock->advance(1);
            QCOMPARE(socket->closeCodes, QList<int>{1000});
        }
    }

private slots:
    void init()
    {
        clock = new ManualClock;
        sockets = new FakeSockets;
        session = new LinkSession(*clock, sockets->factory());
    }
    void cleanup()
    {
        // The session goes first because it was built on the clock and on the socket factory.
        delete session;
        delete sockets;
        delete clock;
    }

    void addressEncodesSerialAndToken_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("sn");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("http") << "http://127.0.0.1:8088/api" << "SN-001" << "abc.def" << "ws://127.0.0.1:8088/api/data/ws?";
        QTest::newRow("https") << "https://host/api" << "X" << "" << "wss://host/api/data/ws?";
        // Unescaped, the ampersand would add a second token and the hash would cut the real token
        // off into a fragment. The percent sign in the token would read as the start of an escape.
        QTest::newRow("hostile serial") << "http://h/api" << "a&token=evil#x" << "t+/=%" << "ws://h/api/data/ws?";
        QTest::newRow("unicode") << "http://h/api" << "无人机 1" << "é" << "ws://h/api/data/ws?";
    }
    void addressEncodesSerialAndToken()
    {
        QFETCH(QString, base);
        QFETCH(QString, sn);
        QFETCH(QString, token);
        QFETCH(QString, prefix);
        const QUrl url = linkAddress(base, sn, token);
        QVERIFY(url.isValid());
        QVERIFY(url.toString(QUrl::FullyEncoded).startsWith(prefix));
        QVERIFY(url.fragment().isEmpty());
        const QUrlQuery query(url);
        // If the serial's ampersand alone got through, there would be three items: droneSn, the
        // injected token and the real one. An empty token must still be present as an item, as in
        // the https row.
        QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 2);
        QCOMPARE(query.queryItemValue(QStringLiteral("droneSn"), QUrl::FullyDecoded), sn);
        QCOMPARE(query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded), token);
    }

    void emptySerialLeavesTheLinkAlone()
    {
        openLink();
        // An empty serial is ignored outright: it neither closes the running link nor replaces its
        // serial.
        session->open(kAddress, QString());
        QCOMPARE(sockets->count(), 1);
        QCOMPARE(session->state(), LinkSession::State::Open);
        QCOMPARE(session->droneSn(), QStringLiteral("SN1"));
    }

    void openingSendsTheOpeningFrame()
    {
        session->open(kAddress, QStringLiteral("SN1"));
        QCOMPARE(session->state(), LinkSession::State::Connecting);
        QCOMPARE(session->droneSn(), QStringLiteral("SN1"));
        QCOMPARE(sockets->last()->url, kAddress);
        // The opening frame must wait for the socket to open.
        QVERIFY(sockets->last()->sent.isEmpty());
        sockets->last()->accept();
        QCOMPARE(session->state(), LinkSession::State::Open);
        QCOMPARE(sockets->last()->sent, QStringList{kOpening});
    }

    void answeredHeartbeatKeepsTheLink()
    {
        openLink();
        auto *socket = sockets->last();
        // Ping i is due at i * 3000 ms and its answer comes 999 ms later, the last moment allowed.
        // For i = 1 that is 3000 and 3999, with the next ping still at 6000: a late answer does
        // not shift the rhythm.
        for (int i = 1; i <= 20; ++i) {
            clock->advanceTo(i * LinkSession::HeartbeatMs);
            QCOMPARE(socket->sent.size(), 1 + i);
            QCOMPARE(socket->sent.last(), QStringLiteral("ping"));
            clock->advanceTo(i * LinkSession::HeartbeatMs + LinkSession::AnswerWaitMs - 1);
            // Odd rounds answer with "ping", even ones with the same "{}" each time, so both an
            // echo and a repeated frame must keep the link up.
            socket->deliver(i % 2 ? QStringLiteral("ping") : QStringLiteral("{}"));
        }
        QCOMPARE(sockets->count(), 1);
        QCOMPARE(session->state(), LinkSession::State::Open);
        QVERIFY(socket->closeCodes.isEmpty());
    }

    void silentServiceCausesCloseAndReconnection()
    {
        openLink();
        // A QPointer turns null if the socket is deleted, so the check below fails cleanly where a
        // plain pointer would dangle.
        QPointer<testsupport::FakeLinkSocket> socket = sockets->last();
        clock->advance(3000); // ping
        clock->advance(999);
        QCOMPARE(session->state(), LinkSession::State::Open);
        clock->advance(1); // answer wait expires
        QCOMPARE(session->state(), LinkSession::State::Closed);
        QVERIFY(socket);
        QCOMPARE(socket->closeCodes, QList<int>{1000});
        // The delay counts from the close at 4000 ms, so the second socket appears at 5000 and not
        // at 4999.
        clock->advance(999);
        QCOMPARE(sockets->count(), 1);
        clock->advance(1);
        QCOMPARE(sockets->count(), 2);
        QCOMPARE(session->state(), LinkSession::State::Connecting);
        QCOMPARE(sockets->last()->url, kAddress);
        sockets->last()->accept();
        QCOMPARE(sockets->last()->sent, QStringList{kOpening});
    }

    // Whatever ends them, the first socket and five reconnections fail, then the session gives
    // up once with the service's reason of the last close.
    void fiveReconnectionsAfterEachKindOfFailure_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("reason");
        QTest::newRow("heartbeat time-out") << "heartbeat" << "";
        QTest::newRow("opening answered, then heartbeat time-out") << "answer, then heartbeat" << "";
        QTest::newRow("plain close") << "close" << "";
        QTest::newRow("accept, then close") << "accept-close" << kExpired;
        QTest::newRow("relaying, then close within a heartbeat period") << "answer-close" << kExpired;
        QTest::newRow("unanswered handshake") << "handshake" << "";
    }
    void fiveReconnectionsAfterEachKindOfFailure()
    {
        QFETCH(QString, failure);
        QFETCH(QString, reason);
        QSignalSpy gaveUp(session, &LinkSession::gaveUp);
        session->open(kAddress, QStringLiteral("SN1"));
        // Socket 1 is the first connection and sockets 2 to 6 are the five reconnections.
        for (int socket = 1; socket <= 1 + LinkSession::MaxReconnects; ++socket) {
            QCOMPARE(sockets->count(), socket);
            QCOMPARE(session->state(), LinkSession::State::Connecting);
            QVERIFY(!session->isGivenUp());
            // Registered only before the sixth failure, where the warning is due; Qt Test fails
            // the test if an expected message does not come.
            if (socket == 1 + LinkSession::MaxReconnects)
                QTest::ignoreMessage(QtWarningMsg, "WS重连失败");
            fail(failure);
            QCOMPARE(session->state(), LinkSession::State::Closed);
            // After the sixth failure there is no delay to step through, since nothing more is
            // scheduled.
            if (socket <= LinkSession::MaxReconnects) {
                clock->advance(LinkSession::ReconnectDelayMs - 1);
                QCOMPARE(sockets->count(), socket);
                clock->advance(1);
            }
        }
        clock->advance(60000);
        QCOMPARE(sockets->count(), 1 + LinkSession::MaxReconnects);
        QCOMPARE(session->state(), LinkSession::State::Closed);
        QCOMPARE(session->droneSn(), QStringLiteral("SN1"));
        QVERIFY(session->isGivenUp());
        // No timer may be left behind, or a session that gave up could still act later.
        QCOMPARE(clock->pending(), 0);
        QCOMPARE(gaveUp.count(), 1);
        QCOMPARE(gaveUp.first().first().toString(), reason);
        session->open(kAddress, QStringLiteral("SN1")); // a fresh run
        QVERIFY(!session->isGivenUp());
        QCOMPARE(session->state(), LinkSession::State::Connecting);
    }

    // A socket proves the link with a frame other than "ping" once it has been open for a heartbeat
    // period: the failed attempts before it, and their reasons, are forgotten.
    void provenLinkForgivesEarlierAttempts_data()
    {
        QTest::addColumn<qint64>("openMs");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<bool>("proven");
        QTest::newRow("frame after a heartbeat period") << LinkSession::HeartbeatMs << "{}" << true;
        QTest::newRow("frame just before") << LinkSession::HeartbeatMs - 1 << "{}" << false;
        QTest::newRow("only a ping answer") << LinkSession::HeartbeatMs << "ping" << false;
    }
    void provenLinkForgivesEarlierAttempts()
    {
        QFETCH(qint64, openMs);
        QFETCH(QString, frame);
        QFETCH(bool, proven);
        QSignalSpy gaveUp(session, &LinkSession::gaveUp);
        session->open(kAddress, QStringLiteral("SN1"));
        // Three sockets fail with a reason. The last advance opens the fourth, which is the third
        // of the five reconnections.
        for (int i = 0; i < 3; ++i) {
            sockets->last()->accept();
            sockets->last()->drop(1008, kExpired);
            clock->advance(LinkSession::ReconnectDelayMs);
        }
        sockets->last()->accept();
        // With 3000 ms the first ping is sent during this advance, so the "ping" row answers it
        // and still proves nothing.
        clock->advance(openMs);
        sockets->last()->deliver(frame);
        QTest::ignoreMessage(QtWarningMsg, "WS重连失败");
        // The number of drops depends on the row, so the loop runs until the signal. It is tested
        // straight after the drop because the last failure opens no new socket to accept.
        for (;;) {
            sockets->last()->drop(); // no reason: the last one given in the run is kept
            if (!gaveUp.isEmpty())
                break;
            clock->advance(LinkSession::ReconnectDelayMs);
            sockets->last()->accept();
        }
        // Proven: four sockets, then five reconnections after the fourth; else five in all.
        QCOMPARE(sockets->count(), (proven ? 4 : 1) + LinkSession::MaxReconnects);
        // Unproven, the reason from the first three closes outlives the later closes that gave
        // none. Proven, it was cleared with the attempts.
        QCOMPARE(gaveUp.first().first().toString(), proven ? QString() : kExpired);
    }

    // State changes, the proof, attempts and closes are logged under "pelmora.link", never the token.
    void logsTellWhatHappened()
    {
        // A lambda without captures is needed to pass as a message handler, so the lines go to a
        // static, which must be emptied first.
        static QStringList lines;
        lines.clear();
        // While installed, this handler swallows messages of other categories. No check that could
        // return early stands before it is restored.
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &c, const QString &m) {
            if (QByteArray(c.category) == "pelmora.link")
                lines << m;
        });
        QUrl address(kAddress);
        address.setQuery(QStringLiteral("droneSn=SN1&token=SECRET-TOKEN"));
        session->open(address, QStringLiteral("SN1"));
        sockets->last()->accept();
        // The frame comes at 3000 ms and establishes the link. The next ping, at 6000, goes
        // unanswered until 7000, and the second socket opens at 8000.
        clock->advance(LinkSession::HeartbeatMs);
        sockets->last()->deliver(QStringLiteral("{}"));
        clock->advance(LinkSession::HeartbeatMs + LinkSession::AnswerWaitMs);
        clock->advance(LinkSession::ReconnectDelayMs);
        sockets->last()->accept();
        sockets->last()->drop(1008, kExpired);
        // The third socket opens after 1000 ms and its handshake runs out 6000 ms later, which
        // schedules attempt 3. Closing then cancels it.
        clock->advance(LinkSession::ReconnectDelayMs + LinkSession::ConnectTimeoutMs);
        session->close();
        qInstallMessageHandler(previous);
        // The cause is logged before the state it leads to. Attempts count on from 1 to 3 because
        // the second socket never proved the link, and the serial shows as "-" once the session is
        // closed.
        const QStringList expected{
            "link SN1 state CONNECTING",
            "link SN1 state OPEN",
            "link SN1 established",
            "link SN1 ping unanswered after 1000 ms",
            "link SN1 state CLOSED",
            "link SN1 reconnection attempt 1 of 5 in 1000 ms",
            "link SN1 state CONNECTING",
            "link SN1 state OPEN",
            "link SN1 closed, code 1008 reason " + kExpired,
            "link SN1 state CLOSED",
            "link SN1 reconnection attempt 2 of 5 in 1000 ms",
            "link SN1 state CONNECTING",
            "link SN1 handshake unanswered after 6000 ms",
            "link SN1 state CLOSED",
            "link SN1 reconnection attempt 3 of 5 in 1000 ms",
            "link - state NONE",
        };
        QCOMPARE(lines, expected);
        QVERIFY(!lines.join(u'\n').contains(QStringLiteral("SECRET")));
    }

    void disconnectDuringTheWaitOpensNothing()
    {
        openLink();
        sockets->last()->drop();
        // Halfway through the 1000 ms delay, so a reconnection is pending when the session is
        // closed.
        clock->advance(500);
        QSignalSpy sn(session, &LinkSession::droneSnChanged);
        session->close();
        QCOMPARE(sn.count(), 1);
        // Well past the moment the pending reconnection would have fired.
        clock->advance(10000);
        QCOMPARE(sockets->count(), 1);
        QCOMPARE(session->state(), LinkSession::State::NoLink);
        QCOMPARE(session->droneSn(), QString());
    }

    void disconnectClosesWithCode1000AndStaysClosed()
    {
        openLink();
        QPointer<testsupport::FakeLinkSocket> socket = sockets->last();
        session->close();
        QVERIFY(socket);
        QCOMPARE(socket->closeCodes, QList<int>{1000});
        socket->drop(); // the close completing does not reconnect
        clock->advance(10000);
        QCOMPARE(sockets->count(), 1);
        QCOMPARE(session->state(), LinkSession::State::NoLink);
    }

    void connectingToTheSameDroneAgainOpensAFreshSocket()
    {
        openLink();
        QPointer<testsupport::FakeLinkSocket> old = sockets->last();
        session->open(kAddress, QStringLiteral("SN1"));
        QVERIFY(old);
        QCOMPARE(old->sent, QStringList{kOpening}); // nothing beyond its close
        QCOMPARE(old->closeCodes, QList<int>{1000});
        QCOMPARE(sockets->count(), 2);
        clock->advance(10000); // the old socket's heartbeat is gone
        QCOMPARE(old->sent, QStringList{kOpening});
        // By now this is a third socket: the second was never accepted, failed its handshake at
        // 6000 ms and was replaced at 7000. The third is still within its own 6000 ms.
        sockets->last()->accept();
        QCOMPARE(sockets->last()->sent, QStringList{kOpening});
    }

    void framesAreHandedOnOnceInOrder()
    {
        openLink();
        QSignalSpy frames(session, &LinkSession::frameReceived);
        QSignalSpy dropped(session, &LinkSession::frameDropped);
        auto *socket = sockets->last();
        // Only a repeat of the frame handed on last is skipped, so "A" passes again after "B". The
        // 300000-character frame is dropped without becoming the last frame, which makes the final
        // "A" a repeat.
        const QStringList inbound{"A", "A", "ping", "B", "A", "A", QString(300000, u'x'), "A"};
        for (const QString &f : inbound)
            socket->deliver(f);
        QStringList got;
        for (const auto &args : frames)
            got << args.first().toString();
        QCOMPARE(got, (QStringList{"A", "B", "A"}));
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(session->lastFrame(), QStringLiteral("A"));
    }

    void anyFrameAnswersTheHeartbeat()
    {
        openLink();
        auto *socket = sockets->last();
        socket->deliver(QStringLiteral("same"));
        // The ping went out at 3000 ms, so its answer is due by 4000. The repeat at 3500 meets
        // that, and the check at 4500 falls after the deadline but before the next ping at 6000.
        clock->advance(3500);
        socket->deliver(QStringLiteral("same")); // not decoded again, but an answer all the same
        clock->advance(1000);
        QCOMPARE(session->state(), LinkSession::State::Open);
    }

    void socketErrorBeforeOpenFollowsTheReconnectionRule()
    {
        session->open(kAddress, QStringLiteral("SN1"));
        // Dropped before it was accepted: a failed first connection is retried just like a lost
        // link.
        sockets->last()->drop();
        QCOMPARE(session->state(), LinkSession::State::Closed);
        clock->advance(1000);
        QCOMPARE(sockets->count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestLinkSession)
#include "tst_link_session.moc"
