// Qt Quick tests of the training screen over the real training chain (fake network, virtual time).
#include "support/QuickWorld.h"
#include "TrainingStores.h"
#include "app/Router.h"
#include "map/NamedObjectRegistry.h"

namespace {

// The screen's world as QML sees it: the stores, and the flight driven from the test.
class ScreenWorld : public QObject {
    Q_OBJECT
    Q_PROPERTY(pelmora::Stores *stores READ storesObject CONSTANT)
public:
    ScreenWorld()
    {
        stores.router = &router;
        stores.registry = &registry;
        // Followed but not kept: the fault points of "出错点".
        examtest::exposeTraining(w, recorder, stores);
    }
    pelmora::Stores *storesObject() { return &stores; }

    Q_INVOKABLE void takeOffIntoSpin() { w.takeOffIntoSpin(); }
    // Takes off away from the centre bucket and lets its minute run out: one fault point.
    Q_INVOKABLE void missBucket()
    {
        w.hold(0, -3, 0, 0, 200);
        w.hold(0, -3, 2, 0, 60500);
    }
    Q_INVOKABLE bool examRunning() const { return w.session.isRunning(); }

    examtest::TrainingWorld w;
    pelmora::Router router;
    pelmora::NamedObjectRegistry registry;
    pelmora::ExamRecorder recorder{w.clock, w.link, w.progress, nullptr, {}};
    pelmora::Stores stores;
};

} // namespace

PELMORA_QUICK_TEST_MAIN(training, ScreenWorld, "Pelmora", "ScreenWorld")

#include "tst_training_qml.moc"
