// The service client, sign-in and reference stores against pelmora-sim over real sockets.

#include "Jwt.h"
#include "app/ManualClock.h"
#include "service/AuthStore.h"
#include "service/CommonStore.h"
#include "service/DroneStore.h"
#include "service/Endpoints.h"
#include "service/RestClient.h"
#include "service/SecretStore.h"
#include "service/SessionStore.h"
#include "support/SimProcess.h"

#include <QBuffer>
#include <QFile>
#include <QFutureWatcher>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace pelmora;
using namespace testsupport;

namespace {
const QString kTeacherPhone = QStringLiteral("13857120001"); // demo teacher 1, WeChat bound, drones 1-3
const QString kStudentSn = QStringLiteral("YH240001");       // demo student of teacher 1, WeChat bound

// Runs the event loop until the future finishes or ms have passed, and returns whether it
// finished. Replies from real sockets arrive only while the loop runs, so calling result()
// straight away would block for good.
template <typename T> bool await(const QFuture<T> &future, int ms = 10000)
{
    if (future.isFinished())
        return true;
    QFutureWatcher<T> watcher;
    // The spy is attached before the future is set, so the finished signal cannot be missed.
    QSignalSpy done(&watcher, &QFutureWatcherBase::finished);
    watcher.setFuture(future);
    return future.isFinished() || done.wait(ms);
}

// Returns the failure stored in the future, or nothing if it succeeded. result() rethrows the
// stored exception but also waits for an unfinished future, so await() comes first.
template <typename T> std::optional<ServiceError> failureOf(const QFuture<T> &future)
{
    try {
        future.result();
    } catch (const ServiceError &e) {
        return e;
    }
    return std::nullopt;
}

// The real network access, remembering the reply of the last request so a test can see its bytes arrive.
class WatchedNetwork final : public QNetworkAccessManager {
public:
    // Turns null by itself once the reply is deleted, so a test that holds on to it never keeps a
    // dangling pointer.
    QPointer<QNetworkReply> lastReply;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoing) override
    {
        // All requests pass through here, control() calls included, so a test has to read
        // lastReply directly after the request it means.
        lastReply = QNetworkAccessManager::createRequest(op, request, outgoing);
        return lastReply;
    }
};

// The station's service side, built from files in dir so it can be "restarted".
struct Station {
    // The members are declared in the order they depend on each other and are therefore destroyed
    // in the reverse order; start() repeats that order by hand.
    QString dir;
    WatchedNetwork network;
    ManualClock clock;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<FileSecretStore> secrets;
    std::unique_ptr<SessionStore> session;
    std::unique_ptr<RestClient> rest;
    std::unique_ptr<DroneStore> drones;
    std::unique_ptr<CommonStore> common;
    std::unique_ptr<AuthStore> auth;

    Station(const QString &dataDir, const QUrl &baseUrl) : dir(dataDir) { start(baseUrl); }

    QString settingsPath() const { return dir + QStringLiteral("/settings.ini"); }

    // Builds the service side, or rebuilds it as a restart would. The old objects go first, users
    // before what they use, because the stores and the client hold references to the session and
    // settings beneath them. The network and the clock stay, so what a restarted session knows can
    // come only from the two files in dir.
    void start(const QUrl &baseUrl)
    {
        auth.reset();
        common.reset();
        drones.reset();
        rest.reset();
        session.reset();
        secrets.reset();
        settings.reset();
        settings = std::make_unique<QSettings>(settingsPath(), QSettings::IniFormat);
        secrets = std::make_unique<FileSecretStore>(dir + QStringLiteral("/secrets.json"));
        session = std::make_unique<SessionStore>(*settings, *secrets);
        rest = std::make_unique<RestClient>(network, *session, clock, baseUrl);
        // A rejected token therefore empties the session; serviceUnauthorizedClearsTheSession()
        // relies on this.
        rest->registerAuthFailureHandler([this] { session->removeAuth(); });
        drones = std::make_unique<DroneStore>(*rest, *session);
        common = std::make_unique<CommonStore>(*rest, *drones);
        // The callback is how a sign-in leads to the reference data and the drone list being
        // loaded.
        auth = std::make_unique<AuthStore>(*rest, *session, clock, [this] { common->precondition(); });
    }

