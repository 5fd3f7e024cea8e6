#include "shell/Stores.h"

#include "map/MapTypes.h"
#include "practical/FieldForm.h"

#include <QQmlEngine>

namespace pelmora {

namespace {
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
    uncreatable<FieldLayer>("FieldLayer");
    uncreatable<FieldStore>("FieldStore");
    qmlRegisterType<FieldForm>("Pelmora", 1, 0, "FieldForm");
    uncreatable<ExamProgress>("ExamProgress");
    uncreatable<ExamSession>("ExamSession");
    uncreatable<ExamTrack>("ExamTrack");
    uncreatable<TrainingSession>("TrainingSession");
}

} // namespace pelmora
