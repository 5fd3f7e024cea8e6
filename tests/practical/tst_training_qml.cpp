// Qt Quick tests of the training screen over the real training chain (fake network, virtual time).
#include "TrainingWorld.h"
#include "app/Router.h"
#include "map/NamedObjectRegistry.h"
#include "shell/Stores.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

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
        stores.toasts = &w.toasts;
        stores.fieldLayer = &w.field;
        stores.fieldStore = &w.fields;
        stores.common = &w.common;
        stores.link = &w.link;
        stores.examProgress = &w.progress;
        stores.examSession = &w.session;
        stores.examTrack = &w.track;
        stores.training = &w.training;
        w.fields.updateFieldDetail(w.record());
    }
    pelmora::Stores *storesObject() { return &stores; }

    Q_INVOKABLE void takeOffIntoSpin() { w.takeOffIntoSpin(); }
    Q_INVOKABLE bool examRunning() const { return w.session.isRunning(); }

    examtest::TrainingWorld w;
    pelmora::Router router;
    pelmora::NamedObjectRegistry registry;
    pelmora::Stores stores;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        pelmora::registerQmlTypes();
        QJSEngine::setObjectOwnership(&m_world, QJSEngine::CppOwnership);
        qmlRegisterSingletonType<QObject>("Pelmora", 1, 0, "ScreenWorld",
                                          [this](QQmlEngine *, QJSEngine *) -> QObject * { return &m_world; });
    }
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/")); }

private:
    ScreenWorld m_world;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(training, Setup)

#include "tst_training_qml.moc"
