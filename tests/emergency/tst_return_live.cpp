// The emergency-return exercise end to end against pelmora-sim over real sockets: two drones fly the
// simulator's emergency-return flights; the station links each, simulates the loss, and the
// service's judging drives the exercise: the black screen, the spoken prompts, the reappearance or
// the time-out failure, the queue moving on and the counts of today's records.
#include "support/SimProcess.h"
#include "support/SimRequest.h"

#include "app/ManualClock.h"
#include "app/Toasts.h"
#include "app/UiBus.h"
#include "emergency/RecordStore.h"
#include "emergency/ReturnTraining.h"
#include "emergency/StudentStore.h"
#include "link/DroneLinkStore.h"
#include "link/WebSocketLinkSocket.h"
#include "service/CommonStore.h"
#include "service/DroneStore.h"
#include "service/RestClient.h"
#include "service/SecretStore.h"
#include "service/SessionStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace pelmora;

namespace {
// Limit for one HTTP request or for one wait on a signal, not for a whole test row.
constexpr int kWaitMs = 15000;
// Used where the simulated drone has to fly first: out to the lost point, and until the attempt
// ends.
constexpr int kFlightWaitMs = 90000;

// Waits on the signal until done() holds; false when the signal stays away longer than ms.
template <typename Sender, typename Signal>
bool waitFor(Sender *sender, Signal signal, const std::function<bool()> &done, int ms = kWaitMs)
{
    QSignalSpy spy(sender, signal);
    // The condition is tested before the first wait, so a state already reached returns at once.
    // Each signal that leaves done() false starts a fresh wait of ms, so the total can be longer
    // than ms.
    while (!done()) {
        if (!spy.wait(ms))
            return done();
    }
    return true;
}
} // namespace

// One simulator and one set of stores serve both data rows, so the rows run in order and build on
// each other: the first moves the queue on, and the second starts from that position. Network
// traffic runs in real time, but the station's own timers follow m_clock, which moves only when
// the test advances it.
class TstReturnLive : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::SimProcess> m_sim;
    // Holds the session and secret files, so the run leaves the user's own settings alone. It is
    // declared above the stores and so outlives them.
    QTemporaryDir m_dir;
    QNetworkAccessManager m_nam;
    ManualClock m_clock;
    // The objects from here on are created in initTestCase(), because RestClient and the link need
    // the address of a running simulator. They are destroyed in reverse order, users before what
    // they use.
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<FileSecretStore> m_secrets;
    std::unique_ptr<SessionStore> m_session;
    std::unique_ptr<RestClient> m_rest;
    std::unique_ptr<DroneStore> m_drones;
    std::unique_ptr<CommonStore> m_common;
    std::unique_ptr<RecordStore> m_records;
    std::unique_ptr<StudentStore> m_students;
    std::unique_ptr<Toasts> m_toasts;
    std::unique_ptr<UiBus> m_bus;
    std::unique_ptr<DroneLinkStore> m_link;
    std::unique_ptr<ReturnTraining> m_training;
    QStringList m_spoken;
    QStringList m_events;

    // Talks to the simulator directly, past the station's RestClient, for setting up flights and
    // for signing in before a session exists.
    QJsonObject http(const QByteArray &verb, const QString &path, const QJsonObject &body = {})
    {
        return testsupport::simRequest(m_nam, m_sim->baseUrl(), verb, path, QJsonDocument(body).toJson(), kWaitMs);
    }

    // An index outside the queue gives an empty map, whose counts read as 0.
    QVariantMap row(int i) const { return m_training->queue()->rows().value(i).toMap(); }

