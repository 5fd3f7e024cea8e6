// planning_snap SCENE.qml OUT.png [student]: renders a route-planning scene offscreen in the
// world of PlanningQmlWorld.h and writes it as a PNG. For looking; not a test.
#include "PlanningQmlWorld.h"

#include "support/SceneSnap.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    if (argc < 3) {
        std::fprintf(stderr, "usage: planning_snap SCENE.qml OUT.png [student]\n");
        return 2;
    }
    planningtest::PlanningWorld world;
    pelmora::registerQmlTypes();
    QJSEngine::setObjectOwnership(&world, QJSEngine::CppOwnership);
    qmlRegisterSingletonInstance("PlanningTest", 1, 0, "PlanningWorld", &world);
    world.signIn(argc > 3 && qstrcmp(argv[3], "student") == 0);
    return testsupport::snapScene(app, argv[1], argv[2], QSize(1280, 800), QColor(QStringLiteral("#081025")));
}
