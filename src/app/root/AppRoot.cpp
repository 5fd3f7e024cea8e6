/*
 * Builds the application's long-lived objects, connects them and publishes them to QML, then loads
 * the main window. The constructor creates each object after the ones it takes by reference, and
 * links that would point forward go through callbacks or signals instead. start() registers the
 * finished objects before it creates the engine, because the QML it loads refers to them by name.
 * On destruction the engine is released ahead of the objects its bindings use.
 */
#include "app/root/AppRoot.h"

#include "app/MainMenu.h"
#include "app/QtClock.h"
#include "app/Router.h"
#include "app/Settings.h"
#include "app/SharedValues.h"
#include "app/Toasts.h"
#include "app/UiBus.h"
#include "link/DroneLinkStore.h"
#include "link/WebSocketLinkSocket.h"
#include "map/MapTypes.h"
#include "map/MapTypes.h"
#include "map/NamedObjectRegistry.h"
#include "practical/ExamProgress.h"
#include "practical/FieldLayer.h"
#include "service/AuthStore.h"
#include "service/CommonStore.h"
#include "service/DroneStore.h"
#include "service/RestClient.h"
#include "service/SecretStore.h"
#include "service/SessionStore.h"
#include "shell/Resources.h"
#include "shell/WindowOps.h"
#include "voice/MediaAudioPlayer.h"
#include "voice/VoicePrompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QJSEngine>
#include <QNetworkAccessManager>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QtQml/qqmlextensionplugin.h>

// Pulls the statically linked QML module into the program; without a reference like this the
// linker may leave the plugin out.
Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

namespace pelmora {

AppRoot::AppRoot(const QString &settingsPath, QObject *parent) : QObject(parent)
{
    // The clock comes first because the toasts, audio player, voice, drone link, sign-in and exam
    // progress are all given a reference to it.
    m_clock = std::make_unique<QtClock>();
    m_settings = std::make_unique<Settings>(settingsPath);
    // The session's persisted values sit beside the configuration.
    m_store = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Pelmora"),
                                          QStringLiteral("session"));
    m_network = std::make_unique<QNetworkAccessManager>();
    m_windowOps = std::make_unique<WindowOps>();
    m_toasts = std::make_unique<Toasts>(*m_clock);
    m_sharedValues = std::make_unique<SharedValues>();
    m_router = std::make_unique<Router>();
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The directory is created before the secret store is given its path; mkpath also succeeds
    // when it already exists.
    QDir().mkpath(dataDir);
    m_secrets = makeSecretStore(dataDir, SessionStore::secretKeys());
    m_audio = std::make_unique<MediaAudioPlayer>(*m_clock);

    // The application-wide single instances, in start-up order.
    m_registry = std::make_unique<NamedObjectRegistry>();
    created("registry");
    m_voice = std::make_unique<VoicePrompter>(*m_clock, *m_audio, [](const QString &path) { return resources::url(path); });
    // The saved mute choice is applied before anything is wired that could make the prompter
    // speak.
    m_voice->setMuted(m_settings->voiceMuted());
    created("voice");
    m_session = std::make_unique<SessionStore>(*m_store, *m_secrets);
    created("session");
    m_bus = std::make_unique<UiBus>();
    created("bus");
    // The REST client and the drone link below both take their base address from the same setting,
    // read once here; a later change of the setting is not passed on by this code.
    m_rest = std::make_unique<RestClient>(*m_network, *m_session, QUrl(m_settings->serviceBaseUrl()));
    created("rest");
    m_droneLink = std::make_unique<DroneLinkStore>(*m_clock, WebSocketLinkSocket::factory());
    m_droneLink->setServiceBaseUrl(m_settings->serviceBaseUrl());
    // The token is looked up in the session whenever the provider is called, so a new sign-in is
    // picked up without setting the link up again.
    m_droneLink->setTokenProvider([this] { return m_session->teacherToken(); });
    // The sink keeps a plain pointer to the prompter, which therefore has to exist by now and must
    // not be replaced afterwards. The speech callback of the exam progress below relies on the
    // same rule.
    m_droneLink->setAlarmSink([voice = m_voice.get()](int word, qint64 value) { voice->alarmFault(word, value); });
    // Close an open link with code 1000 while the event loop still runs.
    connect(qApp, &QCoreApplication::aboutToQuit, m_droneLink.get(), &DroneLinkStore::disconnect);
    created("droneLink");
    m_fieldLayer = std::make_unique<FieldLayer>();
    created("fieldLayer");

