// The station's start options (--link SN, --route PATH) against pelmora-sim over real sockets, the
// station's timers on a manual clock: acting at once when signed in, the QR sign-in first when
// nobody is, and a clear message for a serial or route that cannot be used.

#include "support/SimProcess.h"

#include "app/ManualClock.h"
#include "app/Router.h"
#include "app/Toasts.h"
#include "link/DroneLinkStore.h"
#include "link/WebSocketLinkSocket.h"
#include "service/AuthStore.h"
#include "service/DroneStore.h"
#include "service/RestClient.h"
#include "service/SecretStore.h"
#include "service/SessionStore.h"
#include "shell/StartActions.h"
#include "service/Jwt.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace pelmora;

namespace {
constexpr int kWaitMs = 15000;
const QString kTeacherPhone = QStringLiteral("13857120001"); // demo teacher 1: drones PLM24A0001-3, the third offline
const QString kDrone = QStringLiteral("PLM24A0001");
const QString kRoute = QStringLiteral("/edu/praxis-flight/1/train");

// The stores the start options use, as the composition root wires them.
struct Station {
    QTemporaryDir dir;
    QNetworkAccessManager network;
    ManualClock clock;
    QSettings settings{dir.filePath(QStringLiteral("session.ini")), QSettings::IniFormat};
    FileSecretStore secrets{dir.filePath(QStringLiteral("secrets.json"))};
    SessionStore session{settings, secrets};
    RestClient rest;
    DroneStore drones{rest, session};
    AuthStore auth{rest, session, clock, [] {}};
    DroneLinkStore link{clock, WebSocketLinkSocket::factory()};
    Router router;
    Toasts toasts{clock};
    StartActions actions{clock, session, auth, drones, link, router, toasts};

    explicit Station(const QUrl &base) : rest(network, session, clock, base)
    {
        rest.registerAuthFailureHandler([this] { session.removeAuth(); });
        link.setServiceBaseUrl(base.toString());
        link.setTokenProvider([this] { return session.teacherToken(); });
    }

    QStringList toastTexts() const
    {
        QStringList out;
        for (const QVariant &t : toasts.items())
            out << t.toMap().value(QStringLiteral("text")).toString();
        return out;
    }

    // Plays the teacher scanning the QR code the dialog shows, then polls until signed in.
    bool scanAndPoll(const QUrl &base)
    {
        QSignalSpy loading(&auth, &AuthStore::loadingChanged);
        while (auth.loading() || auth.qrInfo().isEmpty())
            if (!loading.wait(kWaitMs))
                return false;
        QUrl url = base;
        url.setPath(QStringLiteral("/sim/scan"));
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        const QJsonObject body{{"sceneId", auth.qrInfo().value("sceneId").toVariant().toString()}, {"account", kTeacherPhone}};
        QNetworkReply *reply = network.post(request, QJsonDocument(body).toJson());
        QSignalSpy done(reply, &QNetworkReply::finished);
        if (!done.wait(kWaitMs) || reply->error() != QNetworkReply::NoError)
            return false;
        reply->deleteLater();
        QSignalSpy closed(&auth, &AuthStore::isOpenChanged);
        for (int poll = 0; poll < 3 && auth.isOpen(); ++poll) {
            clock.advance(AuthStore::kPollMs);
            closed.wait(kWaitMs);
        }
        return session.isValid();
    }

    bool signIn(const QUrl &base)
    {
        auth.open();
        return scanAndPoll(base);
    }

    bool waitLinked()
    {
        QSignalSpy changed(&link, &DroneLinkStore::webSocketChanged);
        while (!link.isConnected())
            if (!changed.wait(kWaitMs))
                return false;
        return link.webSocket().droneSn == kDrone;
    }

    // Until the options are carried out or told as unusable (with a toast).
    bool waitSettled()
    {
        QSignalSpy shown(&toasts, &Toasts::shown);
        while (actions.isPending())
            if (!shown.wait(kWaitMs))
                return false;
        return true;
    }
};
} // namespace

class TestStartActions : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::SimProcess> m_sim;

