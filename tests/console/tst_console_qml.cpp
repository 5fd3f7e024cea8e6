/*
 * Runs the console's Qt Quick tests on one shared TestWorld, registered with QML before the first
 * engine is created; every new engine then gets the resource import path.
 */
#include "TestWorld.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() { qInfo("registering"); m_world.registerWithQml(); }
    // The module's qmldir lives in the resources.
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/")); }

private:
    pelmora::test::TestWorld m_world;
};

QUICK_TEST_MAIN_WITH_SETUP(console, Setup)

#include "tst_console_qml.moc"