    m_droneStore = std::make_unique<DroneStore>(*m_rest, *m_session);
    // The common store refers to the drone store, so these two lines cannot change places.
    m_commonStore = std::make_unique<CommonStore>(*m_rest, *m_droneStore);
    // The callback reaches the common store through this at the time it runs, not through a
    // captured pointer.
    m_authStore = std::make_unique<AuthStore>(*m_rest, *m_session, *m_clock, [this] { m_commonStore->precondition(); });
    m_examProgress = std::make_unique<ExamProgress>(*m_clock, m_fieldLayer.get());
    m_examProgress->setSpeech([voice = m_voice.get()](const QString &text) { voice->speech(text); });
    // The menu gets two questions to ask instead of the session and the link themselves, so it
    // sees their state at the moment of asking.
    m_mainMenu = std::make_unique<MainMenu>(
        *m_bus, *m_router, *m_toasts, [this] { return m_session->isStudent(); },
        [this] { return m_droneLink->isConnected(); });
    // The student check depends on who is signed in, so the menu is refreshed when the user
    // information changes.
    connect(m_session.get(), &SessionStore::userInfoChanged, m_mainMenu.get(), &MainMenu::refresh);

    // A 401 from the service clears the session and asks for a new QR sign-in.
    m_rest->registerAuthFailureHandler([this] {
        m_toasts->warning(QStringLiteral("登录凭证无效，请重新扫码登录"), 5000);
        m_session->removeAuth();
    });
    wireToasts();
}

// The body of a destructor runs before the members are destroyed, so the reset works whatever
// order they are declared in.
AppRoot::~AppRoot()
{
    // The interface goes first: its bindings refer to the stores.
    m_engine.reset();
}

void AppRoot::wireToasts()
{
    auto *toasts = m_toasts.get();
    // No top value is passed on, so toasts from the stores appear at the default offset of 50.
    const auto forward = [toasts](const QString &kind, const QString &text, int durationMs, bool closable) {
        toasts->show(kind, text, durationMs, closable);
    };
    connect(m_authStore.get(), &AuthStore::toast, toasts, forward);
    connect(m_droneStore.get(), &DroneStore::toast, toasts, forward);
    connect(m_commonStore.get(), &CommonStore::toast, toasts, forward);
}

template <typename T> static void exposeSingleton(const char *name, T *object)
{
    // The object belongs to a unique_ptr here; explicit C++ ownership keeps the QML engine from
    // deleting it as well.
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    qmlRegisterSingletonInstance("Pelmora", 1, 0, name, object);
}

// Hands over plain pointers, so all objects must have been built already and must outlive the
// engine.
void AppRoot::registerWithQml()
{
    registerMapTypes(); // MapView, DroneLayer, MapToolbarActions and the map's layer and geometry types
    exposeSingleton("Shell", m_windowOps.get());
    exposeSingleton("Settings", m_settings.get());
    exposeSingleton("Registry", m_registry.get());
    exposeSingleton("Voice", m_voice.get());
    exposeSingleton("Session", m_session.get());
    exposeSingleton("UiBus", m_bus.get());
    exposeSingleton("RestClient", m_rest.get());
    exposeSingleton("DroneLink", m_droneLink.get());
    exposeSingleton("FieldLayer", m_fieldLayer.get());
    exposeSingleton("DroneStore", m_droneStore.get());
    exposeSingleton("CommonStore", m_commonStore.get());
    exposeSingleton("AuthStore", m_authStore.get());
    exposeSingleton("ExamProgress", m_examProgress.get());
    exposeSingleton("Router", m_router.get());
    exposeSingleton("SharedValues", m_sharedValues.get());
    exposeSingleton("Toasts", m_toasts.get());
    exposeSingleton("MainMenu", m_mainMenu.get());
}

bool AppRoot::start(QString *error)
{
    registerWithQml();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->load(QUrl(QStringLiteral("qrc:/Pelmora/Main.qml")));
    // After a failed load the list of root objects is empty, and a root that is not a QQuickWindow
    // casts to null; both end in the same error. The error pointer is written without a test, so
    // callers must pass a valid one.
    auto *window = m_engine->rootObjects().isEmpty() ? nullptr
                                                      : qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
    if (!window) {
        *error = QStringLiteral("the main window could not be created");
        return false;
    }
    // The window operations were registered with QML before any window existed and get their
    // window only now, before it is shown.
    m_windowOps->attach(window);
    window->showMaximized();
    // The root screen's precondition: grades and the drone list.
    m_commonStore->precondition();
    return true;
}

} // namespace pelmora
