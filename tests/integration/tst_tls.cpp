// The station's REST client and drone link against pelmora-sim over HTTPS and WSS, with a certificate
// authority made for the test and trusted through the station's extra-authority setting: a trusted
// certificate works end to end; an unknown issuer, an expired certificate and one for another host are
// each refused with the operator's text before any request reaches the simulator. Failed and stalled
// handshakes hold up no one.

#include "support/SimProcess.h"
#include "support/TestAuthority.h"

#include "app/ManualClock.h"
#include "app/Settings.h"
#include "app/Tls.h"
#include "link/DroneLinkStore.h"
#include "link/WebSocketLinkSocket.h"
#include "service/RestClient.h"
#include "service/SecretStore.h"
#include "service/SessionStore.h"

#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTest>

using namespace pelmora;
using namespace testsupport;

namespace {
constexpr int kWaitMs = 15000;
const QString kDrone = QStringLiteral("PLM24A0001");

template <typename T> bool settle(const QFuture<T> &future)
{
    QFutureWatcher<T> watcher;
    QSignalSpy finished(&watcher, &QFutureWatcherBase::finished);
    watcher.setFuture(future);
    return future.isFinished() || finished.wait(kWaitMs);
}

// The failure text of a finished request, "" when it succeeded.
QString failureOf(const QFuture<QJsonObject> &future)
{
    try {
        future.result();
    } catch (const ServiceError &e) {
        return e.hasMsg() ? e.msg() : QStringLiteral("(no msg) ") + e.description();
    }
    return {};
}

// The REST side of the station for one simulator.
struct Station {
    QTemporaryDir dir;
    QNetworkAccessManager network;
    ManualClock clock;
    QSettings settings{dir.filePath("session.ini"), QSettings::IniFormat};
    FileSecretStore secrets{dir.filePath("secrets.json")};
    SessionStore session{settings, secrets};
    RestClient rest;
    explicit Station(const QUrl &base) : rest(network, session, clock, base) {}
};
} // namespace

class TestTls : public QObject {
    Q_OBJECT
    std::unique_ptr<TestAuthority> m_ca;
    QHash<QString, TestAuthority::Issued> m_certs;
    QTemporaryDir m_data; // seeded once, shared by the simulators one after the other

    // The simulator's stderr so far, waiting (up to kWaitMs) until it holds text.
    static QString simLog(SimProcess &sim, const QString &text)
    {
        sim.process().setReadChannel(QProcess::StandardError);
        QString log = QString::fromUtf8(sim.process().readAllStandardError());
        while (!log.contains(text) && sim.process().waitForReadyRead(kWaitMs))
            log += QString::fromUtf8(sim.process().readAllStandardError());
        return log;
    }

private slots:
    void initTestCase()
    {
        m_ca = std::make_unique<TestAuthority>();
        m_certs.insert("trusted", m_ca->issue("trusted", "here"));
        m_certs.insert("expired", m_ca->issue("expired", "here", true));
        m_certs.insert("other host", m_ca->issue("other", "elsewhere"));
        m_certs.insert("unknown issuer", m_ca->selfSigned("stranger"));
        m_certs.insert("ed25519", m_ca->selfSigned("edwards", "ed25519"));
        QVERIFY2(m_ca->error().isEmpty(), qPrintable(m_ca->error()));
        // As the station's root does with [service] caCertificate, before any network object exists.
        QCOMPARE(trustExtraCaCertificates(m_ca->caCertificate()), 1);
        // Added to the system's authorities, not in their place.
        const auto trusted = QSslConfiguration::defaultConfiguration().caCertificates();
        QCOMPARE(trusted.size(), QSslConfiguration::systemCaCertificates().size() + 1);
        QVERIFY(trusted.contains(QSslCertificate::fromPath(m_ca->caCertificate()).value(0)));
        // Seeding the demo school is the slow part of a start: done once here.
        QVERIFY(SimProcess({}, m_data.path()).ok());
        // Every request the simulator serves is logged, so a test can see that none was.
        qputenv("QT_LOGGING_RULES", "pelmora.sim.http.debug=true");
    }

