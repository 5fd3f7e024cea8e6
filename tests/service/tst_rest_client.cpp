/*
 * Drives RestClient over a fake network and a hand-moved clock: a test sends a request, inspects
 * the reply object recorded for it, answers it or lets the time-out pass, and reads the outcome
 * from the returned future. getInstance() adds the session's token and refuses to send without a
 * valid one, while getInstance(false) does neither. Futures finish inside respond() or advance(),
 * so the tests need no event loop. Calls of the authentication-failure handler are counted in
 * authFailures.
 */
#include "ServiceWorld.h"

#include <QJsonArray>
#include <QTest>

using namespace pelmora;
using namespace testsupport;

class TestRestClient : public QObject {
    Q_OBJECT
private slots:
    void headersAndUrl()
    {
        ServiceWorld w;
        w.session.saveToken(w.validToken("t"));
        RequestOptions options;
        options.pathValues = {"12"};
        options.query.addQueryItem("pageSize", "9999");
        auto f = w.rest.getInstance().put("/train/v1/airfields/{id}", {{"name", "A"}}, options);
        FakeReply *r = w.network.last();
        QVERIFY(r);
        QCOMPARE(r->verb, QByteArray("PUT"));
        // The path is appended to the base URL and keeps its "/api"; resolving it as an absolute
        // path would drop that part.
        QCOMPARE(r->url().toString(), QStringLiteral("http://127.0.0.1:9/api/train/v1/airfields/12?pageSize=9999"));
        QCOMPARE(r->header("Accept"), QByteArray("application/json"));
        QCOMPARE(r->header("Accept-Language"), QByteArray("zh-CN"));
        QCOMPARE(r->header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r->header("Authorization"), "Bearer " + w.session.token().toUtf8());
        QCOMPARE(r->json(), (QJsonObject{{"name", "A"}}));
        r->respond(200, QJsonObject{{"data", QJsonObject{{"id", 12}}}});
        // Checked before result(), which would block on an unfinished future.
        QVERIFY(f.isFinished());
        QCOMPARE(f.result(), (QJsonObject{{"data", QJsonObject{{"id", 12}}}}));
    }

    void unsignedSendsNoToken()
    {
        ServiceWorld w;
        auto f = w.rest.getInstance(false).get("/user/wechat/mini/qrcode");
        QVERIFY(w.network.last());
        QVERIFY(w.network.last()->header("Authorization").isEmpty());
        // A GET has no body, so no content type is announced.
        QVERIFY(!w.network.last()->request().hasRawHeader("Content-Type"));
        QCOMPARE(w.authFailures, 0);
    }

    void filledValueStaysOneSegment()
    {
        ServiceWorld w;
        RequestOptions options;
        options.pathValues = {"../x?y=1"};
        auto f = w.rest.getInstance(false).del("/train/v1/airfields/{id}", options);
        // Compared fully encoded, so the escapes show as they go out: the slash, question mark and
        // equals sign of the value all stay inside the one segment.
        QCOMPARE(w.network.last()->url().toString(QUrl::FullyEncoded),
                 QStringLiteral("http://127.0.0.1:9/api/train/v1/airfields/..%2Fx%3Fy%3D1"));
        QVERIFY(!w.network.last()->url().hasQuery());
    }

    void callersAuthorizationStays()
    {
        ServiceWorld w;
        w.session.saveToken(w.validToken("student"));
        RequestOptions options;
        // Written in lower case on purpose: header names are case-insensitive, so this must be
        // recognised as the caller's own Authorization and not be replaced by the session's token.
        options.headers.insert("authorization", "Bearer teacher");
        auto f = w.rest.getInstance().get("/user/v1/drones", options);
        QCOMPARE(w.network.last()->header("Authorization"), QByteArray("Bearer teacher"));
    }

