#pragma once

#include "app/AppFolders.h"

#include <QObject>
#include <QQmlApplicationEngine>
#include <QStringList>
#include <memory>

class QNetworkAccessManager;
class QSettings;

namespace pelmora {

class AudioPlayer;
class AuthStore;
class Clock;
class CommonStore;
class DroneFeed;
class RouteEditor;
class DroneLayer;
class DroneLinkStore;
class DroneStore;
class ExamProgress;
class ExamSession;
class FieldLayer;
class FieldStore;
class ExamTrack;
class TrainingSession;
class ExamArchive;
class PathPlanningStore;
class PlanningRun;
class RecordStore;
class StudentStore;
class ReturnTraining;
class SimulatedFlight;
class StickInput;
class StickProfiles;
class MainMenu;
class MapServices;
class NamedObjectRegistry;
class RestClient;
class Router;
class SecretStore;
class SessionStore;
class Settings;
class SharedValues;
class StartActions;
struct StartOptions;
class Stores;
class Toasts;
class UiBus;
class VoicePrompter;
class WindowOps;

// Composition root: builds the application-wide single instances in start-up order, owns them,
// wires them, and hands them to the root screen as one typed set. Nothing else creates single
// instances, and nothing below it chooses a folder: they come from the folders given here.
class AppRoot : public QObject {
    Q_OBJECT
public:
    explicit AppRoot(const AppFolders &folders, QObject *parent = nullptr);
    ~AppRoot() override;

    // Loads the interface into the one window. False (with a reason) when the window cannot be made.
    bool start(QString *error);
    // Carries out the command line's start options (link a drone, open a route) once signed in.
    void runStartOptions(const StartOptions &options);

    // Names of the single instances in the order they were created.
    QStringList creationOrder() const { return m_creationOrder; }

    QQmlApplicationEngine &engine() { return *m_engine; }
    Clock &clock() { return *m_clock; }
    Router &router() { return *m_router; }
    UiBus &bus() { return *m_bus; }
    SessionStore &session() { return *m_session; }
    DroneLinkStore &droneLink() { return *m_droneLink; }
    Toasts &toasts() { return *m_toasts; }
    Stores &stores() { return *m_stores; }

private:
    void created(const char *name) { m_creationOrder << QString::fromLatin1(name); }
    void wireToasts();
    void wireDroneFeed();
    void wireSimulatedFlight(const QString &dataFolder);
    void collectStores();

    QStringList m_creationOrder;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<QSettings> m_store;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<WindowOps> m_windowOps;
    std::unique_ptr<Toasts> m_toasts;
    std::unique_ptr<SharedValues> m_sharedValues;
    std::unique_ptr<Router> m_router;
    std::unique_ptr<SecretStore> m_secrets;
    std::unique_ptr<AudioPlayer> m_audio;
    std::unique_ptr<MapServices> m_mapServices;

    // The single instances, in start-up order.
    std::unique_ptr<NamedObjectRegistry> m_registry;
    std::unique_ptr<VoicePrompter> m_voice;
    std::unique_ptr<SessionStore> m_session;
    std::unique_ptr<UiBus> m_bus;
    std::unique_ptr<RestClient> m_rest;
    std::unique_ptr<DroneLinkStore> m_droneLink;
    std::unique_ptr<FieldLayer> m_fieldLayer;
    std::unique_ptr<DroneFeed> m_droneFeed;
    std::unique_ptr<DroneLayer> m_droneLayer;
    std::unique_ptr<RouteEditor> m_routeEditor;

    // Created with the interface.
    std::unique_ptr<DroneStore> m_droneStore;
    std::unique_ptr<CommonStore> m_commonStore;
    std::unique_ptr<FieldStore> m_fieldStore;
    std::unique_ptr<AuthStore> m_authStore;
    std::unique_ptr<ExamProgress> m_examProgress;
    std::unique_ptr<ExamSession> m_examSession;
    std::unique_ptr<ExamTrack> m_examTrack;
    std::unique_ptr<TrainingSession> m_training;
    std::unique_ptr<ExamArchive> m_examArchive;
    std::unique_ptr<PathPlanningStore> m_pathPlanningStore;
    std::unique_ptr<PlanningRun> m_planningRun;
    std::unique_ptr<RecordStore> m_recordStore;
    std::unique_ptr<StudentStore> m_studentStore;
    std::unique_ptr<ReturnTraining> m_returnTraining;
    std::unique_ptr<SimulatedFlight> m_simulatedFlight;
    std::unique_ptr<StickProfiles> m_stickProfiles;
    std::unique_ptr<StickInput> m_stickInput;
    std::unique_ptr<MainMenu> m_mainMenu;
    std::unique_ptr<StartActions> m_startActions;
    std::unique_ptr<Stores> m_stores;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};

} // namespace pelmora
