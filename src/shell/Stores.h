/*
 * Carries plain pointers to the application's shared instances into QML, each under a property of
 * the same name. It owns none of them: AppRoot declares its Stores after the instances it owns, so
 * reverse-order destruction drops this set before them. The properties are CONSTANT and have no
 * change signal, so the pointers must be set before QML first reads them. The headers are included
 * in full because Qt 6 needs complete types for pointer properties.
 */
#pragma once

#include "app/MainMenu.h"
#include "app/Router.h"
#include "app/Settings.h"
#include "app/SharedValues.h"
#include "app/Toasts.h"
#include "app/UiBus.h"
#include "link/DroneLinkStore.h"
#include "emergency/RecordStore.h"
#include "emergency/ReturnTraining.h"
#include "emergency/StudentStore.h"
#include "map/DroneFeed.h"
#include "map/MapServices.h"
#include "map/NamedObjectRegistry.h"
#include "map/RouteEditor.h"
#include "planning/PathPlanningStore.h"
#include "planning/PlanningRun.h"
#include "practical/ExamProgress.h"
#include "practical/ExamSession.h"
#include "practical/ExamTrack.h"
#include "practical/FieldLayer.h"
#include "practical/FieldStore.h"
#include "practical/TrainingSession.h"
#include "practical/records/ExamRecordStore.h"
#include "practical/records/ExamRecorder.h"
#include "practical/records/ExamReplay.h"
#include "service/AuthStore.h"
#include "service/CommonStore.h"
#include "service/DroneStore.h"
#include "service/SessionStore.h"
#include "shell/WindowOps.h"
#include "simflight/SimulatedFlight.h"
#include "stick/StickInput.h"
#include "voice/VoicePrompter.h"

#include <QObject>

namespace pelmora {

// What the root screen receives: the composition root's single instances, typed. The root screen
// passes each component the stores it uses; a screen loaded by route takes this whole set, since
// the route table, not the loader, decides which screen it is.
class Stores : public QObject {
    Q_OBJECT
    Q_PROPERTY(pelmora::WindowOps *windowOps MEMBER windowOps CONSTANT)
    Q_PROPERTY(pelmora::Settings *settings MEMBER settings CONSTANT)
    Q_PROPERTY(pelmora::Router *router MEMBER router CONSTANT)
    Q_PROPERTY(pelmora::UiBus *bus MEMBER bus CONSTANT)
    Q_PROPERTY(pelmora::Toasts *toasts MEMBER toasts CONSTANT)
    Q_PROPERTY(pelmora::SharedValues *sharedValues MEMBER sharedValues CONSTANT)
    Q_PROPERTY(pelmora::MainMenu *mainMenu MEMBER mainMenu CONSTANT)
    Q_PROPERTY(pelmora::NamedObjectRegistry *registry MEMBER registry CONSTANT)
    Q_PROPERTY(pelmora::MapServices *mapServices MEMBER mapServices CONSTANT)
    Q_PROPERTY(pelmora::DroneFeed *droneFeed MEMBER droneFeed CONSTANT)
    Q_PROPERTY(pelmora::RouteEditor *routeEditor MEMBER routeEditor CONSTANT)
    Q_PROPERTY(pelmora::VoicePrompter *voice MEMBER voice CONSTANT)
    Q_PROPERTY(pelmora::SessionStore *session MEMBER session CONSTANT)
    Q_PROPERTY(pelmora::AuthStore *auth MEMBER auth CONSTANT)
    Q_PROPERTY(pelmora::DroneStore *drones MEMBER drones CONSTANT)
    Q_PROPERTY(pelmora::CommonStore *common MEMBER common CONSTANT)
    Q_PROPERTY(pelmora::DroneLinkStore *link MEMBER link CONSTANT)
    Q_PROPERTY(pelmora::FieldLayer *fieldLayer MEMBER fieldLayer CONSTANT)
    Q_PROPERTY(pelmora::FieldStore *fieldStore MEMBER fieldStore CONSTANT)
    Q_PROPERTY(pelmora::ExamProgress *examProgress MEMBER examProgress CONSTANT)
    Q_PROPERTY(pelmora::ExamSession *examSession MEMBER examSession CONSTANT)
    Q_PROPERTY(pelmora::ExamTrack *examTrack MEMBER examTrack CONSTANT)
    Q_PROPERTY(pelmora::TrainingSession *training MEMBER training CONSTANT)
    Q_PROPERTY(pelmora::ExamRecorder *examRecorder MEMBER examRecorder CONSTANT)
    Q_PROPERTY(pelmora::ExamRecordStore *examRecords MEMBER examRecords CONSTANT)
    Q_PROPERTY(pelmora::ExamReplay *examReplay MEMBER examReplay CONSTANT)
    Q_PROPERTY(pelmora::PathPlanningStore *pathPlanningStore MEMBER pathPlanningStore CONSTANT)
    Q_PROPERTY(pelmora::PlanningRun *planningRun MEMBER planningRun CONSTANT)
    Q_PROPERTY(pelmora::RecordStore *recordStore MEMBER recordStore CONSTANT)
    Q_PROPERTY(pelmora::StudentStore *studentStore MEMBER studentStore CONSTANT)
    Q_PROPERTY(pelmora::ReturnTraining *returnTraining MEMBER returnTraining CONSTANT)
    Q_PROPERTY(pelmora::SimulatedFlight *simulatedFlight MEMBER simulatedFlight CONSTANT)
    Q_PROPERTY(pelmora::StickInput *stickInput MEMBER stickInput CONSTANT)
public:
    using QObject::QObject;

