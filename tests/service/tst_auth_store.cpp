/*
 * Takes the sign-in dialog's store through its whole course on a fake network and a manual clock.
 * Opening requests a QR code, its answer brings a scene, and from then on a status request goes
 * out at each poll interval until the dialog closes. A success answer fills the session, shows a
 * message, runs the precondition callback and closes the dialog. Tests advance the clock instead
 * of waiting, and read the outcome from the session, the request list and the collected toasts.
 */
#include "ServiceWorld.h"
#include "service/AuthStore.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QTest>

using namespace pelmora;
using namespace testsupport;

namespace {
const QString kQr = QStringLiteral("/user/wechat/mini/qrcode");
const QString kStatus = QStringLiteral("/user/wechat/mini/status");

// The base class is built first, so the client, session and clock exist when the store takes
// references to them. The counter and the hook come before the store because its callback uses
// both.
struct AuthWorld : ServiceWorld {
    int preconditions = 0;
    std::function<void()> onPrecondition;
    AuthStore auth{rest, session, clock, [this] {
                       ++preconditions;
                       if (onPrecondition)
                           onPrecondition();
                   }};
    QStringList toasts; // "kind:text"

    AuthWorld()
    {
        QObject::connect(&auth, &AuthStore::toast, [this](const QString &kind, const QString &text, int, bool) {
            toasts << kind + ':' + text;
        });
    }
    // Opens the dialog and answers the QR fetch with scene sceneId.
    void openWithScene(const QString &sceneId)
    {
        auth.open();
        answerQr(sceneId);
    }
    void answerQr(const QString &sceneId)
    {
        // With nothing pending, value(0) is a null pointer, which the next line reports as a
        // failure. QVERIFY leaves only this helper, and the calling test runs on.
        FakeReply *r = network.pending(kQr).value(0);
        QVERIFY(r);
        r->respond(200, QJsonObject{{"data", QJsonObject{{"qrCode", "cXI="}, {"sceneId", sceneId}}}});
    }
    // Lets one poll go out and answers it.
    void pollAnswer(const QJsonObject &data)
    {
        clock.advance(AuthStore::kPollMs);
        // Takes the oldest unanswered poll. Earlier polls must therefore be answered before this
        // helper is used, or the answer goes to one of them.
        FakeReply *r = network.pending(kStatus).value(0);
        QVERIFY(r);
        r->respond(200, QJsonObject{{"data", data}});
    }
    static QJsonObject status(const QString &s, const QJsonObject &info = {})
    {
        return {{"status", s}, {"info", info}};
    }
};
} // namespace

class TestAuthStore : public QObject {
    Q_OBJECT
private slots:
    void openFetchesAndPolls()
    {
        AuthWorld w;
        w.auth.open();
        QVERIFY(w.auth.isOpen());
        QVERIFY(w.auth.loading());
        QCOMPARE(w.network.count(kQr), 1);
        w.answerQr("42");
        QVERIFY(!w.auth.loading());
        QCOMPARE(w.auth.qrInfo(), (QJsonObject{{"qrCode", "cXI="}, {"sceneId", "42"}}));
        QCOMPARE(w.auth.qrImage(), QStringLiteral("data:image/jpeg;base64,cXI="));
        // The first poll comes a full interval after the code, not with it: nothing at 1999 ms,
        // one request at 2000 ms.
        w.clock.advance(1999);
        QCOMPARE(w.network.count(kStatus), 0);
        w.clock.advance(1);
        QCOMPARE(w.network.count(kStatus), 1);
        QCOMPARE(w.network.last()->query("sceneId"), QStringLiteral("42"));
        QVERIFY(w.network.last()->header("Authorization").isEmpty());
        // Two more intervals bring the count to 3 although no poll has been answered, so a poll
        // does not wait for the one before it.
        w.clock.advance(4000);
        QCOMPARE(w.network.count(kStatus), 3);

        w.auth.close();
        QVERIFY(!w.auth.isOpen());
        // Would be time for five more polls if closing left the timer running.
        w.clock.advance(10000);
        QCOMPARE(w.network.count(kStatus), 3);
    }

