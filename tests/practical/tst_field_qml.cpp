// Qt Quick tests of the field screens and the field drawing, in the world of FieldQmlWorld.h.
#include "FieldQmlWorld.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        pelmora::registerQmlTypes();
        QJSEngine::setObjectOwnership(&m_world, QJSEngine::CppOwnership);
        // Every engine (one per test file) gets the same world.
        qmlRegisterSingletonType<fieldtest::FieldWorld>("FieldTest", 1, 0, "FieldWorld",
                                                        [this](QQmlEngine *, QJSEngine *) -> QObject * { return &m_world; });
    }
    // The module's qmldir lives in the resources.
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/")); }

private:
    fieldtest::FieldWorld m_world;
};

QUICK_TEST_MAIN_WITH_SETUP(field, Setup)

#include "tst_field_qml.moc"
