// The drone link store against pelmora-sim over a real WebSocket: decoded telemetry, a parameter
// read and a write round trip, and the link's failures under the simulator's fault modes, through a
// forwarding gateway and across a killed service (in virtual time: the link's timers run on a
// manual clock, the sockets are real).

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
#include <QTcpSocket>
#include <QTemporaryDir>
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
        s_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &c, const QString &m) {
            if (QByteArray(c.category) == "pelmora.link")
                s_lines << m;
            else if (s_previous)
                s_previous(type, c, m);
        });
    }
    ~LinkLines() { qInstallMessageHandler(s_previous); }
    QStringList containing(const QString &part) const { return s_lines.filter(part); }

private:
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

bool waitForState(const LinkSession &session, LinkSession::State state)
{
    QSignalSpy changed(&session, &LinkSession::stateChanged);
    while (session.state() != state)
        if (!changed.wait(kWaitMs))
            return false;
    return true;
}

// Drives reconnection in virtual time until the session gives up, or until cap sockets were opened.
// Each socket is left to fail by itself, or (openForMs > 0) held open that long once the service has
// answered the opening frame. Returns the sockets opened, or -1 when one never opened or closed.
int socketsUntilGivenUp(const DroneLinkStore &store, ManualClock &clock, qint64 openForMs, int cap = 20)
{
    const LinkSession &session = store.session();
    QSignalSpy gaveUp(&session, &LinkSession::gaveUp);
    for (int sockets = 1;; ++sockets) {
        if (openForMs > 0) {
            QSignalSpy answered(&session, &LinkSession::frameReceived);
            if (!waitForState(session, LinkSession::State::Open) || !answered.wait(kWaitMs))
                return -1;
            clock.advance(openForMs);
        }
        if (!waitForState(session, LinkSession::State::Closed))
            return -1;
        if (!gaveUp.isEmpty() || sockets == cap)
            return sockets;
        clock.advance(LinkSession::ReconnectDelayMs);
    }
}

// A forwarding gateway between station and service, as a site's proxy: bytes pass both ways as
// they come; when the service closes, its last bytes go to the station with a reset right behind
// them (so its close frame arrives just before the connection drops). Counts what it carried.
class Gateway : public QObject {
public:
    explicit Gateway(quint16 servicePort) : m_servicePort(servicePort)
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *station = m_server.nextPendingConnection())
                carry(station);
        });
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/api").arg(m_server.serverPort()); }
    int connections = 0; // TCP connections from the station
    int upgrades = 0;    // "101 Switching Protocols" answers carried to the station

private:
    void carry(QTcpSocket *station)
    {
        ++connections;
        station->setParent(this);
        auto *service = new QTcpSocket(this);
        auto *early = new QByteArray; // what the station sent before the service's side connected
        QObject::connect(service, &QObject::destroyed, [early] { delete early; });
        QObject::connect(station, &QTcpSocket::readyRead, service, [station, service, early] {
            if (service->state() == QAbstractSocket::ConnectedState)
                service->write(station->readAll());
            else
                early->append(station->readAll());
        });
        QObject::connect(service, &QTcpSocket::connected, service, [service, early] { service->write(*early); });
        QObject::connect(service, &QTcpSocket::readyRead, station, [this, station, service] {
            const QByteArray bytes = service->readAll();
            if (bytes.startsWith("HTTP/1.1 101"))
                ++upgrades;
            station->write(bytes);
        });
        QObject::connect(service, &QTcpSocket::disconnected, station, [station, service] {
            station->write(service->readAll());
            station->flush();
            station->abort();
        });
        QObject::connect(station, &QTcpSocket::disconnected, service, [station, service] {
            service->write(station->readAll());
            service->disconnectFromHost();
        });
        service->connectToHost(QHostAddress::LocalHost, m_servicePort);
    }

    QTcpServer m_server;
    quint16 m_servicePort;
};