    // Without a code there is no scene to ask about, so the dialog stays open but silent.
    void failedFetchStartsNoPolling()
    {
        AuthWorld w;
        w.auth.open();
        w.network.pending(kQr).value(0)->fail();
        QVERIFY(!w.auth.loading());
        QVERIFY(w.auth.isOpen());
        w.clock.advance(10000);
        QCOMPARE(w.network.count(kStatus), 0);
    }

    // Closing does not cancel the QR request: answerQr() still finds it pending. Its late answer
    // must not start the polling of a closed dialog.
    void codeArrivingAfterCloseStartsNothing()
    {
        AuthWorld w;
        w.auth.open();
        w.auth.close();
        w.answerQr("1");
        QVERIFY(!w.auth.loading());
        w.clock.advance(10000);
        QCOMPARE(w.network.count(kStatus), 0);
    }

    // Sends an array where the code object belongs, then an array as the whole body, then a string
    // as the data. The first still counts as an answered fetch, since polls follow it; the string
    // "success" must not pass for a sign-in.
    void badShapesShowNothing()
    {
        AuthWorld w;
        w.auth.open();
        w.network.pending(kQr).value(0)->respond(200, QJsonObject{{"data", QJsonArray{1}}});
        QCOMPARE(w.auth.qrImage(), QString());
        w.clock.advance(AuthStore::kPollMs);
        w.network.pending(kStatus).value(0)->respond(200, QByteArray("[]"));
        w.clock.advance(AuthStore::kPollMs);
        w.network.pending(kStatus).value(0)->respond(200, QJsonObject{{"data", "success"}});
        QVERIFY(w.toasts.isEmpty());
        QVERIFY(w.auth.isOpen());
    }

    void unbindNoticeOncePerScene()
    {
        AuthWorld w;
        w.openWithScene("1");
        // Three equal answers, one notice. A toast per poll would repeat it every two seconds.
        for (int i = 0; i < 3; ++i)
            w.pollAnswer(AuthWorld::status("unbind"));
        QCOMPARE(w.toasts, QStringList{"info:请在手机上完成绑定"});
        // The countdown started with the first notice only: 2 polls of 2 s since then.
        QCOMPARE(w.auth.countdown(), AuthStore::kExpirySeconds - 4);

        w.auth.refresh();
        QCOMPARE(w.auth.countdown(), AuthStore::kExpirySeconds - 4); // reset once the new code arrives
        w.answerQr("1");
        QCOMPARE(w.auth.countdown(), AuthStore::kExpirySeconds);
        // The scene is "1" again, yet the notice returns: the arrival of a new code resets it, not
        // a different scene.
        w.pollAnswer(AuthWorld::status("unbind"));
        QCOMPARE(w.toasts.size(), 2);
    }

