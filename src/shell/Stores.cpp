/*
 * Registers the C++ types that QML files name under "import Pelmora 1.0". Shared instances are
 * registered as uncreatable, so QML can declare properties of their types but cannot make a second
 * one, while forms, setting pages and similar helpers are creatable. It has to run before QML that
 * uses these types is loaded.
 */
#include "shell/Stores.h"

#include "config/GcsSettingsPages.h"
#include "config/RcInput.h"
#include "config/VehicleSetupPage.h"
#include "map/MapTypes.h"
#include "practical/FieldForm.h"
#include "planning/Countdown.h"
#include "planning/QuestionForm.h"
#include "planning/TaskTextModel.h"

#include <QQmlEngine>

namespace pelmora {

namespace {
// Writing such a type as an element in QML fails with this message. The name is what QML files
// refer to, so changing it breaks them even if the C++ class keeps its name.
template <typename T> void uncreatable(const char *name)
{
    qmlRegisterUncreatableType<T>("Pelmora", 1, 0, name, QStringLiteral("built by the composition root"));
}
} // namespace

void registerQmlTypes()
{
    // Registration is for the process; a second root (tests, tools) must not repeat it.
    static bool registered = false;
    if (registered)
        return;
    // Covers registerMapTypes() too, which therefore runs only once through here. The flag is a
    // plain bool, so calls belong on one thread.
    registered = true;
    registerMapTypes(); // MapView, DroneLayer, MapServices, DroneFeed, the layers and geometries
    uncreatable<Stores>("Stores");
    uncreatable<WindowOps>("WindowOps");
    uncreatable<Settings>("Settings");
    uncreatable<Router>("Router");
    uncreatable<UiBus>("UiBus");
    uncreatable<Toasts>("Toasts");
    uncreatable<SharedValues>("SharedValues");
    uncreatable<MainMenu>("MainMenu");
    uncreatable<VoicePrompter>("VoicePrompter");
    uncreatable<SessionStore>("SessionStore");
    uncreatable<AuthStore>("AuthStore");
    uncreatable<DroneStore>("DroneStore");
    uncreatable<CommonStore>("CommonStore");
    uncreatable<DroneLinkStore>("DroneLinkStore");
    uncreatable<SimulatedFlight>("SimulatedFlight");
    uncreatable<StickInput>("StickInput");
    uncreatable<FieldLayer>("FieldLayer");
    uncreatable<FieldStore>("FieldStore");
    // Creatable, unlike the stores: each element in QML makes its own instance, so the class needs
    // a default constructor and its state is not shared between screens.
    qmlRegisterType<FieldForm>("Pelmora", 1, 0, "FieldForm");
    qmlRegisterType<ParamPage>("Pelmora", 1, 0, "ParamPage");
    qmlRegisterType<FlightSettingsPage>("Pelmora", 1, 0, "FlightSettingsPage");
    qmlRegisterType<BatterySettingsPage>("Pelmora", 1, 0, "BatterySettingsPage");
    qmlRegisterType<VehicleSetupPage>("Pelmora", 1, 0, "VehicleSetupPage");
    qmlRegisterType<RcInput>("Pelmora", 1, 0, "RcInput");
    uncreatable<ExamProgress>("ExamProgress");
    uncreatable<ExamSession>("ExamSession");
    uncreatable<ExamTrack>("ExamTrack");
    uncreatable<TrainingSession>("TrainingSession");
    uncreatable<ExamRecorder>("ExamRecorder");
    uncreatable<ExamRecordStore>("ExamRecordStore");
    uncreatable<ExamReplay>("ExamReplay");
    uncreatable<RecordStore>("RecordStore");
    uncreatable<StudentStore>("StudentStore");
    uncreatable<ReturnTraining>("ReturnTraining");
    // This type, ReturnTrack, StudentQueue and Countdown have no entry in Stores; registration
    // lets QML name them when it gets such an object another way.
    uncreatable<ReturnZones>("ReturnZones");
    uncreatable<ReturnTrack>("ReturnTrack");
    uncreatable<StudentQueue>("StudentQueue");
    uncreatable<Countdown>("Countdown");
    uncreatable<PathPlanningStore>("PathPlanningStore");
    uncreatable<PlanningRun>("PlanningRun");
    qmlRegisterType<QuestionForm>("Pelmora", 1, 0, "QuestionForm");
    qmlRegisterType<TaskTextModel>("Pelmora", 1, 0, "TaskTextModel");
}

} // namespace pelmora
