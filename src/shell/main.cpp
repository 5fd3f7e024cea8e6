#include "app/root/AppRoot.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickWindow>
#include <cstdio>

int main(int argc, char *argv[])
{
    QQuickWindow::setDefaultAlphaBuffer(true);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Pelmora"));
    QGuiApplication::setOrganizationName(QStringLiteral("Pelmora"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("com.Pelmora.app"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    pelmora::AppRoot root;
    QString error;
    if (!root.start(&error)) {
        std::fprintf(stderr, "pelmora: fatal start-up error: %s\n", qPrintable(error));
        return 1;
    }
    return app.exec();
}