    // A call of the simulator's control interface ("/sim/...", beside the service's "/api").
    bool control(const QUrl &baseUrl, const QByteArray &verb, const QString &path, const QJsonObject &body)
    {
        QUrl url = baseUrl;
        // Replaces the whole path, "/api" included, and keeps the simulator's host and port.
        url.setPath(path);
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply *reply = network.sendCustomRequest(request, verb, QJsonDocument(body).toJson());
        QSignalSpy done(reply, &QNetworkReply::finished);
        // An HTTP error status also sets the reply's error, so true means that the simulator
        // accepted the call, not merely that it answered.
        const bool ok = done.wait(10000) && reply->error() == QNetworkReply::NoError;
        reply->deleteLater();
        return ok;
    }

    // Plays a phone scanning the shown QR code.
    bool scan(const QUrl &baseUrl, const QString &account)
    {
        // Going through QVariant gives the text for a numeric scene id as well;
        // QJsonValue::toString() would return an empty string for a number.
        const QString sceneId = auth->qrInfo().value("sceneId").toVariant().toString();
        return control(baseUrl, "POST", QStringLiteral("/sim/scan"), {{"sceneId", sceneId}, {"account", account}});
    }

    // Opens the QR dialog, scans it with account and polls until signed in; "" or what went wrong.
    QString signInByQr(const QUrl &baseUrl, const QString &account)
    {
        // Created before open(), so that a change of the loading state cannot slip by unseen.
        QSignalSpy loading(auth.get(), &AuthStore::loadingChanged);
        auth->open();
        // The state is read again after each signal, since a change does not have to mean that
        // loading is over.
        while (auth->loading()) {
            if (!loading.wait(10000))
                return QStringLiteral("no QR code");
        }
        if (auth->qrInfo().value("qrCode").toString().isEmpty())
            return QStringLiteral("empty QR code");
        if (!scan(baseUrl, account))
            return QStringLiteral("scan refused");
        QSignalSpy closed(auth.get(), &AuthStore::isOpenChanged);
        // Two kinds of time meet here: advancing the virtual clock by kPollMs makes the next poll
        // due, while its answer needs real time to cross the socket. The result of wait() is
        // ignored because the loop asks isOpen() itself; a poll that finds no sign-in yet just
        // leads to the next one, up to three.
        for (int poll = 0; poll < 3 && auth->isOpen(); ++poll) {
            clock.advance(AuthStore::kPollMs);
            closed.wait(5000);
        }
        return auth->isOpen() ? QStringLiteral("still open after three polls") : QString();
    }
};
} // namespace

// Each test gets a new simulator, data directory and station from init(), so fault modes, sign-ins
// and saved tokens do not carry over to the next.
class TestServiceSim : public QObject {
    Q_OBJECT

    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Station> m_station;

private slots:
    void init()
    {
        // The simulator must be up before the station is built, because its base URL is passed to
        // the station. If it fails to start, the check below ends the test with the simulator's
        // own error text.
        m_sim = std::make_unique<SimProcess>();
        QVERIFY2(m_sim->ok(), qPrintable(m_sim->error()));
        m_dir = std::make_unique<QTemporaryDir>();
        m_station = std::make_unique<Station>(m_dir->path(), m_sim->baseUrl());
    }
    void cleanup()
    {
        // The station goes first, so no client is left talking to a simulator that has ended.
        m_station.reset();
        m_sim.reset();
    }

