// Fault modes as data: parsing and what each does to an answer.
#include "faults/LinkFaults.h"
#include "faults/RestFaults.h"

#include <QJsonDocument>
#include <QtTest>

using namespace sim;

class TstSimFaults : public QObject {
    Q_OBJECT
private slots:
    void linkFaultParsing_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << QByteArray("{}") << true;
        QTest::newRow("all kinds") << QByteArray(R"({"ignorePing":true,"closeAfterMs":500,"closeCode":4001,"refuseForMs":1000,
            "malformed":"deep-nesting","duplicate":true,"delayMs":300,"silent":true,"errorsCount1":4,"compassFails":true})") << true;
        QTest::newRow("unknown key") << QByteArray(R"({"explode":true})") << false;
        QTest::newRow("wrong type") << QByteArray(R"({"silent":"yes"})") << false;
        QTest::newRow("unknown malformed kind") << QByteArray(R"({"malformed":"haiku"})") << false;
        QTest::newRow("close code a peer rejects") << QByteArray(R"({"closeCode":1005})") << false;
        QTest::newRow("negative fault word") << QByteArray(R"({"errorsCount2":-3})") << false;
    }
    void linkFaultParsing()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        QString error;
        QCOMPARE(LinkFaultMode::fromJson(QJsonDocument::fromJson(json).object(), &error).has_value(), valid);
        QCOMPARE(error.isEmpty(), valid);
    }

    void malformedFramesAreNotLinkMessages()
    {
        for (const QString &kind : malformed::kinds()) {
            const QJsonDocument d = QJsonDocument::fromJson(malformed::frame(kind));
            const bool usable = d.isObject() && d.object().value("msgType").isDouble()
                && d.object().value("data").isObject() && std::abs(d.object().value("data").toObject().value("Lat").toDouble()) < 1e10;
            QVERIFY2(!usable || kind == "wrong-types", qPrintable(kind));
        }
    }

    void restFaults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("delayMs");
        QTest::newRow("none") << "" << "/api/user/v1/drones" << true << 200 << 0;
        QTest::newRow("slow") << "slow" << "/api/user/v1/drones" << true << 200 << 7000;
        QTest::newRow("html page") << "html" << "/api/user/v1/drones" << true << 502 << 0;
        QTest::newRow("401 on a valid token") << "unauthorized" << "/api/user/v1/drones" << true << 401 << 0;
        QTest::newRow("401 needs a token") << "unauthorized" << "/api/user/wechat/mini/qrcode" << false << 200 << 0;
        QTest::newRow("5xx") << "server-error" << "/api/user/v1/drones" << true << 503 << 0;
        QTest::newRow("control untouched") << "server-error" << "/sim/flights" << true << 200 << 0;
    }
    void restFaults()
    {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        QFETCH(bool, withToken);
        QFETCH(int, status);
        QFETCH(int, delayMs);
        QString error;
        auto mode = RestFaultMode::fromJson(QJsonObject{{"kind", kind}, {"status", 503}, {"pathPrefix", "/"}}, &error);
        QVERIFY2(mode, qPrintable(error));
        RestFaults faults;
        faults.set(*mode);
        HttpRequest request;
        request.path = path;
        if (withToken)
            request.headers.append(qMakePair(QByteArray("Authorization"), QByteArray("Bearer x")));
        const auto out = faults.apply(request, {200, "application/json", "{}", {}});
        QCOMPARE(out.reply.status, status);
        QCOMPARE(out.delayMs, delayMs);
        if (kind == "html")
            QVERIFY(out.reply.contentType.startsWith("text/html"));
    }
};

QTEST_GUILESS_MAIN(TstSimFaults)
#include "tst_simfaults.moc"
