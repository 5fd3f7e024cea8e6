// The drone link store against pelmora-sim over a real WebSocket: decoded telemetry, then a
// parameter read and a write round trip.

#include "support/SimProcess.h"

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
#include <QTest>

using namespace pelmora;

namespace {
constexpr int kWaitMs = 15000;
const QString kDrone = QStringLiteral("PLM24A0001");
} // namespace

class TestLinkIntegration : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::SimProcess> m_sim;
    QNetworkAccessManager m_nam;
    QString m_token;
    QtClock m_clock;

    QJsonObject http(const QByteArray &verb, const QString &path, const QJsonObject &body = {})
    {
        QUrl url = m_sim->baseUrl();
        url.setPath(path);
        QNetworkRequest req(url);
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply *reply = m_nam.sendCustomRequest(req, verb, QJsonDocument(body).toJson());
        QSignalSpy done(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            done.wait(kWaitMs);
        reply->deleteLater();
        return QJsonDocument::fromJson(reply->readAll()).object();
    }

    template <typename T>
    static bool settle(const QFuture<T> &future)
    {
        QFutureWatcher<T> watcher;
        QSignalSpy finished(&watcher, &QFutureWatcherBase::finished);
        watcher.setFuture(future);
        return future.isFinished() || finished.wait(kWaitMs);
    }

    std::unique_ptr<DroneLinkStore> linkedStore(const QString &token)
    {
        auto store = std::make_unique<DroneLinkStore>(m_clock, WebSocketLinkSocket::factory());
        store->setServiceBaseUrl(m_sim->baseUrl().toString());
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

    void refusedLinkFollowsTheReconnectionRule()
    {
        auto store = linkedStore(QStringLiteral("not.a.token"));
        QSignalSpy changed(store.get(), &DroneLinkStore::webSocketChanged);
        while (store->webSocket().status != QStringLiteral("CLOSED"))
            QVERIFY(changed.wait(kWaitMs));
        QVERIFY(!store->isConnected());
        QCOMPARE(store->webSocket().droneSn, kDrone);
        store->disconnect();
        QVERIFY(!store->webSocket().hasSocket());
    }
};

QTEST_GUILESS_MAIN(TestLinkIntegration)
#include "tst_link_integration.moc"
