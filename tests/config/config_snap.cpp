// config_snap SCENE.qml OUT.png [WIDTHxHEIGHT]: renders a settings page scene offscreen in the
// world of ConfigWorld.h and writes it as a PNG. For looking; not a test.
#include "ConfigWorld.h"

#include "support/SceneSnap.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    if (argc < 3) {
        std::fprintf(stderr, "usage: config_snap SCENE.qml OUT.png [WIDTHxHEIGHT]\n");
        return 2;
    }
    QSize size(940, 1100);
    if (argc > 3) {
        const QStringList wh = QString::fromLocal8Bit(argv[3]).split('x');
        if (wh.size() == 2)
            size = QSize(wh[0].toInt(), wh[1].toInt());
    }
    configtest::ConfigWorld world;
    pelmora::registerQmlTypes();
    QJSEngine::setObjectOwnership(&world, QJSEngine::CppOwnership);
    qmlRegisterSingletonInstance("ConfigTest", 1, 0, "ConfigWorld", &world);
    return testsupport::snapScene(app, argv[1], argv[2], size, QColor(QStringLiteral("#081025")));
}
