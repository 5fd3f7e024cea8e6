// records_snap SCENE.qml OUT.png: renders a record screen scene (scenes/records_*.qml) offscreen in
// the world of RecordsQmlWorld.h and writes it as a PNG. For looking; not a test.
#include "RecordsQmlWorld.h"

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
        std::fprintf(stderr, "usage: records_snap SCENE.qml OUT.png\n");
        return 2;
    }
    recordstest::RecordsWorld world;
    pelmora::registerQmlTypes();
    QJSEngine::setObjectOwnership(&world, QJSEngine::CppOwnership);
    qmlRegisterSingletonInstance("RecordsTest", 1, 0, "RecordsWorld", &world);
    return testsupport::snapScene(app, argv[1], argv[2], QSize(1200, 800), QColor(QStringLiteral("#081025")));
}