    void settingNamesTheAuthority()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath("Pelmora.ini");
        {
            QSettings file(ini, QSettings::IniFormat);
            file.setValue("service/caCertificate", m_ca->caCertificate());
        }
        QCOMPARE(Settings(ini).caCertificate(), m_ca->caCertificate());
    }

    void unusableAuthorityFileKeepsTheSystemAuthorities_data()
    {
        QTest::addColumn<QString>("content"); // null: no file at all
        QTest::newRow("missing file") << QString();
        QTest::newRow("not a certificate") << QStringLiteral("hello");
    }

    void unusableAuthorityFileKeepsTheSystemAuthorities()
    {
        QFETCH(QString, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("ca.pem");
        if (!content.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content.toUtf8());
        }
        const auto before = QSslConfiguration::defaultConfiguration().caCertificates();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^service/caCertificate .* system's certificate authorities only$"));
        QCOMPARE(trustExtraCaCertificates(path), 0);
        QCOMPARE(QSslConfiguration::defaultConfiguration().caCertificates(), before);
        QCOMPARE(trustExtraCaCertificates(QString()), 0); // no setting: nothing, silently
    }

    void simulatorRefusesUnusableTlsFiles_data()
    {
        QTest::addColumn<QString>("cert"); // names in m_certs, or a missing file
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing certificate") << "/nonexistent/cert.pem" << "trusted" << "cannot read /nonexistent/cert.pem";
        QTest::newRow("missing key") << "trusted" << "/nonexistent/key.pem" << "cannot read /nonexistent/key.pem";
        QTest::newRow("key given as certificate") << "key:trusted" << "trusted" << "holds no PEM certificate";
        QTest::newRow("certificate given as key") << "trusted" << "cert:trusted" << "holds no unencrypted PEM private key";
        QTest::newRow("Ed25519 key") << "trusted" << "ed25519" << "holds an Ed25519 private key, which TLS here cannot use";
        QTest::newRow("key of another certificate") << "trusted" << "other host" << "does not belong to the certificate";
        QTest::newRow("certificate without key") << "trusted" << "" << "--tls-cert and --tls-key go together";
    }

    void simulatorRefusesUnusableTlsFiles()
    {
        QFETCH(QString, cert);
        QFETCH(QString, key);
        QFETCH(QString, message);
        const auto file = [this](const QString &name, bool isKey) {
            if (name.startsWith("key:"))
                return m_certs.value(name.mid(4)).key;
            if (name.startsWith("cert:"))
                return m_certs.value(name.mid(5)).cert;
            return m_certs.contains(name) ? (isKey ? m_certs.value(name).key : m_certs.value(name).cert) : name;
        };
        QTemporaryDir data;
        QStringList args{"--port", "0", "--data", data.path(), "--tls-cert", file(cert, false)};
        if (!key.isEmpty())
            args << "--tls-key" << file(key, true);
        QProcess sim;
        sim.start(qEnvironmentVariable("PELMORA_SIM"), args);
        QVERIFY(sim.waitForFinished(kWaitMs));
        QVERIFY(sim.exitCode() != 0);
        QVERIFY(sim.readAllStandardOutput().isEmpty()); // no base URL: it never served
        const QString errors = QString::fromUtf8(sim.readAllStandardError());
        QVERIFY2(errors.contains(message), qPrintable(errors));
    }

    // Handshakes that fail (plain HTTP sent to the TLS port) or never start (silent sockets) neither stop the
    // simulator accepting nor hold up a station's request: it is answered well within its 6 s limit.
    void failedAndStalledHandshakesHoldUpNobody()
    {
        const TestAuthority::Issued files = m_certs.value("trusted");
        SimProcess sim({"--tls-cert", files.cert, "--tls-key", files.key}, m_data.path(), QProcess::SeparateChannels);
        QVERIFY2(sim.ok(), qPrintable(sim.error()));
        const quint16 port = quint16(sim.baseUrl().port());
        QNetworkAccessManager network;
        const QNetworkRequest request(QUrl(sim.baseUrl().toString() + "/user/wechat/mini/qrcode"));
        const auto ask = [&network, &request](int waitMs) {
            std::unique_ptr<QNetworkReply> reply(network.get(request));
            QSignalSpy finished(reply.get(), &QNetworkReply::finished);
            return reply->isFinished() || finished.wait(waitMs)
                ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
        };
        QCOMPARE(ask(kWaitMs), 200); // the test's own TLS is ready before the timed request

        std::vector<std::unique_ptr<QTcpSocket>> plain, silent;
        for (int i = 0; i < 100; ++i) {
            for (auto *group : {&plain, &silent}) {
                auto socket = std::make_unique<QTcpSocket>();
                QSignalSpy connected(socket.get(), &QTcpSocket::connected);
                socket->connectToHost(QStringLiteral("127.0.0.1"), port);
                QVERIFY(connected.wait(kWaitMs));
                group->push_back(std::move(socket));
            }
            plain.back()->write("GET /api/user/wechat/mini/qrcode HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        }
        // The simulator ends each failed handshake; the silent ones wait for theirs.
        for (const auto &socket : plain) {
            QSignalSpy gone(socket.get(), &QTcpSocket::disconnected);
            QVERIFY(socket->state() == QAbstractSocket::UnconnectedState || gone.wait(kWaitMs));
        }
        QCOMPARE(ask(1000), 200);
    }

    void serviceOverTls_data()
    {
        QTest::addColumn<QString>("cert");
        QTest::addColumn<QString>("failure"); // "": everything works
        QTest::newRow("trusted") << "trusted" << "";
        QTest::newRow("unknown issuer") << "unknown issuer" << "服务证书的颁发机构不受信任";
        QTest::newRow("expired") << "expired" << "服务证书已过期或尚未生效";
        QTest::newRow("other host") << "other host" << "服务证书与服务地址不符";
    }

    void serviceOverTls()
    {
        QFETCH(QString, cert);
        QFETCH(QString, failure);
        const TestAuthority::Issued files = m_certs.value(cert);
        SimProcess sim({"--tls-cert", files.cert, "--tls-key", files.key}, m_data.path(), QProcess::SeparateChannels);
        QVERIFY2(sim.ok(), qPrintable(sim.error()));
        QCOMPARE(sim.baseUrl().scheme(), QStringLiteral("https"));

        Station station(sim.baseUrl());
        const auto scene = station.rest.getInstance(false).get("/user/wechat/mini/qrcode");
        QVERIFY(settle(scene));
        QCOMPARE(failureOf(scene), failure);

        if (!failure.isEmpty()) {
            // The drone link is refused alike, with the same text as its close reason.
            WebSocketLinkSocket link;
            QSignalSpy closed(&link, &LinkSocket::closed);
            link.open(QUrl("wss://127.0.0.1:" + QString::number(sim.baseUrl().port()) + "/api/data/ws?droneSn=" + kDrone));
            QVERIFY(closed.wait(kWaitMs));
            QCOMPARE(link.closeReason(), failure);
            // Both handshakes failed at the simulator, and it served no request.
            const QString log = simLog(sim, "TLS handshake failed");
            QVERIFY2(log.count("TLS handshake failed") >= 1, qPrintable(log));
            QVERIFY2(!log.contains("request "), qPrintable(log));
            return;
        }

        // Signed in over HTTPS, the teacher's drone links over WSS and its telemetry arrives.
        const QJsonObject signIn{{"phone", "13857120001"}, {"password", "pelmora2024"},
                                 {"sceneId", scene.result().value("data").toObject().value("sceneId")}};
        const auto token = station.rest.getInstance(false).post("/user/user/token", signIn);
        QVERIFY(settle(token));
        QCOMPARE(failureOf(token), QString());
        const QString teacherToken = token.result().value("data").toObject().value("token").toString();
        QVERIFY(!teacherToken.isEmpty());

        DroneLinkStore link(station.clock, WebSocketLinkSocket::factory());
        link.setServiceBaseUrl(sim.baseUrl().toString());
        link.setTokenProvider([teacherToken] { return teacherToken; });
        QSignalSpy header(&link, &DroneLinkStore::headerChanged);
        link.connect(kDrone);
        QVERIFY(header.wait(kWaitMs));
        QVERIFY(link.isConnected());
        QVERIFY(link.header().systemId != 0);
        QVERIFY(simLog(sim, "(WebSocket upgrade)").contains("request GET /api/user/wechat/mini/qrcode"));
    }
};

QTEST_GUILESS_MAIN(TestTls)
#include "tst_tls.moc"