    void qrSignInLoadsReferenceData()
    {
        Station &s = *m_station;
        // Watched from before the sign-in, because the list may arrive while the sign-in is still
        // being completed.
        QSignalSpy drones(s.drones.get(), &DroneStore::listChanged);
        QCOMPARE(s.signInByQr(m_sim->baseUrl(), kTeacherPhone), QString());
        QVERIFY(s.session->isValid());
        QVERIFY(!s.session->isStudent());
        QCOMPARE(s.session->teacherToken(), s.session->token());
        QCOMPARE(s.session->teacherId().toInt(), 1);
        // If the signal has already come, waiting for another would run into the limit, hence the
        // count first.
        QVERIFY(drones.count() > 0 || drones.wait(10000));
        QCOMPARE(s.drones->list().size(), 3);
        QVERIFY(!s.drones->selectedDrone("PLM24A0001").isEmpty());
        // Waits only if the grades are still missing, for the same reason as with the drones
        // above.
        if (s.common->licGradeList().isEmpty())
            QVERIFY(QSignalSpy(s.common.get(), &CommonStore::licGradeListChanged).wait(10000));
        QVERIFY(!s.common->licGradeList().isEmpty());
    }

    void teacherThenStudentKeepsTheTeachersDrones()
    {
        Station &s = *m_station;
        QCOMPARE(s.signInByQr(m_sim->baseUrl(), kTeacherPhone), QString());
        const QString teacherToken = s.session->token();
        QCOMPARE(s.signInByQr(m_sim->baseUrl(), kStudentSn), QString());
        QVERIFY(s.session->isStudent());
        // The student has a session of their own, yet the teacher's token is kept beside it for
        // the drone requests.
        QVERIFY(s.session->token() != teacherToken);
        QCOMPARE(s.session->teacherToken(), teacherToken);
        const auto list = s.drones->getDroneList();
        // Asks anew instead of trusting the list already loaded: the service must still hand over
        // the teacher's three drones while a student is signed in.
        QVERIFY(await(list));
        QVERIFY(!failureOf(list));
        QCOMPARE(s.drones->list().size(), 3);
    }

    void serviceUnauthorizedClearsTheSession()
    {
        Station &s = *m_station;
        // Well-formed and unexpired, but not signed by the service.
        s.session->saveToken(jwtExpiring(QDateTime::currentSecsSinceEpoch() + 3600));
        s.session->setUserInfo({{"user", QJsonObject{{"id", 1}}}});
        // The local check passes, so the request really goes out and the 401 is the service's own.
        QVERIFY(s.session->isValid());
        const auto envs = s.common->getEnvGradeList();
        QVERIFY(await(envs));
        const auto e = failureOf(envs);
        QVERIFY(e);
        QCOMPARE(e->code(), 401);
        // A msg proves that the service answered; a local refusal also has code 401 but carries
        // none.
        QVERIFY(e->hasMsg());
        // Cleared by the handler that Station::start() registered.
        QVERIFY(s.session->token().isEmpty());
        QCOMPARE(s.session->userInfo(), QJsonObject());
    }

