// Fault modes as data: parsing and what each does to an answer.
#include "faults/LinkFaults.h"
#include "faults/RestFaults.h"

#include <QJsonDocument>
#include <QtTest>

using namespace sim;

// Checks the two kinds of fault mode as plain values, with no server or connection involved.
// Parsing cases turn JSON into a mode and demand either a mode or an error text, never both. The
// REST cases then hand a parsed mode to RestFaults and apply it to one fixed healthy answer, so
// any difference in the result comes from the fault. Delays and chunk sizes are read from the
// returned value, so no case has to wait.
class TstSimFaults : public QObject {
    Q_OBJECT
private slots:
    void linkFaultParsing_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << QByteArray("{}") << true;
        // Uses the known keys together, so one that the parser stopped accepting would fail here.
        // The line break inside the raw string is ordinary JSON whitespace.
        QTest::newRow("all kinds") << QByteArray(R"({"ignorePing":true,"closeAfterMs":500,"closeAfterAnswer":true,"closeCode":4001,"refuseForMs":1000,
            "malformed":"deep-nesting","duplicate":true,"delayMs":300,"silent":true,"errorsCount1":4,"compassFails":true})") << true;
        // An unknown key is an error and is not skipped, so a misspelt fault cannot pass for a
        // healthy link.
        QTest::newRow("unknown key") << QByteArray(R"({"explode":true})") << false;
        // Values are not converted: a string is no substitute for a boolean.
        QTest::newRow("wrong type") << QByteArray(R"({"silent":"yes"})") << false;
        QTest::newRow("unknown malformed kind") << QByteArray(R"({"malformed":"haiku"})") << false;
        // RFC 6455 reserves 1005 for "no status received" and forbids sending it in a close frame.
        // The 4001 above lies in the private range 4000 to 4999.
        QTest::newRow("close code a peer rejects") << QByteArray(R"({"closeCode":1005})") << false;
        QTest::newRow("negative fault word") << QByteArray(R"({"errorsCount2":-3})") << false;
    }
    void linkFaultParsing()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        QString error;
        // Text that is not valid JSON becomes an empty object here, which counts as valid. A typo
        // in a row's JSON would therefore test "{}" instead.
        QCOMPARE(LinkFaultMode::fromJson(QJsonDocument::fromJson(json).object(), &error).has_value(), valid);
        QCOMPARE(error.isEmpty(), valid);
    }

    void malformedFramesAreNotLinkMessages()
    {
        // Goes through the list the code itself offers, so a newly added kind is checked without a
        // change here.
        for (const QString &kind : malformed::kinds()) {
            const QJsonDocument d = QJsonDocument::fromJson(malformed::frame(kind));
            // Usable means an object with a numeric msgType, an object as data and a Lat below
            // 1e10. A Lat that is missing or not a number reads as 0 and passes, so this test does
            // not notice wrong field types.
            const bool usable = d.isObject() && d.object().value("msgType").isDouble()
                && d.object().value("data").isObject() && std::abs(d.object().value("data").toObject().value("Lat").toDouble()) < 1e10;
            // "wrong-types" is exempt because its envelope may look sound while its fields are
            // not.
            QVERIFY2(!usable || kind == "wrong-types", qPrintable(kind));
        }
    }

    void restFaultParsing_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("status"); // 0: rejected
        // An empty object is a valid mode, and its status still defaults to 500.
        QTest::newRow("none") << QByteArray("{}") << 500;
        QTest::newRow("server error") << QByteArray(R"({"kind":"server-error","status":503})") << 503;
        QTest::newRow("server error not 5xx") << QByteArray(R"({"kind":"server-error","status":200})") << 0;
        // The default status depends on the kind: 200 here, 500 for the trickle row below that
        // names none.
        QTest::newRow("plain defaults to 200") << QByteArray(R"({"kind":"plain"})") << 200;
        QTest::newRow("plain 204") << QByteArray(R"({"kind":"plain","status":204,"body":""})") << 204;
        // 1xx codes are interim and cannot stand as the final answer to a request.
        QTest::newRow("plain 1xx") << QByteArray(R"({"kind":"plain","status":101})") << 0;
        QTest::newRow("trickle") << QByteArray(R"({"kind":"trickle","chunkBytes":4,"intervalMs":20})") << 500;
        // Chunks of 0 bytes would never get the body across.
        QTest::newRow("trickle empty chunks") << QByteArray(R"({"kind":"trickle","chunkBytes":0})") << 0;
        QTest::newRow("trickle negative interval") << QByteArray(R"({"kind":"trickle","intervalMs":-1})") << 0;
        QTest::newRow("unknown kind") << QByteArray(R"({"kind":"gremlins"})") << 0;
    }
    void restFaultParsing()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, status);
        QString error;
        const auto mode = RestFaultMode::fromJson(QJsonDocument::fromJson(json).object(), &error);
        // 0 marks a rejected row; accepted rows have a real status, which is compared below.
        QCOMPARE(mode.has_value(), status != 0);
        QCOMPARE(error.isEmpty(), status != 0);
        if (mode) {
            QCOMPARE(mode->status, status);
            // Compares the JSON forms, so a field that toJson writes but fromJson loses shows up
            // as a difference.
            QCOMPARE(RestFaultMode::fromJson(mode->toJson(), &error)->toJson(), mode->toJson()); // round trip
        }
    }

    void restFaults_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body"); // compared for answers below 400
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("chunkBytes");
        const QString drones = QStringLiteral("/api/user/v1/drones");
        const QByteArray json = "application/json";
        QTest::newRow("none") << QByteArray("{}") << drones << true << 200 << json << QByteArray("{}") << 0 << 0;
        // No delay is given, so the default of 7000 ms applies; the answer itself stays as it was.
        QTest::newRow("slow") << QByteArray(R"({"kind":"slow"})") << drones << true << 200 << json << QByteArray("{}") << 7000 << 0;
        // The body column is empty because bodies from status 400 up are not compared.
        QTest::newRow("html page") << QByteArray(R"({"kind":"html"})") << drones << true << 502
                                   << QByteArray("text/html; charset=utf-8") << QByteArray() << 0 << 0;
        QTest::newRow("401 on a valid token") << QByteArray(R"({"kind":"unauthorized"})") << drones << true << 401 << json
                                              << QByteArray() << 0 << 0;
        // This fault hits requests that carry a token. One without a token, as when asking for a
        // sign-in code, passes unchanged.
        QTest::newRow("401 needs a token") << QByteArray(R"({"kind":"unauthorized"})") << "/api/user/wechat/mini/qrcode" << false
                                           << 200 << json << QByteArray("{}") << 0 << 0;
        QTest::newRow("5xx") << QByteArray(R"({"kind":"server-error","status":503})") << drones << true << 503 << json
                             << QByteArray() << 0 << 0;
        // The prefix "/" matches this path too, yet it stays untouched, so the simulator can still
        // be controlled while the fault is on.
        QTest::newRow("control untouched") << QByteArray(R"({"kind":"server-error","pathPrefix":"/"})") << "/sim/flights" << true
                                           << 200 << json << QByteArray("{}") << 0 << 0;
        // Trickling changes the way the answer is sent and not its content: the status stays 200,
        // although the mode's own default is 500.
        QTest::newRow("trickle") << QByteArray(R"({"kind":"trickle","chunkBytes":3})") << drones << true << 200 << json
                                 << QByteArray("{}") << 0 << 3;
        QTest::newRow("trickle other path") << QByteArray(R"({"kind":"trickle","pathPrefix":"/api/train/"})") << drones << true
                                            << 200 << json << QByteArray("{}") << 0 << 0;
        // Without a body there is no content type either; the next row has text and gets one.
        QTest::newRow("plain empty") << QByteArray(R"({"kind":"plain"})") << drones << true << 200 << QByteArray() << QByteArray()
                                     << 0 << 0;
        QTest::newRow("plain text") << QByteArray(R"({"kind":"plain","status":201,"body":"已删除"})") << drones << true << 201
                                    << QByteArray("text/plain; charset=utf-8") << QByteArray("已删除") << 0 << 0;
    }
    void restFaults()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QString, path);
        QFETCH(bool, withToken);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(int, delayMs);
        QFETCH(int, chunkBytes);
        QString error;
        const auto parsed = RestFaultMode::fromJson(QJsonDocument::fromJson(mode).object(), &error);
        QVERIFY2(parsed, qPrintable(error));
        RestFaults faults;
        faults.set(*parsed);
        HttpRequest request;
        request.path = path;
        // Any bearer value will do, as no token service takes part and "x" could not pass as a
        // real token.
        if (withToken)
            request.headers.append(qMakePair(QByteArray("Authorization"), QByteArray("Bearer x")));
        // The healthy answer each fault starts from. Rows that expect 200, JSON and "{}" therefore
        // show that the reply came through unchanged.
        const auto out = faults.apply(request, {200, "application/json", "{}", {}});
        QCOMPARE(out.reply.status, status);
        QCOMPARE(out.reply.contentType, contentType);
        if (status < 400) // error bodies are checked where their clients read them
            QCOMPARE(out.reply.body, body);
        QCOMPARE(out.delayMs, delayMs);
        QCOMPARE(out.chunkBytes, chunkBytes);
        // No row here sets intervalMs, so this is the default pause between chunks.
        if (chunkBytes > 0)
            QCOMPARE(out.chunkIntervalMs, 500);
    }
};

// Runs on QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TstSimFaults)
#include "tst_simfaults.moc"
