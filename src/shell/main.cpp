#include "shell/AppRoot.h"

#include <QFontDatabase>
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
    // The display font, with the system's CJK font for characters it lacks.
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/gkai00mp.ttf"));
    QGuiApplication::setFont(QFont(QStringList{QStringLiteral("AR PL KaitiM GB"), QStringLiteral("WenQuanYi Micro Hei")}));

    pelmora::AppRoot root(pelmora::AppFolders::user());
    QString error;
    if (!root.start(&error)) {
        std::fprintf(stderr, "pelmora: fatal start-up error: %s\n", qPrintable(error));
        return 1;
    }
    return app.exec();
}