private slots:
    void initTestCase()
    {
        m_sim = std::make_unique<testsupport::SimProcess>();
        QVERIFY2(m_sim->ok(), qPrintable(m_sim->error()));
        // Both drones fly out and wait for their exercise meanwhile.
        QCOMPARE(http("PUT", "/sim/drones/PLM24A0001/flight", {{"flight", "emergency-return"}}).value("ok").toBool(), true);
        // This flight belongs to the "too late" row; the one above belongs to "returns in time".
        QCOMPARE(http("PUT", "/sim/drones/PLM24A0002/flight", {{"flight", "emergency-return-timeout"}}).value("ok").toBool(), true);

        m_settings = std::make_unique<QSettings>(m_dir.filePath("session.ini"), QSettings::IniFormat);
        m_secrets = std::make_unique<FileSecretStore>(m_dir.filePath("secrets.json"));
        m_session = std::make_unique<SessionStore>(*m_settings, *m_secrets);
        m_rest = std::make_unique<RestClient>(m_nam, *m_session, m_clock, m_sim->baseUrl());
        m_drones = std::make_unique<DroneStore>(*m_rest, *m_session);
        m_common = std::make_unique<CommonStore>(*m_rest, *m_drones);
        m_records = std::make_unique<RecordStore>(*m_rest);
        m_students = std::make_unique<StudentStore>(*m_rest);
        m_toasts = std::make_unique<Toasts>(m_clock);
        m_bus = std::make_unique<UiBus>();
        m_link = std::make_unique<DroneLinkStore>(m_clock, WebSocketLinkSocket::factory());
        m_link->setServiceBaseUrl(m_sim->baseUrl().toString());
        // A callback, because there is no token yet at this point; sign-in below saves it before
        // any link is opened.
        m_link->setTokenProvider([this] { return m_session->teacherToken(); });
        m_training = std::make_unique<ReturnTraining>(m_clock, *m_link, *m_session, *m_drones, *m_common, *m_records,
                                                      *m_students, *m_toasts, *m_bus);
        m_training->setSpeech([this](const QString &t) { m_spoken << t; });
        connect(m_bus.get(), &UiBus::emitted, this, [this](const QString &name, const QJSValue &) { m_events << name; });

        // The demo teacher signs in.
        const QString scene = http("GET", "/api/user/wechat/mini/qrcode").value("data").toObject().value("sceneId").toString();
        const QJsonObject data = http("POST", "/api/user/user/token",
                                      {{"phone", "13857120001"}, {"password", "pelmora2024"}, {"sceneId", scene}})
                                     .value("data").toObject();
        // Stops here if sign-in failed, before an empty token is saved and later steps fail for a
        // less obvious reason.
        QVERIFY(!data.value("token").toString().isEmpty());
        m_session->saveToken(data.value("token").toString());
        m_session->setUserInfo({{"user", data.value("user")}});
        // Comes after the token and the user are set, so that the snapshot is taken of a signed-in
        // session.
        m_session->snapshotTeacher();
        m_drones->getDroneList();
        // The list arrives asynchronously; the exercise is opened only once drones are known.
        QVERIFY(waitFor(m_drones.get(), &DroneStore::listChanged, [this] { return !m_drones->list().isEmpty(); }));

        m_training->open();
        // Two rows are needed for the later check that the queue moves on: with a single row, (0 +
        // 1) % 1 is 0 again and the check would pass without any move.
        QVERIFY(waitFor(m_training->queue(), &StudentQueue::rowsChanged, [this] { return m_training->queue()->rows().size() >= 2; }));
    }
    void cleanupTestCase()
    {
        // The pointers are still null when initTestCase() stopped early, for example because the
        // simulator did not start; cleanup runs even then.
        if (m_link)
            m_link->disconnect();
        if (m_training)
            m_training->close();
    }

    void exercise_data()
    {
        // The spoken and errors columns are compared as whole lists, so order and extra entries
        // count too. The pass column decides the kind of the last key point and whether the passed
        // count rises.
        QTest::addColumn<QString>("sn");
        QTest::addColumn<bool>("pass");
        QTest::addColumn<QStringList>("spoken");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("returns in time") << "PLM24A0001" << true << QStringList{"请返航，60秒倒计时", "考试通过"} << QStringList{};
        QTest::newRow("too late") << "PLM24A0002" << false
                                  << QStringList{"请返航，60秒倒计时", "操作失败，返航已超时", "考试未通过"}
                                  << QStringList{"返航已超时"};
    }
    void exercise()
    {
        QFETCH(QString, sn);
        QFETCH(bool, pass);
        QFETCH(QStringList, spoken);
        QFETCH(QStringList, errors);
        // The second row links its own drone without an explicit disconnect from the first.
        m_link->connect(sn);
        QVERIFY(waitFor(m_link.get(), &DroneLinkStore::webSocketChanged, [this] { return m_link->isConnected(); }));
        // Out at the lost point and holding there.
        QVERIFY(waitFor(m_link.get(), &DroneLinkStore::positionChanged, [this] {
            const Position p = m_link->position();
            // Both conditions are needed: a drone still flying out can be beyond 60 while moving
            // fast, and one waiting at home is slow but near.
            return p.homeDist > 60 && p.hSpeed < 0.2;
        }, kFlightWaitMs));
        QVERIFY(m_training->zones()->isVisible());

        // Saved before the loss, because the result moves the queue on and the counts must be
        // checked on the student who flew.
        const int position = m_training->queue()->position();
        const QVariantMap before = row(position);
        // Drops what the previous row left behind, so the exact comparisons below cover this
        // attempt only.
        m_spoken.clear();
        m_events.clear();
        m_training->simulateLoss();
        // Busy is set as soon as the call returns, while isLost() has to wait for the service's
        // answer.
        QVERIFY(m_training->isBusy());
        QVERIFY(waitFor(m_training.get(), &ReturnTraining::lostChanged, [this] { return m_training->isLost(); }));
        QCOMPARE(m_events, (QStringList{"show-lost-bg", "hide-home-dir"}));

        // The service starts the attempt: its countdown runs, then the result ends it.
        QVERIFY(waitFor(m_training.get(), &ReturnTraining::returningChanged, [this] { return m_training->isReturning(); }));
        QVERIFY(waitFor(m_training.get(), &ReturnTraining::countdownSecondsChanged,
                        [this] { return m_training->countdownSeconds() > 0; }));
        // Uses the long limit, since the drone must fly back or run out of time before the service
        // gives its result.
        QVERIFY(waitFor(m_training.get(), &ReturnTraining::returningChanged, [this] { return !m_training->isReturning(); },
                        kFlightWaitMs));
        QVERIFY(!m_training->isLost());
        // The first two events are still in the list, as it was not cleared; the last two undo
        // them in the same order.
        QCOMPARE(m_events, (QStringList{"show-lost-bg", "hide-home-dir", "hide-lost-bg", "show-home-dir"}));
        QCOMPARE(m_spoken, spoken);
        QCOMPARE(m_training->broadcast(), spoken.last());
        QCOMPARE(m_training->errorList(), errors);
        // A value below zero means that no countdown is showing; 0 would not satisfy this.
        QVERIFY(waitFor(m_training.get(), &ReturnTraining::countdownSecondsChanged,
                        [this] { return m_training->countdownSeconds() < 0; }));
        // A start point, then the point where the drone was seen again or the error point.
        const QVariantList keys = m_training->track()->keyPoints();
        QVERIFY(keys.size() >= 2);
        QCOMPARE(keys.first().toMap().value("kind").toString(), "start");
        QCOMPARE(keys.last().toMap().value("kind").toString(), pass ? "start" : "error");
        // Shows that positions were recorded during the flight, not just the key points.
        QVERIFY(m_training->track()->points().size() > 10);

        // The queue moves on; a second later the counts come from the service.
        QCOMPARE(m_training->queue()->position(), (position + 1) % int(m_training->queue()->rows().size()));
        // The delay after a result runs on the manual clock, so without this step recording would
        // not stop and the counts would not be fetched.
        m_clock.advance(ReturnTraining::kAfterResultMs);
        QVERIFY(!m_training->track()->isRecording());
        // Reads the saved position, not the current one, which already belongs to the next
        // student. A total of 3 before must become 4, whether passed or failed.
        QVERIFY(waitFor(m_training->queue(), &StudentQueue::rowsChanged,
                        [&] { return row(position).value("total").toInt() == before.value("total").toInt() + 1; }));
        // Only a pass adds here: with 1 passed before, the first row expects 2 and a failed
        // attempt still 1.
        QCOMPARE(row(position).value("passed").toInt(), before.value("passed").toInt() + (pass ? 1 : 0));
    }
};

// Runs with a core application only: the sockets need an event loop, but nothing here needs a
// display.
QTEST_GUILESS_MAIN(TstReturnLive)
#include "tst_return_live.moc"
