// return_snap SCENE.qml OUT.png: renders an emergency-return scene (scenes/) offscreen in the world
// of ReturnQmlWorld.h and writes it as a PNG. For looking; not a test.
#include "ReturnQmlWorld.h"

#include "support/SceneSnap.h"

#include <QGuiApplication>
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
        std::fprintf(stderr, "usage: return_snap SCENE.qml OUT.png\n");
        return 2;
    }
    returntest::ReturnQmlWorld world;
    pelmora::registerQmlTypes();
    QJSEngine::setObjectOwnership(&world, QJSEngine::CppOwnership);
    qmlRegisterSingletonInstance("ReturnTest", 1, 0, "ReturnWorld", &world);
    return testsupport::snapScene(app, argv[1], argv[2], QSize(1280, 800), QColor(QStringLiteral("#081025")));
}