const QString kLost = QStringLiteral("无人机%1连接已断开，重连5次均未成功").arg(kDrone);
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

    // An established link that fails is retried 1000 ms later as the first of five attempts, and
    // comes back.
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
        QVERIFY(header.wait(kWaitMs));
        LinkLines log;
        QSignalSpy frames(&store->session(), &LinkSession::frameReceived);
        clock.advance(LinkSession::HeartbeatMs);
        QVERIFY(frames.wait(kWaitMs)); // still relaying a heartbeat period after opening: established
        QCOMPARE(log.containing("established").size(), 1);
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

    // A service that answers the opening frame and then closes, or answers it and then lets the
    // heartbeat go unanswered with no telemetry, never proves the link: five reconnections, then
    // the station gives up with the service's reason, if it gave one.
    void linkThatNeverProvesItselfGivesUp_data()
    {
        QTest::addColumn<QJsonObject>("faults");
        QTest::addColumn<qint64>("openForMs");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("throughGateway");
        const QJsonObject answerThenClose{{"closeAfterAnswer", true}, {"closeCode", 4001}};
        QTest::newRow("answer, then close") << answerThenClose << qint64(0) << "closed by fault mode" << false;
        QTest::newRow("answer, then close, through a gateway") << answerThenClose << qint64(0) << "closed by fault mode" << true;
        QTest::newRow("ignored pings, silent telemetry") << QJsonObject{{"ignorePing", true}, {"silent", true}}
                                                         << LinkSession::HeartbeatMs + LinkSession::AnswerWaitMs << "" << false;
    }
    void linkThatNeverProvesItselfGivesUp()
    {
        QFETCH(QJsonObject, faults);
        QFETCH(qint64, openForMs);
        QFETCH(QString, reason);
        QFETCH(bool, throughGateway);
        setFaults(faults);
        Gateway gateway(quint16(m_sim->baseUrl().port()));
        ManualClock clock;
        LinkLines log;
        auto store = linkedStore(m_token, &clock, throughGateway ? gateway.baseUrl() : QString());
        QSignalSpy toasts(store.get(), &DroneLinkStore::toast);
        const int sockets = socketsUntilGivenUp(*store, clock, openForMs);
        qInfo("sockets opened: %d; gateway: %d connections, %d upgrades", sockets, gateway.connections, gateway.upgrades);
        QCOMPARE(log.containing("closed, code 4001 reason " + reason).size(), reason.isEmpty() ? 0 : sockets);
        QCOMPARE(sockets, 1 + LinkSession::MaxReconnects);
        QCOMPARE(log.containing("state OPEN").size(), sockets); // each was upgraded and answered
        QCOMPARE(log.containing("reconnection attempt 5 of 5").size(), 1);
        QVERIFY(store->isGivenUp());
        QCOMPARE(store->webSocket().droneSn, kDrone);
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.first(), (QVariantList{"warning", reason.isEmpty() ? kLost : kLost + "：" + reason, 5000, true}));
        clock.advance(60000); // no sixth reconnection by itself
        QCOMPARE(log.containing("state CONNECTING").size(), sockets);
    }

    // A service that refuses the link with the upgrade (a close frame right behind the 101): the
    // socket never counts as open, five reconnections follow, and giving up names the reason. Through
    // a gateway the close frame arrives just before the disconnect, and still every refusal is read.
    void refusedLinkGivesUpWithTheReason_data()
    {
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<QJsonObject>("faults");
        QTest::addColumn<bool>("throughGateway");
        QTest::addColumn<QString>("closed");
        QTest::newRow("no teacher token") << false << QJsonObject{} << false << "code 1008 reason 未登录，请先登录";
        QTest::newRow("refusing connections") << true << QJsonObject{{"refuseForMs", 600000}} << false
                                              << "code 1001 reason 暂不接受连接";
        QTest::newRow("refusing, through a gateway") << true << QJsonObject{{"refuseForMs", 600000}} << true
                                                     << "code 1001 reason 暂不接受连接";
    }
    void refusedLinkGivesUpWithTheReason()
    {
        QFETCH(bool, withToken);
        QFETCH(QJsonObject, faults);
        QFETCH(bool, throughGateway);
        QFETCH(QString, closed);
        if (!faults.isEmpty())
            setFaults(faults);
        Gateway gateway(quint16(m_sim->baseUrl().port()));
        ManualClock clock;
        LinkLines log;
        auto store = linkedStore(withToken ? m_token : QString(), &clock, throughGateway ? gateway.baseUrl() : QString());
        QSignalSpy toasts(store.get(), &DroneLinkStore::toast);
        const int sockets = socketsUntilGivenUp(*store, clock, 0);
        QCOMPARE(sockets, 1 + LinkSession::MaxReconnects);
        if (throughGateway) {
            qInfo("gateway: %d connections, %d upgrades", gateway.connections, gateway.upgrades);
            QCOMPARE(gateway.connections, sockets);
            QCOMPARE(gateway.upgrades, sockets);
        }
        QCOMPARE(log.containing("closed, " + closed).size(), sockets);
        QCOMPARE(log.containing("WS重连失败").size(), 1);
        QCOMPARE(log.containing("state OPEN").size(), 0);
        QCOMPARE(store->webSocket().status, QStringLiteral("CLOSED"));
        QCOMPARE(store->webSocket().droneSn, kDrone);
        QCOMPARE(toasts.count(), 1);
        const QString reason = closed.section(QStringLiteral("reason "), 1);
        QCOMPARE(toasts.first(), (QVariantList{"warning", kLost + "：" + reason, 5000, true}));
        QVERIFY(!log.containing(QString()).join(u'\n').contains(m_token));
    }

    // A killed service: the established link makes its five reconnections, gives up with a
    // warning, and "重新连接" once the service is back on the same address links again.
    void killedServiceGivesUpAndReconnectLinksAgain()
    {
        QTemporaryDir data;
        auto sim = std::make_unique<testsupport::SimProcess>(QStringList{}, data.path());
        QVERIFY2(sim->ok(), qPrintable(sim->error()));
        const QString port = QString::number(sim->baseUrl().port());
        const QString scene = testsupport::simRequest(m_nam, sim->baseUrl(), "GET", "/api/user/wechat/mini/qrcode", {}, kWaitMs)
                                  .value("data").toObject().value("sceneId").toString();
        const QJsonObject login{{"phone", "13857120001"}, {"password", "pelmora2024"}, {"sceneId", scene}};
        const QString token = testsupport::simRequest(m_nam, sim->baseUrl(), "POST", "/api/user/user/token",
                                                      QJsonDocument(login).toJson(), kWaitMs)
                                  .value("data").toObject().value("token").toString();
        ManualClock clock;
        LinkLines log;
        auto store = linkedStore(token, &clock, sim->baseUrl().toString());
        QSignalSpy toasts(store.get(), &DroneLinkStore::toast);
        QSignalSpy frames(&store->session(), &LinkSession::frameReceived);
        QVERIFY(waitForState(store->session(), LinkSession::State::Open));
        clock.advance(LinkSession::HeartbeatMs);
        QVERIFY(frames.wait(kWaitMs));
        QCOMPARE(log.containing("established").size(), 1);

        sim->process().kill();
        sim->process().waitForFinished(kWaitMs);
        QCOMPARE(socketsUntilGivenUp(*store, clock, 0), 1 + LinkSession::MaxReconnects);
        QVERIFY(store->isGivenUp());
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.first(), (QVariantList{"warning", kLost, 5000, true}));

        sim = std::make_unique<testsupport::SimProcess>(QStringList{"--port", port}, data.path());
        QVERIFY2(sim->ok(), qPrintable(sim->error()));
        store->reconnect();
        QVERIFY(!store->isGivenUp());
        QVERIFY(waitForState(store->session(), LinkSession::State::Open));
        QSignalSpy header(store.get(), &DroneLinkStore::headerChanged);
        QVERIFY(header.wait(kWaitMs));
        QCOMPARE(store->webSocket().droneSn, kDrone);
        QCOMPARE(toasts.count(), 1);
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
