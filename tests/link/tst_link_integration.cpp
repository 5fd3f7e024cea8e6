// The drone link store against pelmora-sim over a real WebSocket: decoded telemetry, a parameter
// read and a write round trip, and the link's failures under the simulator's fault modes (in
// virtual time: the link's timers run on a manual clock, the sockets are real).

#include "support/SimProcess.h"
#include "support/SimRequest.h"

#include "app/ManualClock.h"
#include "app/QtClock.h"
#include "geo/Gcj02.h"
#include "geo/Sphere.h"
#include "link/DroneLinkStore.h"
#include "link/WebSocketLinkSocket.h"

#include <QFutureWatcher>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace pelmora;

namespace {
constexpr int kWaitMs = 15000;
const QString kDrone = QStringLiteral("PLM24A0001");

// Collects the lines logged under "pelmora.link" while it lives.
class LinkLines {
public:
    LinkLines()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &c, const QString &m) {
            if (QByteArray(c.category) == "pelmora.link")
                s_lines << m;
        });
    }
    ~LinkLines() { qInstallMessageHandler(m_previous); }
    QStringList containing(const QString &part) const { return s_lines.filter(part); }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

bool waitForState(const LinkSession &session, LinkSession::State state)
{
    QSignalSpy changed(&session, &LinkSession::stateChanged);
    while (session.state() != state)
        if (!changed.wait(kWaitMs))
            return false;
    return true;
}
} // namespace

class TestLinkIntegration : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::SimProcess> m_sim;
    QNetworkAccessManager m_nam;
    QString m_token;
    QtClock m_clock;

    void setFaults(const QJsonObject &faults)
    {
        QCOMPARE(http("PUT", "/sim/drones/" + kDrone + "/faults", faults).value("ok").toBool(), true);
    }

    QJsonObject http(const QByteArray &verb, const QString &path, const QJsonObject &body = {})
    {
        return testsupport::simRequest(m_nam, m_sim->baseUrl(), verb, path, QJsonDocument(body).toJson(), kWaitMs);
    }

    template <typename T>
    static bool settle(const QFuture<T> &future)
    {
        QFutureWatcher<T> watcher;
        QSignalSpy finished(&watcher, &QFutureWatcherBase::finished);
        watcher.setFuture(future);
        return future.isFinished() || finished.wait(kWaitMs);
    }

    std::unique_ptr<DroneLinkStore> linkedStore(const QString &token, Clock *clock = nullptr,
                                                const QString &base = QString())
    {
        auto store = std::make_unique<DroneLinkStore>(clock ? *clock : m_clock, WebSocketLinkSocket::factory());
        store->setServiceBaseUrl(base.isEmpty() ? m_sim->baseUrl().toString() : base);
        store->setTokenProvider([token] { return token; });
        store->connect(kDrone);
        return store;
    }

