// route_snap SCENE.qml OUT.png: renders a route drawing scene offscreen over generated tiles in the
// world of RouteQmlWorld.h and writes it as a PNG. For looking; not a test.
#include "RouteQmlWorld.h"
#include "TileStub.h"
#include "shell/Stores.h"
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
        std::fprintf(stderr, "usage: route_snap SCENE.qml OUT.png\n");
        return 2;
    }
    testsupport::TileStub tiles;
    RouteWorld world(tiles.urlTemplate());
    pelmora::registerQmlTypes();
    QJSEngine::setObjectOwnership(&world, QJSEngine::CppOwnership);
    qmlRegisterSingletonInstance("RouteTest", 1, 0, "RouteWorld", &world);
    return testsupport::snapScene(app, argv[1], argv[2], QSize(1280, 800), QColor(QStringLiteral("#081025")));
}
