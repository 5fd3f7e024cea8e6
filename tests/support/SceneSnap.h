#pragma once

#include <QColor>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QSize>
#include <QTimer>
#include <QUrl>
#include <cstdio>

namespace testsupport {

// Shows a QML scene offscreen over background, lets it settle for 1.5 s and writes it as a PNG.
// For the scene renderers that are there to look at screens; not for tests. Returns the exit code.
inline int snapScene(QGuiApplication &app, const char *scene, const char *out, QSize size, const QColor &background)
{
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/")); // the module's qmldir
    view.setColor(background);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(size);
    view.setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(scene)));
    if (view.status() != QQuickView::Ready)
        return 1;
    view.show();
    const QString path = QString::fromLocal8Bit(out);
    QTimer::singleShot(1500, &app, [&] {
        const bool ok = view.grabWindow().save(path);
        std::printf("%s %s\n", ok ? "wrote" : "failed", qPrintable(path));
        app.exit(ok ? 0 : 1);
    });
    return app.exec();
}

} // namespace testsupport