private slots:
    void initTestCase()
    {
        m_sim = std::make_unique<testsupport::SimProcess>();
        QVERIFY2(m_sim->ok(), qPrintable(m_sim->error()));
        const QString scene =
            http("GET", "/api/user/wechat/mini/qrcode").value("data").toObject().value("sceneId").toString();
        m_token = http("POST", "/api/user/user/token",
                       {{"phone", "13857120001"}, {"password", "pelmora2024"}, {"sceneId", scene}})
                      .value("data").toObject().value("token").toString();
        QVERIFY(!m_token.isEmpty());
    }

    void telemetryArrivesDecoded()
    {
        auto store = linkedStore(m_token);
        QSignalSpy header(store.get(), &DroneLinkStore::headerChanged);
        QVERIFY(header.wait(kWaitMs));
        QVERIFY(store->isConnected());
        QVERIFY(store->header().systemId != 0);
        QSignalSpy position(store.get(), &DroneLinkStore::positionChanged);
        QVERIFY(position.wait(kWaitMs));
        // The demo drones stand near the training fields at 118.8465 E, 32.0767 N (WGS-84).
        const geo::LngLat expected = geo::wgs84ToGcj02({118.84654, 32.07668});
        QVERIFY(geo::distanceKm({store->position().lng, store->position().lat}, expected) < 0.1); // unconverted it would be 0.5 km off
        QVERIFY(store->position().lng != 118.84654);
        QSignalSpy status(store.get(), &DroneLinkStore::sysStatusChanged);
        if (store->sysStatus() == QStringLiteral("N/A"))
            QVERIFY(status.wait(kWaitMs));
        QVERIFY(store->sysStatus() != QStringLiteral("N/A"));
        QCOMPARE(store->badFrames(), 0);
    }

    void parameterReadAndWriteRoundTrip()
    {
        auto store = linkedStore(m_token);
        QSignalSpy header(store.get(), &DroneLinkStore::headerChanged);
        QVERIFY(header.wait(kWaitMs));
        const QString name = QStringLiteral("MC_VXY_KP");
        QFuture<ParamEntry> read = store->commands().readParam(name);
        QVERIFY(settle(read));
        const ParamEntry before = read.result();
        QCOMPARE(before.type, QStringLiteral("MAV_PARAM_TYPE_UINT16"));
        const double wanted = before.value == 150 ? 140 : 150;
        QVERIFY(settle(store->commands().updateParam(name, wanted, 3)));
        QFuture<ParamEntry> after = store->commands().readParam(name);
        QVERIFY(settle(after));
        QCOMPARE(after.result().value, wanted);
        QCOMPARE(store->params().value(name).toObject().value(u"value").toDouble(), wanted);
    }

    void cleanup()
    {
        http("DELETE", "/sim/drones/" + kDrone + "/faults");
    }

    // An established link that fails is retried once, 1000 ms later, and comes back.
    void failureOfAnEstablishedLinkIsOneAttempt_data()
    {
        QTest::addColumn<QJsonObject>("faults");
        QTest::addColumn<qint64>("advanceMs");
        QTest::addColumn<QString>("logged");
        QTest::newRow("heartbeat time-out") << QJsonObject{{"ignorePing", true}, {"silent", true}}
                                            << LinkSession::HeartbeatMs + LinkSession::AnswerWaitMs
                                            << "ping unanswered after 1000 ms";
        QTest::newRow("service closes") << QJsonObject{{"closeAfterMs", 0}, {"closeCode", 1000}} << qint64(0)
                                        << "closed, code 1000 reason closed by fault mode";
    }
    void failureOfAnEstablishedLinkIsOneAttempt()
    {
        QFETCH(QJsonObject, faults);
        QFETCH(qint64, advanceMs);
        QFETCH(QString, logged);
        ManualClock clock;
        auto store = linkedStore(m_token, &clock);
        QSignalSpy header(store.get(), &DroneLinkStore::headerChanged);
        QVERIFY(header.wait(kWaitMs)); // the service has spoken: the attempt succeeded
        LinkLines log;
        setFaults(faults);
        clock.advance(advanceMs);
        QVERIFY(waitForState(store->session(), LinkSession::State::Closed));
        QCOMPARE(log.containing(logged).size(), 1);
        QCOMPARE(log.containing("reconnection attempt"), QStringList{"link " + kDrone + " reconnection attempt 1 of 5 in 1000 ms"});
        http("DELETE", "/sim/drones/" + kDrone + "/faults");
        clock.advance(LinkSession::ReconnectDelayMs);
        QVERIFY(waitForState(store->session(), LinkSession::State::Open));
        QVERIFY(header.wait(kWaitMs));
        QCOMPARE(store->webSocket().droneSn, kDrone);
    }

    // A service that accepts the link and closes it at once: five reconnections, then the
    // service's reason as a warning.
    void acceptThenCloseGivesUpWithTheReason_data()
    {
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<QJsonObject>("faults");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no teacher token") << false << QJsonObject{} << "未登录，请先登录";
        QTest::newRow("refusing connections") << true << QJsonObject{{"refuseForMs", 600000}} << "暂不接受连接";
    }
    void acceptThenCloseGivesUpWithTheReason()
    {
        QFETCH(bool, withToken);
        QFETCH(QJsonObject, faults);
        QFETCH(QString, reason);
        if (!faults.isEmpty())
            setFaults(faults);
        ManualClock clock;
        LinkLines log;
        auto store = std::make_unique<DroneLinkStore>(clock, WebSocketLinkSocket::factory());
        QSignalSpy toasts(store.get(), &DroneLinkStore::toast);
        store->setServiceBaseUrl(m_sim->baseUrl().toString());
        store->setTokenProvider([this, withToken] { return withToken ? m_token : QString(); });
        store->connect(kDrone);
        for (int socket = 1; socket <= 1 + LinkSession::MaxReconnects; ++socket) {
            QVERIFY(waitForState(store->session(), LinkSession::State::Closed));
            QVERIFY(toasts.isEmpty() || socket == 1 + LinkSession::MaxReconnects);
            clock.advance(LinkSession::ReconnectDelayMs);
        }
        QCOMPARE(log.containing("state OPEN").size(), 1 + LinkSession::MaxReconnects);
        QCOMPARE(log.containing("reason " + reason).size(), 1 + LinkSession::MaxReconnects);
        QCOMPARE(log.containing("WS重连失败").size(), 1);
        QCOMPARE(store->webSocket().status, QStringLiteral("CLOSED"));
        QCOMPARE(store->webSocket().droneSn, kDrone);
        QCOMPARE(clock.pending(), 0);
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.first(), (QVariantList{"warning", reason, 5000, true}));
        QVERIFY(!log.containing(QString()).join(u'\n').contains(m_token));
    }

    // A peer that takes the connection and never answers the handshake (the simulator has no such
    // fault mode): after 6000 ms the attempt has failed and the next one follows.
    void unansweredHandshakeTimesOut()
    {
        QTcpServer hung;
        QVERIFY(hung.listen(QHostAddress::LocalHost));
        QSignalSpy accepted(&hung, &QTcpServer::newConnection);
        ManualClock clock;
        LinkLines log;
        auto store = linkedStore(m_token, &clock, QStringLiteral("http://127.0.0.1:%1/api").arg(hung.serverPort()));
        QVERIFY(accepted.wait(kWaitMs));
        clock.advance(LinkSession::ConnectTimeoutMs - 1);
        QVERIFY(store->isConnecting());
        clock.advance(1);
        QCOMPARE(store->webSocket().status, QStringLiteral("CLOSED"));
        QCOMPARE(log.containing("handshake unanswered after 6000 ms").size(), 1);
        QCOMPARE(log.containing("reconnection attempt"), QStringList{"link " + kDrone + " reconnection attempt 1 of 5 in 1000 ms"});
        clock.advance(LinkSession::ReconnectDelayMs);
        QVERIFY(store->isConnecting());
        QVERIFY(accepted.count() > 1 || accepted.wait(kWaitMs));
        store->disconnect();
        QCOMPARE(clock.pending(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLinkIntegration)
#include "tst_link_integration.moc"
