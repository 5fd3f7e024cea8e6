#include "shell/AppRoot.h"

#include "app/MainMenu.h"
#include "app/Resources.h"
#include "app/QtClock.h"
#include "app/Router.h"
#include "app/Settings.h"
#include "app/SharedValues.h"
#include "app/Tls.h"
#include "app/Toasts.h"
#include "app/UiBus.h"
#include "emergency/RecordStore.h"
#include "emergency/ReturnTraining.h"
#include "emergency/StudentStore.h"
#include "link/DroneLinkStore.h"
#include "link/WebSocketLinkSocket.h"
#include "simflight/SimulatedFlight.h"
#include "stick/StickInput.h"
#include "stick/StickProfiles.h"
#include "map/DroneFeed.h"
#include "map/DroneLayer.h"
#include "map/MapMarker.h"
#include "map/MapServices.h"
#include "map/MapView.h"
#include "map/NamedObjectRegistry.h"
#include "map/RouteEditor.h"
#include "practical/ExamProgress.h"
#include "practical/ExamSession.h"
#include "practical/FieldLayer.h"
#include "practical/ExamTrack.h"
#include "practical/FieldStore.h"
#include "practical/TrainingSession.h"
#include "practical/records/ExamArchive.h"
#include "practical/records/ExamRecordStore.h"
#include "practical/records/ExamRecorder.h"
#include "practical/records/ExamReplay.h"
#include "planning/PathPlanningStore.h"
#include "planning/PlanningRun.h"
#include "service/AuthStore.h"
#include "service/CommonStore.h"
#include "service/DroneStore.h"
#include "service/RestClient.h"
#include "service/SecretStore.h"
#include "service/SessionStore.h"
#include "shell/DisplayFont.h"
#include "shell/StartActions.h"
#include "shell/Stores.h"
#include "shell/WindowOps.h"
#include "voice/MediaAudioPlayer.h"
#include "voice/VoicePrompter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJSEngine>
#include <QStandardPaths>
#include <QNetworkAccessManager>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSettings>
#include <cmath>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