    // A new entry takes a field, its Q_PROPERTY and an assignment where the set is filled, plus a
    // QML registration if screens are to name its type. With the null defaults, an entry that was
    // not assigned reads as null in QML rather than as a stray pointer.
    WindowOps *windowOps = nullptr;
    Settings *settings = nullptr;
    // The --route start option navigates this router on a timer, so the screen can change without
    // a click.
    Router *router = nullptr;
    UiBus *bus = nullptr;
    // Unknown start routes and failed drone links are reported here.
    Toasts *toasts = nullptr;
    SharedValues *sharedValues = nullptr;
    MainMenu *mainMenu = nullptr;
    // registerQmlTypes() does not list this type or the next three itself; it leaves the map's
    // types to registerMapTypes().
    NamedObjectRegistry *registry = nullptr;
    MapServices *mapServices = nullptr;
    DroneFeed *droneFeed = nullptr;
    RouteEditor *routeEditor = nullptr;
    VoicePrompter *voice = nullptr;
    // Can become valid before the profile and teacher snapshot are saved, so code that needs them
    // should react to isValidChanged through a queued connection, as StartActions does.
    SessionStore *session = nullptr;
    // Check isOpen before calling open, as StartActions does, since a sign-in may already be on
    // screen.
    AuthStore *auth = nullptr;
    // StartActions calls selectedDrone() only after getDroneList() has succeeded, and takes an
    // empty object to mean that the serial is not listed.
    DroneStore *drones = nullptr;
    CommonStore *common = nullptr;
    // The --link option reaches connect() here only after the serial was found through drones and
    // was not marked offline.
    DroneLinkStore *link = nullptr;
    // AppRoot also owns a DroneLayer, which has no entry in this set.
    FieldLayer *fieldLayer = nullptr;
    FieldStore *fieldStore = nullptr;
    ExamProgress *examProgress = nullptr;
    ExamSession *examSession = nullptr;
    ExamTrack *examTrack = nullptr;
    TrainingSession *training = nullptr;
    // AppRoot has no owning pointer of its own for this type, nor for ExamRecordStore and
    // ExamReplay below, unlike the other entries.
    ExamRecorder *examRecorder = nullptr;
    ExamRecordStore *examRecords = nullptr;
    ExamReplay *examReplay = nullptr;
    PathPlanningStore *pathPlanningStore = nullptr;
    PlanningRun *planningRun = nullptr;
    RecordStore *recordStore = nullptr;
    StudentStore *studentStore = nullptr;
    ReturnTraining *returnTraining = nullptr;
    SimulatedFlight *simulatedFlight = nullptr;
    // AppRoot's StickProfiles is not exposed here; of the two, only the input is.
    StickInput *stickInput = nullptr;
};

// Makes every store type known to QML (uncreatable there: the composition root builds them), with
// the map's own types, so screens can declare typed required properties.
void registerQmlTypes();

} // namespace pelmora