    void uploadReturnsFileUrl()
    {
        Station &s = *m_station;
        QCOMPARE(s.signInByQr(m_sim->baseUrl(), kTeacherPhone), QString());
        QImage image(32, 16, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        const auto upload = s.common->uploadImageBytes(QStringLiteral("field-cover"), jpeg, QStringLiteral("image/jpeg"));
        QVERIFY(await(upload));
        QVERIFY(!failureOf(upload));
        const QString fileUrl = upload.result().value("data").toObject().value("fileUrl").toString();
        QVERIFY2(fileUrl.contains("/files/"), qPrintable(fileUrl));
    }

    void sessionSurvivesRestart()
    {
        Station &s = *m_station;
        QCOMPARE(s.signInByQr(m_sim->baseUrl(), kTeacherPhone), QString());
        const QString token = s.session->token();
        // QSettings writes with a delay; this puts the values on disk before the restart and
        // before the file is read below.
        s.settings->sync();
        s.start(m_sim->baseUrl());
        QCOMPARE(s.session->token(), token);
        QVERIFY(s.session->isValid());
        QCOMPARE(s.session->teacherToken(), token);
        QFile settingsFile(s.settingsPath());
        QVERIFY(settingsFile.open(QIODevice::ReadOnly));
        // The token must survive the restart without standing in the plain settings file.
        QVERIFY(!settingsFile.readAll().contains(token.toUtf8()));
        // A request that succeeds shows that the restored token is still good for the service, not
        // just equal to the old one.
        const auto envs = s.common->getEnvGradeList();
        QVERIFY(await(envs));
        QVERIFY(!failureOf(envs));
    }

    // The simulator's REST fault modes: a proxy's HTML error page, a service too slow to answer, an
    // answer that trickles in, a success that is not JSON.
    void htmlErrorBodyHasNoMsg()
    {
        Station &s = *m_station;
        QVERIFY(s.control(m_sim->baseUrl(), "PUT", QStringLiteral("/sim/rest-faults"), {{"kind", "html"}}));
        const auto qr = s.auth->getMpQrCode();
        QVERIFY(await(qr));
        const auto e = failureOf(qr);
        QVERIFY(e);
        // The HTML body offers no code or msg, so the HTTP status is what remains to describe the
        // failure.
        QVERIFY(e->httpStatus() >= 500);
        QVERIFY(!e->hasMsg());
    }

    // Once the request is under way (sent, or the first bytes of the answer in), the time-out on
    // the station's clock ends it as a network failure, not earlier and not by the late answer.
    void unfinishedAnswerTimesOutAfterSixSeconds_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        // The answer would come after nine seconds, later than the time-out; the other row sends a
        // byte at a time, so data keeps arriving while the limit runs.
        QTest::newRow("slow") << QJsonObject{{"kind", "slow"}, {"delayMs", 9000}};
        QTest::newRow("trickle") << QJsonObject{{"kind", "trickle"}, {"chunkBytes", 1}, {"intervalMs", 100}};
    }
    void unfinishedAnswerTimesOutAfterSixSeconds()
    {
        QFETCH(QJsonObject, fault);
        Station &s = *m_station;
        QVERIFY(s.control(m_sim->baseUrl(), "PUT", QStringLiteral("/sim/rest-faults"), fault));
        const auto qr = s.auth->getMpQrCode();
        // Read at once, so that it is the QR request's reply and not that of the control() call
        // before it.
        QPointer<QNetworkReply> reply = s.network.lastReply;
        QVERIFY(reply);
        // The virtual clock may move only after the real event. Moved earlier, it would end the
        // request before it was sent, or before part of the answer was in, and the case would not
        // be covered.
        if (fault.value("kind") == "trickle") {
            QSignalSpy firstBytes(reply.data(), &QNetworkReply::readyRead);
            QVERIFY(firstBytes.wait(10000));
        } else {
            QSignalSpy sent(reply.data(), &QNetworkReply::requestSent);
            QVERIFY(sent.wait(10000));
        }
        s.clock.advance(RestClient::kDefaultTimeoutMs - 1);
        QVERIFY(!qr.isFinished());
        s.clock.advance(1);
        // The clock has reached the limit, but the failure is still awaited with the event loop
        // running, as the reply belongs to a real network.
        QVERIFY(await(qr));
        const auto e = failureOf(qr);
        QVERIFY(e);
        QCOMPARE(e->httpStatus(), 0);
        QVERIFY(!e->hasMsg());
    }

    // A success whose body is empty or plain text reaches the caller as a success.
    void plainSuccessReachesTheCaller_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::newRow("empty 200") << 200 << "";
        QTest::newRow("text 200") << 200 << "ok";
        QTest::newRow("empty 204") << 204 << "";
    }
    void plainSuccessReachesTheCaller()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        Station &s = *m_station;
        // The sign-in comes before the fault is set, because it needs proper JSON answers itself.
        QCOMPARE(s.signInByQr(m_sim->baseUrl(), kTeacherPhone), QString());
        QVERIFY(s.control(m_sim->baseUrl(), "PUT", QStringLiteral("/sim/rest-faults"),
                          {{"kind", "plain"}, {"status", status}, {"body", body}}));
        RequestOptions options;
        options.pathValues = {QStringLiteral("1")};
        const auto removed = s.rest->getInstance().del(endpoints::Airfield, options);
        QVERIFY(await(removed));
        QVERIFY(!failureOf(removed));
        // All three rows end alike: a success with an empty object, whether the body was empty or
        // plain text.
        QCOMPARE(removed.result(), QJsonObject());
    }
};

QTEST_GUILESS_MAIN(TestServiceSim)
#include "tst_service_sim.moc"