namespace pelmora {

AppRoot::AppRoot(const AppFolders &folders, QObject *parent) : QObject(parent)
{
    folders.make();
    m_clock = std::make_unique<QtClock>();
    m_settings = std::make_unique<Settings>(folders.settingsFile());
    // The session's persisted values sit beside the configuration.
    m_store = std::make_unique<QSettings>(folders.sessionFile(), QSettings::IniFormat);
    // An extra certificate authority joins the system's before any request, link or tile fetch is made.
    trustExtraCaCertificates(m_settings->caCertificate());
    m_network = std::make_unique<QNetworkAccessManager>();
    m_mapServices = std::make_unique<MapServices>(*m_clock, *m_network, folders.tileCache(), m_settings->tileUrlTemplate());
    m_windowOps = std::make_unique<WindowOps>();
    m_toasts = std::make_unique<Toasts>(*m_clock);
    m_sharedValues = std::make_unique<SharedValues>();
    m_router = std::make_unique<Router>();
    m_secrets = makeSecretStore(*m_clock, folders.data, SessionStore::secretKeys());
    m_audio = std::make_unique<MediaAudioPlayer>(*m_clock);

    // The application-wide single instances, in start-up order.
    m_registry = std::make_unique<NamedObjectRegistry>();
    created("registry");
    m_voice = std::make_unique<VoicePrompter>(*m_clock, *m_audio, [](const QString &path) { return resources::url(path); });
    m_voice->setMuted(m_settings->voiceMuted());
    created("voice");
    m_session = std::make_unique<SessionStore>(*m_store, *m_secrets);
    created("session");
    m_bus = std::make_unique<UiBus>();
    created("bus");
    m_rest = std::make_unique<RestClient>(*m_network, *m_session, *m_clock, QUrl(m_settings->serviceBaseUrl()));
    created("rest");
    // While a simulated flight is active the one drone link goes to the drone simulated here.
    m_droneLink = std::make_unique<DroneLinkStore>(*m_clock, [this, web = WebSocketLinkSocket::factory()] {
        return m_simulatedFlight && m_simulatedFlight->isActive() ? m_simulatedFlight->makeSocket() : web();
    });
    m_droneLink->setServiceBaseUrl(m_settings->serviceBaseUrl());
    m_droneLink->setTokenProvider([this] { return m_session->teacherToken(); });
    m_droneLink->setAlarmSink([voice = m_voice.get()](int word, qint64 value) { voice->alarmFault(word, value); });
    // Close an open link with code 1000 while the event loop still runs.
    connect(qApp, &QCoreApplication::aboutToQuit, m_droneLink.get(), &DroneLinkStore::disconnect);
    created("droneLink");
    wireSimulatedFlight(folders.data);
    m_fieldLayer = std::make_unique<FieldLayer>();
    created("fieldLayer");
    // The map's drone layer, fed from the link through a small feed so the map knows no link.
    m_droneFeed = std::make_unique<DroneFeed>();
    m_droneLayer = std::make_unique<DroneLayer>();
    m_droneLayer->setRegistry(m_registry.get());
    m_droneLayer->setFeed(m_droneFeed.get());
    m_droneLayer->init();
    wireDroneFeed();
    // The one route editor; the drawing toolbar hands it the map when first shown.
    m_routeEditor = std::make_unique<RouteEditor>(*m_clock, m_bus.get());

    m_droneStore = std::make_unique<DroneStore>(*m_rest, *m_session);
    m_commonStore = std::make_unique<CommonStore>(*m_rest, *m_droneStore);
    m_fieldStore = std::make_unique<FieldStore>(*m_rest);
    m_authStore = std::make_unique<AuthStore>(*m_rest, *m_session, *m_clock, [this] { m_commonStore->precondition(); });
    m_examProgress = std::make_unique<ExamProgress>(*m_clock, m_fieldLayer.get());
    m_examProgress->setSpeech([voice = m_voice.get()](const QString &text) { voice->speech(text); });
    m_examSession = std::make_unique<ExamSession>(*m_clock, *m_droneLink, *m_fieldLayer, *m_examProgress);
    m_examTrack = std::make_unique<ExamTrack>(*m_droneLink, *m_examProgress);
    connect(m_examSession.get(), &ExamSession::pathFollowingTrackReset, m_examTrack.get(),
            &ExamTrack::resetPathFollowingTrack);
    m_training = std::make_unique<TrainingSession>(*m_fieldStore, *m_commonStore, *m_fieldLayer, *m_examSession,
                                                   *m_examTrack, *m_toasts);
    // Every live exam kept in the data folder; exports go to the user's documents.
    m_examArchive = std::make_unique<ExamArchive>(
        ExamArchive::Parts{*m_clock, *m_droneLink, *m_examProgress, *m_examSession, *m_session, *m_training,
                           *m_fieldLayer, *m_toasts},
        folders.data, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // Opening it (and storing what a crashed exam left) waits until the window shows its first frame.
    connect(m_windowOps.get(), &WindowOps::firstFrameShownChanged, this, [this] { m_examArchive->openDatabase(); },
            Qt::SingleShotConnection);
    m_pathPlanningStore = std::make_unique<PathPlanningStore>(*m_rest);
    // Lists never show another account's data: they empty when the account changes, and the
    // screens showing them ask again.
    connect(m_session.get(), &SessionStore::userInfoChanged, this, [this] {
        m_fieldStore->forgetAccount();
        m_pathPlanningStore->forgetAccount();
    });
    m_planningRun = std::make_unique<PlanningRun>(*m_clock, *m_pathPlanningStore, *m_commonStore, *m_session, *m_toasts,
                                                  *m_sharedValues, [] { return QDateTime::currentMSecsSinceEpoch(); });
    m_recordStore = std::make_unique<RecordStore>(*m_rest);
    m_studentStore = std::make_unique<StudentStore>(*m_rest);
    m_returnTraining = std::make_unique<ReturnTraining>(*m_clock, *m_droneLink, *m_session, *m_droneStore,
                                                        *m_commonStore, *m_recordStore, *m_studentStore, *m_toasts,
                                                        *m_bus);
    m_returnTraining->setSimulation(m_simulatedFlight.get());
    m_returnTraining->setSpeech([voice = m_voice.get()](const QString &text) { voice->speech(text); });
    m_mainMenu = std::make_unique<MainMenu>(
        *m_bus, *m_router, *m_toasts, [this] { return m_session->isStudent(); },
        [this] { return m_droneLink->isConnected(); });
    connect(m_session.get(), &SessionStore::userInfoChanged, m_mainMenu.get(), &MainMenu::refresh);

    // A 401 from the service clears the session and asks for a new QR sign-in.
    m_rest->registerAuthFailureHandler([this] {
        m_toasts->warning(QStringLiteral("登录凭证无效，请重新扫码登录"), 5000);
        m_session->removeAuth();
    });
    wireToasts();
    collectStores();
}

AppRoot::~AppRoot()
{
    // The interface goes first: its bindings refer to the stores.
    m_engine.reset();
}

void AppRoot::wireToasts()
{
    auto *toasts = m_toasts.get();
    const auto forward = [toasts](const QString &kind, const QString &text, int durationMs, bool closable) {
        toasts->show(kind, text, durationMs, closable);
    };
    connect(m_authStore.get(), &AuthStore::toast, toasts, forward);
    connect(m_droneStore.get(), &DroneStore::toast, toasts, forward);
    connect(m_commonStore.get(), &CommonStore::toast, toasts, forward);
    connect(m_droneLink.get(), &DroneLinkStore::toast, toasts, forward);
}

void AppRoot::wireDroneFeed()
{
    auto *link = m_droneLink.get();
    auto *feed = m_droneFeed.get();
    connect(link, &DroneLinkStore::webSocketChanged, feed, [link, feed] { feed->setConnected(link->isConnected()); });
    // Only positions with both coordinates move the drone; the heading comes with them.
    connect(link, &DroneLinkStore::positionChanged, feed, [link, feed] {
        const Position p = link->position();
        if (std::isfinite(p.lng) && std::isfinite(p.lat))
            feed->setPosition(p.lng, p.lat, link->attitude().yaw);
    });
    connect(link, &DroneLinkStore::homeChanged, feed, [link, feed] {
        const HomePosition h = link->home();
        feed->setHome(h.lng, h.lat);
    });
    // Silence empties the telemetry but not the map: the drone stays, drawn as not live.
    connect(link, &DroneLinkStore::telemetryStaleChanged, feed, [link, feed] { feed->setStale(link->isTelemetryStale()); });
}

void AppRoot::collectStores()
{
    m_stores = std::make_unique<Stores>();
    Stores &s = *m_stores;
    s.windowOps = m_windowOps.get();
    s.settings = m_settings.get();
    s.router = m_router.get();
    s.bus = m_bus.get();
    s.toasts = m_toasts.get();
    s.sharedValues = m_sharedValues.get();
    s.mainMenu = m_mainMenu.get();
    s.registry = m_registry.get();
    s.mapServices = m_mapServices.get();
    s.droneFeed = m_droneFeed.get();
    s.routeEditor = m_routeEditor.get();
    s.voice = m_voice.get();
    s.session = m_session.get();
    s.auth = m_authStore.get();
    s.drones = m_droneStore.get();
    s.common = m_commonStore.get();
    s.link = m_droneLink.get();
    s.fieldLayer = m_fieldLayer.get();
    s.fieldStore = m_fieldStore.get();
    s.examProgress = m_examProgress.get();
    s.examSession = m_examSession.get();
    s.examTrack = m_examTrack.get();
    s.training = m_training.get();
    s.examRecorder = &m_examArchive->recorder();
    s.examRecords = &m_examArchive->store();
    s.examReplay = &m_examArchive->replay();
    s.pathPlanningStore = m_pathPlanningStore.get();
    s.planningRun = m_planningRun.get();
    s.recordStore = m_recordStore.get();
    s.studentStore = m_studentStore.get();
    s.returnTraining = m_returnTraining.get();
    s.simulatedFlight = m_simulatedFlight.get();
    s.stickInput = m_stickInput.get();
    QJSEngine::setObjectOwnership(m_stores.get(), QJSEngine::CppOwnership);
}

bool AppRoot::start(QString *error)
{
    registerQmlTypes();
    // Before any text is laid out; the theme then finds the face among the fonts.
    useDisplayFont();
    // Before the engine first imports the controls.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->setInitialProperties({{QStringLiteral("stores"), QVariant::fromValue(m_stores.get())}});
    m_engine->load(QUrl(QStringLiteral("qrc:/Pelmora/Main.qml")));
    auto *window = m_engine->rootObjects().isEmpty() ? nullptr
                                                      : qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
    if (!window) {
        *error = QStringLiteral("the main window could not be created");
        return false;
    }
    m_windowOps->attach(window);
    window->showMaximized();
    // The root screen's precondition: grades and the drone list.
    m_commonStore->precondition();
    return true;
}

void AppRoot::runStartOptions(const StartOptions &options)
{
    if (options.isEmpty())
        return;
    m_startActions = std::make_unique<StartActions>(*m_clock, *m_session, *m_authStore, *m_droneStore, *m_droneLink, *m_router,
                                                    *m_toasts);
    m_startActions->run(options);
}

// Simulated flight: the drone simulated here flies on the pilot's sticks (transmitter, gamepad or
// keyboard). The joystick devices are polled only while a simulation or the stick set-up runs.
void AppRoot::wireSimulatedFlight(const QString &dataFolder)
{
    m_simulatedFlight = std::make_unique<SimulatedFlight>(*m_clock, *m_droneLink);
    m_stickProfiles = std::make_unique<StickProfiles>(dataFolder + QStringLiteral("/sticks"));
    m_stickInput = std::make_unique<StickInput>(*m_clock, *m_stickProfiles);
    SimulatedFlight *flight = m_simulatedFlight.get();
    StickInput *input = m_stickInput.get();
    connect(input, &StickInput::sticksChanged, flight, [flight, input] {
        // The input's throttle runs 0..1 from the bottom; the vehicle's −1..1 with 0 holding height.
        flight->setSticks({input->roll(), input->pitch(), input->yaw(), 2 * input->throttle() - 1});
    });
    connect(input, &StickInput::deviceLost, flight, &SimulatedFlight::inputLost);
    connect(input, &StickInput::deviceChanged, flight, [flight, input] {
        if (input->hasDevice())
            flight->inputBack();
    });
    connect(flight, &SimulatedFlight::activeChanged, input, [flight, input] {
        if (flight->isActive())
            input->start();
        else
            input->stop();
    });
    connect(flight, &SimulatedFlight::refused, m_toasts.get(), [toasts = m_toasts.get()](const QString &m) {
        toasts->warning(m);
    });
    connect(m_stickProfiles.get(), &StickProfiles::failed, m_toasts.get(), [toasts = m_toasts.get()](const QString &m) {
        toasts->warning(m);
    });
}

} // namespace pelmora
