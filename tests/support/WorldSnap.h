#pragma once
// The main of a scene renderer over one C++ test world: "NAME SCENE.qml OUT.png [more]" shows the
// scene offscreen with the world offered to QML as the singleton uri.name and writes it as a PNG.
// For looking at screens; not a test. makeWorld(argc, argv) builds the world once the application
// exists and may read the further arguments.

#include "shell/Stores.h"
#include "support/SceneSnap.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

namespace testsupport {

struct WorldSnap {
    const char *uri;
    const char *name;
    QSize size{1280, 800};
    const char *moreUsage = ""; // the further arguments, for the usage line
};

template <class MakeWorld> int snapWorldMain(int argc, char *argv[], const WorldSnap &snap, MakeWorld makeWorld)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SCENE.qml OUT.png%s\n", argv[0], snap.moreUsage);
        return 2;
    }
    auto world = makeWorld(argc, argv);
    pelmora::registerQmlTypes();
    QJSEngine::setObjectOwnership(world.get(), QJSEngine::CppOwnership);
    qmlRegisterSingletonInstance(snap.uri, 1, 0, snap.name, world.get());
    return snapScene(app, argv[1], argv[2], snap.size, QColor(QStringLiteral("#081025")));
}

} // namespace testsupport
