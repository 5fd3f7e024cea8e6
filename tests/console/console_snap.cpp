// console_snap SCENE.qml OUT.png [WIDTH HEIGHT]: renders a QML scene of the console offscreen
// (after it settles) and writes it as a PNG. For looking at the components; not a test.
#include "TestWorld.h"

#include "support/SceneSnap.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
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
        std::fprintf(stderr, "usage: console_snap SCENE.qml OUT.png [WIDTH HEIGHT]\n");
        return 2;
    }
    pelmora::test::TestWorld world;
    world.registerWithQml();

    const QSize size(argc > 4 ? atoi(argv[3]) : 1280, argc > 4 ? atoi(argv[4]) : 900);
    return testsupport::snapScene(app, argv[1], argv[2], size, QColor(QStringLiteral("#3a4a5a")));
}