private slots:
    void initTestCase()
    {
        m_sim = std::make_unique<testsupport::SimProcess>();
        QVERIFY2(m_sim->ok(), qPrintable(m_sim->error()));
    }

    void commandLineReadsBothOptions()
    {
        QCommandLineParser parser;
        StartOptions::addTo(parser);
        QVERIFY(parser.parse({"pelmora", "--link", kDrone, "--route", "/edu/praxis-flight", "--route", kRoute}));
        const StartOptions options = StartOptions::from(parser);
        QCOMPARE(options.linkSn, kDrone);
        QCOMPARE(options.routes, QStringList({"/edu/praxis-flight", kRoute}));
        QVERIFY(StartOptions{}.isEmpty());
    }

    void signedInOpensTheRouteAndLinks()
    {
        Station s(m_sim->baseUrl());
        QVERIFY(s.signIn(m_sim->baseUrl()));
        s.actions.run({kDrone, {kRoute}});
        QCOMPARE(s.router.currentPath(), kRoute);
        QVERIFY(s.waitLinked());
        QVERIFY(!s.auth.isOpen());
    }

    // Routes given more than once are visited in order, each once the previous screen has settled,
    // so that a screen is reached the way a user reaches it, from its list.
    void severalRoutesAreVisitedInOrder()
    {
        Station s(m_sim->baseUrl());
        QVERIFY(s.signIn(m_sim->baseUrl()));
        QStringList visited;
        connect(&s.router, &Router::routeChanged, this, [&] { visited << s.router.currentPath(); });
        s.actions.run({{}, {"/edu/praxis-flight", kRoute, "/edu/gcs-planning"}});
        QCOMPARE(visited, QStringList{"/edu/praxis-flight"});
        s.clock.advance(StartActions::SettleMs - 1);
        QCOMPARE(visited.size(), 1);
        s.clock.advance(1);
        QCOMPARE(visited, QStringList({"/edu/praxis-flight", kRoute}));
        QVERIFY(s.actions.isPending());
        s.clock.advance(StartActions::SettleMs);
        QCOMPARE(visited, QStringList({"/edu/praxis-flight", kRoute, "/edu/gcs-planning"}));
        QVERIFY(!s.actions.isPending());
    }

    void nobodySignedInOpensTheQrSignInFirst()
    {
        Station s(m_sim->baseUrl());
        s.actions.run({kDrone, {kRoute}});
        QVERIFY(s.auth.isOpen());
        QCOMPARE(s.router.currentPath(), QStringLiteral("/"));
        QVERIFY(!s.link.isConnecting() && !s.link.isConnected());
        QVERIFY(s.scanAndPoll(m_sim->baseUrl()));
        QVERIFY(s.waitLinked());
        QCOMPARE(s.router.currentPath(), kRoute);
    }

    void unusableOptionsAreToldAndChangeNothing_data()
    {
        QTest::addColumn<QString>("sn");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("toast");
        QTest::newRow("unknown serial") << "PLM99Z9999" << "" << "无人机 PLM99Z9999 不在无人机列表中，未能连接";
        QTest::newRow("another teacher's drone") << "PLM24A0004" << "" << "无人机 PLM24A0004 不在无人机列表中，未能连接";
        QTest::newRow("offline drone") << "PLM24A0003" << "" << "无人机 PLM24A0003 不在线，未能连接";
        QTest::newRow("unknown route") << "" << "/edu/nowhere" << "无法打开页面 /edu/nowhere：没有这个页面";
        QTest::newRow("route without its id") << "" << "/edu/praxis-flight//train" << "无法打开页面 /edu/praxis-flight//train：没有这个页面";
    }
    void unusableOptionsAreToldAndChangeNothing()
    {
        QFETCH(QString, sn);
        QFETCH(QString, route);
        QFETCH(QString, toast);
        Station s(m_sim->baseUrl());
        QVERIFY(s.signIn(m_sim->baseUrl()));
        s.actions.run({sn, {route}});
        QVERIFY(s.waitSettled());
        QCOMPARE(s.toastTexts().filter(toast).size(), 1);
        QCOMPARE(s.router.currentPath(), QStringLiteral("/"));
        QVERIFY(!s.link.isConnecting() && !s.link.isConnected());
        // The station stays usable: the drone can still be linked by hand.
        s.link.connect(kDrone);
        QVERIFY(s.waitLinked());
    }

    // A kept sign-in that the service refuses is cleared; the drone is linked after a fresh QR sign-in.
    void refusedSignInLinksAfterANewOne()
    {
        Station s(m_sim->baseUrl());
        s.session.saveToken(testsupport::jwtExpiring(QDateTime::currentSecsSinceEpoch() + 3600));
        s.session.setUserInfo({{"user", QJsonObject{{"id", 1}}}});
        s.session.snapshotTeacher();
        QVERIFY(s.session.isValid());
        QSignalSpy opened(&s.auth, &AuthStore::isOpenChanged);
        s.actions.run({kDrone, {}});
        QVERIFY(!s.auth.isOpen());
        QVERIFY(opened.wait(kWaitMs));
        QVERIFY(s.auth.isOpen());
        QVERIFY(!s.link.isConnecting() && !s.link.isConnected());
        QVERIFY(s.scanAndPoll(m_sim->baseUrl()));
        QVERIFY(s.waitLinked());
    }

    // An unknown route is told at once, before anyone signs in; the serial waits for the sign-in.
    void unknownRouteIsToldBeforeSignIn()
    {
        Station s(m_sim->baseUrl());
        s.actions.run({kDrone, {QStringLiteral("/nowhere")}});
        QCOMPARE(s.toastTexts(), QStringList{QStringLiteral("无法打开页面 /nowhere：没有这个页面")});
        QVERIFY(s.auth.isOpen());
        QVERIFY(s.scanAndPoll(m_sim->baseUrl()));
        QVERIFY(s.waitLinked());
        QCOMPARE(s.router.currentPath(), QStringLiteral("/"));
    }
};

QTEST_MAIN(TestStartActions)
#include "tst_start_actions.moc"