    void expiryKeepsPollingAndSuccessStillSignsIn()
    {
        AuthWorld w;
        w.openWithScene("9");
        w.pollAnswer(AuthWorld::status("unbind"));
        const int pollsBefore = w.network.count(kStatus);
        // Unanswered polls time out on the way; their log lines are another test's concern.
        QLoggingCategory::setFilterRules(QStringLiteral("pelmora.service.info=false"));
        const auto restoreLog = qScopeGuard([] { QLoggingCategory::setFilterRules({}); });
        // The countdown began with the answer above, so it ends 300,000 ms later, reached here in
        // two steps to pin the exact moment.
        w.clock.advance(299'999);
        QVERIFY(!w.auth.expired());
        w.clock.advance(1);
        QVERIFY(w.auth.expired());
        QCOMPARE(w.auth.countdown(), 0);
        // 300,000 ms at one poll per 2,000 ms makes 150.
        QCOMPARE(w.network.count(kStatus), pollsBefore + 150); // still polling every 2 s
        // Clears the polls left open on the way, since pollAnswer() below would otherwise answer
        // an old one instead of the new one. pending() returns a separate list, so answering does
        // not disturb the loop.
        for (FakeReply *r : w.network.pending(kStatus))
            r->respond(200, QJsonObject{{"data", AuthWorld::status("unbind")}});

        w.pollAnswer(AuthWorld::status("success", {{"token", w.validToken("t")}, {"user", QJsonObject{{"id", 5}}}}));
        QVERIFY(w.session.isValid());
        QVERIFY(!w.auth.isOpen());
        QCOMPARE(w.auth.countdown(), AuthStore::kExpirySeconds);

        // The expired overlay's refresh clears the state.
        w.auth.open();
        QVERIFY(!w.auth.expired());
    }

    void successStepsInOrder()
    {
        AuthWorld w;
        QStringList steps;
        connect(&w.session, &SessionStore::tokenChanged, [&] { steps << "token"; });
        connect(&w.session, &SessionStore::userInfoChanged, [&] { steps << "userInfo"; });
        connect(&w.session, &SessionStore::teacherChanged, [&] { steps << "teacher"; });
        connect(&w.auth, &AuthStore::toast, [&](const QString &, const QString &text, int ms, bool) {
            steps << QStringLiteral("toast %1 %2").arg(text).arg(ms);
        });
        connect(&w.auth, &AuthStore::isOpenChanged, [&] { steps << (w.auth.isOpen() ? "open" : "closed"); });
        w.auth.open();
        // Drops the entry that opening made, so that the list starts with the code's answer.
        steps.clear();
        w.answerQr("3");
        const QString token = w.validToken("teacher");
        const QJsonObject user{{"id", 7}, {"name", "T"}};
        w.onPrecondition = [&] { steps << "precondition"; };
        w.clock.advance(AuthStore::kPollMs);
        w.network.pending(kStatus).value(0)->respond(
            200, QJsonObject{{"data", AuthWorld::status("success", {{"token", token}, {"user", user}})}});
        // Token and user info are stored before the teacher snapshot, which combines the user's id
        // with the token. The callback runs with the session complete and the dialog not yet
        // closed.
        QCOMPARE(steps, (QStringList{"token", "userInfo", "teacher", "toast 登录成功 5000", "precondition", "closed"}));
        QCOMPARE(w.preconditions, 1);
        QCOMPARE(w.session.token(), token);
        QCOMPARE(w.session.userInfo(), (QJsonObject{{"user", user}}));
        QCOMPARE(w.session.teacher(), (QJsonObject{{"id", 7}, {"token", token}}));
        const int polls = w.network.count(kStatus);
        // Five intervals without a request: success ends the polling.
        w.clock.advance(10000);
        QCOMPARE(w.network.count(kStatus), polls);
    }

    // A teacher token is kept only when the answer has a user. If a student comes along with it,
    // the student is left out of the stored info.
    void successProfiles_data()
    {
        QTest::addColumn<QJsonObject>("info");
        QTest::addColumn<QJsonObject>("userInfo");
        QTest::addColumn<bool>("snapshot");
        const QJsonObject student{{"id", 31}, {"name", "S"}};
        const QJsonObject user{{"id", 8}, {"name", "U"}};
        QTest::newRow("student") << QJsonObject{{"student", student}} << QJsonObject{{"student", student}} << false;
        QTest::newRow("user wins over student") << QJsonObject{{"student", student}, {"user", user}}
                                                << QJsonObject{{"user", user}} << true;
    }
    void successProfiles()
    {
        QFETCH(QJsonObject, info);
        AuthWorld w;
        w.openWithScene("1");
        info.insert("token", w.validToken("x"));
        w.pollAnswer(AuthWorld::status("success", info));
        QTEST(w.session.userInfo(), "userInfo");
        QFETCH(bool, snapshot);
        QCOMPARE(!w.session.teacherToken().isEmpty(), snapshot);
    }

    // A success without a token is treated as a failed sign-in: an error is shown, the callback
    // does not run, and the dialog stays open and goes on polling.
    void successWithoutTokenKeepsPolling()
    {
        AuthWorld w;
        w.openWithScene("1");
        w.pollAnswer(AuthWorld::status("success", {{"user", QJsonObject{{"id", 1}}}}));
        QCOMPARE(w.toasts, QStringList{"error:登录失败，请刷新二维码后重试"});
        QVERIFY(w.session.token().isEmpty());
        QVERIFY(w.auth.isOpen());
        QCOMPARE(w.preconditions, 0);
        const int polls = w.network.count(kStatus);
        w.clock.advance(AuthStore::kPollMs);
        QCOMPARE(w.network.count(kStatus), polls + 1);
    }

    void overlappingPollsEachHandled()
    {
        AuthWorld w;
        w.openWithScene("1");
        // 3 × 2 s without an answer leaves three requests open together.
        w.clock.advance(3 * AuthStore::kPollMs); // a slow service: three polls in flight
        const auto inFlight = w.network.pending(kStatus);
        QCOMPARE(inFlight.size(), 3);
        // Answered newest first, and with three different outcomes. Each is handled by itself: the
        // binding notice is the one toast, and the failure neither adds another nor closes the
        // dialog.
        inFlight[2]->respond(200, QJsonObject{{"data", AuthWorld::status("unbind")}});
        inFlight[0]->respond(200, QJsonObject{{"data", AuthWorld::status("waiting")}});
        inFlight[1]->fail();
        QCOMPARE(w.toasts.size(), 1);
        QVERIFY(w.auth.isOpen());

        // A success still on its way when the dialog closed signs nobody in.
        w.clock.advance(AuthStore::kPollMs);
        // The three earlier polls are finished, so this is the new one. It is picked before
        // closing, to be answered afterwards.
        FakeReply *late = w.network.pending(kStatus).value(0);
        w.auth.close();
        late->respond(200, QJsonObject{{"data", AuthWorld::status("success", {{"token", w.validToken("x")}})}});
        QVERIFY(w.session.token().isEmpty());
    }

    // A failed poll changes nothing but leaves a log line without the address or the scene.
    void failedPollIsLogged_data()
    {
        QTest::addColumn<int>("status"); // 0: no answer; -1: no answer within the time-out
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("line");
        // The line joins the HTTP status with the code and message of the service's JSON body.
        QTest::newRow("service error") << 500 << QByteArray(R"({"code":1002,"msg":"场景不存在"})")
                                       << "QR status poll failed: HTTP 500, code 1002, 场景不存在";
        // Without a JSON body the HTTP status also serves as the code, and no message follows.
        QTest::newRow("html page") << 502 << QByteArray("<html></html>") << "QR status poll failed: HTTP 502, code 502";
        QTest::newRow("no answer") << 0 << QByteArray() << "QR status poll failed: HTTP 0, code 0";
        QTest::newRow("time-out") << -1 << QByteArray() << "QR status poll failed: HTTP 0, code 0";
    }
    void failedPollIsLogged()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, line);
        AuthWorld w;
        w.openWithScene("secret-scene");
        w.clock.advance(AuthStore::kPollMs);
        FakeReply *r = w.network.pending(kStatus).value(0);
        QVERIFY(r);
        // The test fails if this exact line is not logged. As the whole text is compared, it also
        // shows that the scene is not part of it.
        QTest::ignoreMessage(QtInfoMsg, qPrintable(line));
        if (status == 0)
            r->fail();
        else if (status > 0)
            r->respond(status, body);
        else
            w.clock.advance(RestClient::kDefaultTimeoutMs); // later polls go out meanwhile, still in time
        QVERIFY(r->answered());
        QVERIFY(w.toasts.isEmpty());
        QVERIFY(w.auth.isOpen());
    }

    void passwordSignInsBindToTheScene()
    {
        AuthWorld w;
        w.openWithScene("77");
        // The request takes over the sign-in fields and adds the scene of the displayed code; the
        // unknown key "extra" is left out.
        auto f = w.auth.loginBySn({{"sn", "S1"}, {"password", "p"}, {"extra", 1}});
        QCOMPARE(w.network.last()->path(), QStringLiteral("/api/user/student/token"));
        QCOMPARE(w.network.last()->json(), (QJsonObject{{"sn", "S1"}, {"password", "p"}, {"sceneId", "77"}}));
        // No password is given here, and none is sent: a missing field is not filled with an empty
        // value.
        auto g = w.auth.loginByPhone({{"phone", "138"}});
        QCOMPARE(w.network.last()->path(), QStringLiteral("/api/user/user/token"));
        QCOMPARE(w.network.last()->json(), (QJsonObject{{"phone", "138"}, {"sceneId", "77"}}));
    }
};

QTEST_GUILESS_MAIN(TestAuthStore)
#include "tst_auth_store.moc"
