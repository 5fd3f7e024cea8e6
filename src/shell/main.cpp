/*
 * Runs the station from the command line to the event loop. Help and version requests take a short
 * path on a QCoreApplication; otherwise the arguments are checked before AppRoot is built, the
 * interface is started, and the start options are handed over just before exec(). The exit code is
 * 2 for a stray argument and 1 when the interface cannot start.
 */
#include "shell/AppRoot.h"
#include "shell/StartActions.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQuickWindow>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Pelmora ground-control station for drone-pilot training.\n"
                                                    "Service address and other settings: the settings file "
                                                    "~/.config/Pelmora/Pelmora.ini (see man pelmora)."));
    parser.addHelpOption();
    parser.addVersionOption();
    pelmora::StartOptions::addTo(parser);
}

// --help and --version print and exit without a window, so they also work where there is no display.
bool onlyPrints(int argc, char *argv[])
{
    // Compares whole arguments only. Any other spelling goes on to the graphical path, where the
    // parser handles it.
    for (int i = 1; i < argc; ++i)
        for (const char *flag : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], flag) == 0)
                return true;
    return false;
}

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Pelmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PELMORA_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral("Pelmora"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("com.Pelmora.app"));
}

} // namespace

int main(int argc, char *argv[])
{
    if (onlyPrints(argc, argv)) {
        QCoreApplication cli(argc, argv);
        nameApplication();
        QCommandLineParser parser;
        describe(parser);
        parser.process(cli); // prints and exits
        return 0;
    }

    // Applies only to windows created afterwards, so it has to come before AppRoot loads the
    // interface.
    QQuickWindow::setDefaultAlphaBuffer(true);
    QGuiApplication app(argc, argv);
    // Qt derives its default settings and data locations from these names, so they are set before
    // AppRoot is built.
    nameApplication();
    // The installed desktop entry, so the desktop groups the window under it.
    QGuiApplication::setDesktopFileName(QStringLiteral("pelmora"));
    QCommandLineParser parser;
    describe(parser);
    parser.process(app);
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "pelmora: unexpected argument %s (see pelmora --help)\n",
                     qPrintable(parser.positionalArguments().first()));
        return 2;
    }

    // Declared after app, so it is destroyed first, while the QGuiApplication its window depends
    // on still exists.
    pelmora::AppRoot root(pelmora::AppFolders::user());
    QString error;
    if (!root.start(&error)) {
        std::fprintf(stderr, "pelmora: fatal start-up error: %s\n", qPrintable(error));
        return 1;
    }
    root.runStartOptions(pelmora::StartOptions::from(parser));
    return app.exec();
}
