// console_snap SCENE.qml OUT.png [WIDTH HEIGHT]: renders a QML scene of the console offscreen
// (after it settles) and writes it as a PNG. For looking at the components; not a test.
#include "TestWorld.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickStyle>
#include <QTimer>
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

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/")); // the module's qmldir
    view.setColor(QColor(QStringLiteral("#3a4a5a")));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(argc > 4 ? atoi(argv[3]) : 1280, argc > 4 ? atoi(argv[4]) : 900);
    view.setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    if (view.status() != QQuickView::Ready)
        return 1;
    view.show();
    const QString out = QString::fromLocal8Bit(argv[2]);
    QTimer::singleShot(1500, &app, [&] {
        const bool ok = view.grabWindow().save(out);
        std::printf("%s %s\n", ok ? "wrote" : "failed", qPrintable(out));
        app.exit(ok ? 0 : 1);
    });
    return app.exec();
}