    void refusedLocallyWithoutValidSession_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("no token") << QString();
        // One second past its expiry, on the test world's time, is already too late.
        QTest::newRow("expired") << jwtExpiring(kWorldNowMs / 1000 - 1);
    }
    void refusedLocallyWithoutValidSession()
    {
        QFETCH(QString, token);
        ServiceWorld w;
        w.session.saveToken(token);
        // Two rounds show that the handler is called again for a second refused request, not just
        // for the first.
        for (int i = 1; i <= 2; ++i) {
            auto f = w.rest.getInstance().get("/train/v1/envs");
            const auto e = failureOf(f);
            QVERIFY(e);
            QCOMPARE(e->code(), 401);
            QCOMPARE(e->message(), QStringLiteral("请重新登录"));
            QVERIFY(!e->hasMsg()); // callers that show the service's msg stay silent
            QCOMPARE(e->msg(), QString());
            QCOMPARE(w.authFailures, i); // once per request
        }
        QVERIFY(w.network.requests.isEmpty());
    }

    void tooFewPathValuesSendNothing()
    {
        ServiceWorld w;
        // The session is valid, so the failure can come only from the missing path value.
        w.session.saveToken(w.validToken("t"));
        const auto e = failureOf(w.rest.getInstance().del("/train/v1/airfields/{id}"));
        QVERIFY(e);
        QCOMPARE(e->message(), QStringLiteral("URI 参数不足"));
        QVERIFY(!e->hasMsg());
        QVERIFY(w.network.requests.isEmpty());
    }

    // A code in the body wins over the HTTP status, as 1001 does over 400; without one the status
    // stands in, as with 502. The handler is called for status 401 alone, and a body that is not a
    // JSON object leaves the failure without a msg.
    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("msg"); // "" = no msg
        QTest::addColumn<int>("authFailures");
        QTest::newRow("service error") << 400 << QByteArray(R"({"code":1001,"msg":"名称重复"})") << 1001 << "名称重复" << 0;
        QTest::newRow("401 with body") << 401 << QByteArray(R"({"code":401,"msg":"登录过期"})") << 401 << "登录过期" << 1;
        QTest::newRow("401 without code") << 401 << QByteArray(R"({"msg":"x"})") << 401 << "x" << 1;
        QTest::newRow("html error page") << 502 << QByteArray("<html><body>Bad Gateway</body></html>") << 502 << "" << 0;
        QTest::newRow("json array error") << 500 << QByteArray("[1,2]") << 500 << "" << 0;
        QTest::newRow("empty error") << 404 << QByteArray() << 404 << "" << 0;
        // Status 0 stands for a request that fails without an answer.
        QTest::newRow("no answer") << 0 << QByteArray() << 0 << "" << 0;
    }
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, msg);
        ServiceWorld w;
        w.session.saveToken(w.validToken("t"));
        auto f = w.rest.getInstance().get("/train/v1/envs");
        if (status == 0)
            w.network.last()->fail();
        else
            w.network.last()->respond(status, body);
        const auto e = failureOf(f);
        QVERIFY(e);
        QTEST(e->code(), "code");
        // An empty msg column means that the failure carries none at all, which hasMsg() tells
        // apart.
        QCOMPARE(e->hasMsg(), !msg.isEmpty());
        QCOMPARE(e->msg(), msg);
        QCOMPARE(e->message(), msg);
        QTEST(w.authFailures, "authFailures");
    }

    // A success status hands the answer over whatever its body; only a JSON object carries content.
    void successes_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QJsonObject>("result");
        QTest::newRow("json object") << QByteArray("GET") << 200 << QByteArray(R"({"data":{"id":1}})")
                                     << QJsonObject{{"data", QJsonObject{{"id", 1}}}};
        // Bodies that are empty, plain text, HTML or a JSON array all give an empty object, with
        // nothing to tell the caller that content was left out.
        QTest::newRow("empty 200 to a delete") << QByteArray("DELETE") << 200 << QByteArray() << QJsonObject();
        QTest::newRow("no content to a put") << QByteArray("PUT") << 204 << QByteArray() << QJsonObject();
        QTest::newRow("plain text") << QByteArray("POST") << 200 << QByteArray("ok") << QJsonObject();
        QTest::newRow("html page") << QByteArray("GET") << 200 << QByteArray("<html>ok</html>") << QJsonObject();
        QTest::newRow("json array") << QByteArray("GET") << 200 << QByteArray("[]") << QJsonObject();
    }
    void successes()
    {
        QFETCH(QByteArray, verb);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        ServiceWorld w;
        w.session.saveToken(w.validToken("t"));
        const HttpClient &client = w.rest.getInstance();
        const QFuture<QJsonObject> f = verb == "DELETE" ? client.del("/train/v1/airfields/1")
                                       : verb == "PUT"  ? client.put("/train/v1/airfields/1", {{"name", "A"}})
                                       : verb == "POST" ? client.post("/train/v1/airfields", {{"name", "A"}})
                                                        : client.get("/train/v1/airfields");
        QCOMPARE(w.network.last()->verb, verb);
        w.network.last()->respond(status, body);
        QVERIFY(f.isFinished());
        // The future holds a value and no exception, so reading the result below cannot throw.
        QVERIFY(!failureOf(f));
        QTEST(f.result(), "result");
        QCOMPARE(w.authFailures, 0);
    }

    // The time-out bounds the whole request: an answer still trickling in ends like a silent one.
    void timeOutEndsTheWholeRequest_data()
    {
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<bool>("partial"); // status and part of the body arrived
        QTest::newRow("silent") << RestClient::kDefaultTimeoutMs << false;
        QTest::newRow("trickling") << RestClient::kDefaultTimeoutMs << true;
        // Ten minutes instead of the default shows that the limit really follows setTimeoutMs().
        QTest::newRow("development time-out") << 600000 << true;
    }
    void timeOutEndsTheWholeRequest()
    {
        QFETCH(int, timeoutMs);
        QFETCH(bool, partial);
        ServiceWorld w;
        // Set before the request is made, since the limit starts with the request.
        w.rest.setTimeoutMs(timeoutMs);
        auto f = w.rest.getInstance(false).get("/user/wechat/mini/qrcode");
        FakeReply *r = w.network.last();
        if (partial)
            r->begin(200, QByteArray(R"({"data":)"));
        // Both sides of the limit are tested: one millisecond before it the request is still open,
        // and the next millisecond ends it.
        w.clock.advance(timeoutMs - 1);
        QVERIFY(!f.isFinished());
        QVERIFY(!r->answered());
        w.clock.advance(1);
        QVERIFY(r->answered()); // aborted
        const auto e = failureOf(f);
        QVERIFY(e);
        // Zero even in the trickling rows, where status 200 had already arrived: a request cut off
        // by the time-out counts as not answered.
        QCOMPARE(e->httpStatus(), 0);
        QCOMPARE(e->code(), 0);
        QVERIFY(!e->hasMsg());
        QCOMPARE(e->message(), QString());
        QCOMPARE(w.authFailures, 0);
    }

    void answerInTimeEndsTheLimit()
    {
        ServiceWorld w;
        auto f = w.rest.getInstance(false).get("/user/wechat/mini/qrcode");
        // The one pending entry is this request's time-out; the answer below must remove it.
        QCOMPARE(w.clock.pending(), 1);
        w.clock.advance(RestClient::kDefaultTimeoutMs - 1);
        w.network.last()->respond(200, QJsonObject{{"data", 1}});
        QCOMPARE(w.clock.pending(), 0);
        // Moves past the old deadline to show that a finished request keeps its result.
        w.clock.advance(RestClient::kDefaultTimeoutMs);
        QCOMPARE(f.result(), (QJsonObject{{"data", 1}}));
    }

    void droppedRequestFailsSilently()
    {
        ServiceWorld w;
        // Held by pointer so that the test can destroy the client while the network, session and
        // clock it refers to live on.
        auto rest = std::make_unique<RestClient>(w.network, w.session, w.clock, QUrl("http://127.0.0.1:9/api"));
        int failures = 0;
        // The success branch gives 1 and the failure branch 0, so the final result tells which one
        // ran. The counter grows only for a failure without a msg.
        auto f = rest->getInstance(false).get("/x").then([](const QJsonObject &) { return 1; }).onFailed(
            [&failures](const ServiceError &e) {
                failures += !e.hasMsg();
                return 0;
            });
        // Destroying the client has to finish its open futures, or a caller waiting on one would
        // never continue.
        rest.reset(); // torn down before the answer
        QCOMPARE(failures, 1);
        QCOMPARE(f.result(), 0);
        QCOMPARE(w.clock.pending(), 0); // its time-out went with it
        // The former deadline passes without a second failure reaching the caller.
        w.clock.advance(RestClient::kDefaultTimeoutMs);
        QCOMPARE(failures, 1);
    }

    void successWithErrorCodeIsHandedOver()
    {
        ServiceWorld w;
        auto f = w.rest.getInstance(false).get("/user/wechat/mini/status");
        // The HTTP status alone decides between success and failure; an error code inside a 200
        // body is left for the caller to judge.
        w.network.last()->respond(200, QJsonObject{{"code", 500}, {"msg", "x"}});
        QCOMPARE(f.result().value("code").toInt(), 500);
    }

    void authFailureHandlerReplacement()
    {
        ServiceWorld w;
        // No token is saved in this world, so each signed request is refused locally and calls
        // whichever handler is registered at that moment.
        int second = 0;
        w.rest.registerAuthFailureHandler(std::function<void()>()); // ignored
        w.rest.registerAuthFailureHandler(QJSValue(42));             // not a function: ignored
        (void)w.rest.getInstance().get("/x");
        QCOMPARE(w.authFailures, 1);
        // A valid handler replaces the earlier one instead of joining it: the old count stays at 1
        // while the new one rises.
        w.rest.registerAuthFailureHandler([&second] { ++second; });
        (void)w.rest.getInstance().get("/x");
        QCOMPARE(w.authFailures, 1);
        QCOMPARE(second, 1);
    }

    void uploadBlob_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("with type") << "field-cover";
        QTest::newRow("without type") << "";
    }
    void uploadBlob()
    {
        QFETCH(QString, type);
        ServiceWorld w;
        w.session.saveToken(w.validToken("t"));
        auto f = w.rest.uploadBlob("/train/v1/files/upload", QByteArray("\xff\xd8JPEGDATA"), "image/jpeg", type);
        FakeReply *r = w.network.last();
        QVERIFY(r);
        QCOMPARE(r->verb, QByteArray("POST"));
        QVERIFY(r->header("Content-Type").startsWith("multipart/form-data; boundary="));
        QVERIFY(r->header("Authorization").startsWith("Bearer "));
        // Latin-1 turns each byte into one character, so the binary body can be searched as text
        // without loss.
        const QString body = QString::fromLatin1(r->body);
        // The client makes up the file name itself: thirteen digits, then an extension taken from
        // the MIME type, here "jpeg" from "image/jpeg".
        QVERIFY(QRegularExpression(R"(name="file"; filename="\d{13}\.jpeg")").match(body).hasMatch());
        QVERIFY(body.contains("JPEGDATA"));
        // The type part is left out altogether when the type is empty, not sent as an empty field.
        QCOMPARE(body.contains(R"(name="type")"), !type.isEmpty());
        if (!type.isEmpty())
            QVERIFY(body.contains(type));
        r->respond(200, QJsonObject{{"data", QJsonObject{{"fileUrl", "/files/1.jpeg"}}}});
        QCOMPARE(f.result().value("data").toObject().value("fileUrl").toString(), QStringLiteral("/files/1.jpeg"));
    }
};

QTEST_GUILESS_MAIN(TestRestClient)
#include "tst_rest_client.moc"
