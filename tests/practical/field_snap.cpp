// field_snap SCENE.qml OUT.png [student]: renders a field screen scene offscreen in the world of
// FieldQmlWorld.h (a teacher, or a student) and writes it as a PNG. For looking; not a test.
#include "FieldQmlWorld.h"

#include <QGuiApplication>
#include <QQmlEngine>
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
        std::fprintf(stderr, "usage: field_snap SCENE.qml OUT.png [student]\n");
        return 2;
    }
    fieldtest::FieldWorld world;
    pelmora::registerQmlTypes();
    QJSEngine::setObjectOwnership(&world, QJSEngine::CppOwnership);
    qmlRegisterSingletonInstance("FieldTest", 1, 0, "FieldWorld", &world);
    world.signIn(argc > 3 && qstrcmp(argv[3], "student") == 0);

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    view.setColor(QColor(QStringLiteral("#081025")));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(400, 860);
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
