// Renders the station offscreen at a route and writes a PNG, for looking at screens without a display.
#include "app/Router.h"
#include "app/UiBus.h"
#include "shell/AppRoot.h"
#include "shell/StartActions.h"
#include "link/DroneLinkStore.h"
#include "service/SessionStore.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Must be set before QGuiApplication is constructed, which picks its platform plugin from it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Has to precede the creation of the first QQuickWindow to give it an alpha channel.
    QQuickWindow::setDefaultAlphaBuffer(true);
    QGuiApplication app(argc, argv);
    // QStandardPaths and QSettings derive per-user locations from these two names, so they are set
    // before AppRoot gets its folders.
    QGuiApplication::setApplicationName(QStringLiteral("Pelmora"));
    QGuiApplication::setOrganizationName(QStringLiteral("Pelmora"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the station offscreen at a route and writes a PNG."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("route"),
                      QStringLiteral("Route path to show. Given more than once, the routes are visited in order, "
                                     "each after the previous screen has settled, as a user clicks through them."),
                      QStringLiteral("path"), QStringLiteral("/")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("PNG file to write."), QStringLiteral("file"),
                      QStringLiteral("snap.png")});
    parser.addOption({QStringLiteral("size"), QStringLiteral("Window size WxH."), QStringLiteral("size"),
                      QStringLiteral("1280x900")});
    parser.addOption({QStringLiteral("settle"), QStringLiteral("Milliseconds to let the screen settle."),
                      QStringLiteral("ms"), QStringLiteral("2500")});
    parser.addOption({QStringLiteral("emit"), QStringLiteral("UI bus event to emit before the shot (name[=true|false])."),
                      QStringLiteral("event")});
    parser.addOption({QStringLiteral("link"),
                      QStringLiteral("Link the drone with this serial once a teacher is signed in (with the demo "
                                     "simulator, --emit showQr signs in by itself)."),
                      QStringLiteral("sn")});
    parser.addOption({QStringLiteral("follow"), QStringLiteral("Keep the map centred on the linked drone.")});
    parser.process(app);

    const QStringList size = parser.value(QStringLiteral("size")).split(QLatin1Char('x'));
    const QSize windowSize(size.value(0).toInt(), size.value(1).toInt());

    pelmora::AppRoot root(pelmora::AppFolders::user());
    QString error;
    if (!root.start(&error)) {
        std::fprintf(stderr, "snap: %s\n", qPrintable(error));
        return 1;
    }
    auto *window = qobject_cast<QQuickWindow *>(root.engine().rootObjects().first());
    window->showNormal();
    window->resize(windowSize.isValid() ? windowSize : QSize(1280, 900));
    QStringList routes = parser.values(QStringLiteral("route"));
    if (routes.isEmpty())
        routes << QStringLiteral("/");
    // Tries the routes on throwaway Routers first, so a mistyped later route ends the run with
    // exit code 1 before the real router has visited any of them.
    for (const QString &route : routes) {
        if (!pelmora::Router().navigate(route)) {
            std::fprintf(stderr, "snap: unknown route %s\n", qPrintable(route));
            return 1;
        }
    }
    // Takes the first route out of the list; the timers below visit what remains, and
    // routes.size() counts only those.
    root.router().navigate(routes.takeFirst());
    for (const QString &event : parser.values(QStringLiteral("emit"))) {
        const QString name = event.section(QLatin1Char('='), 0, 0);
        const QString value = event.section(QLatin1Char('='), 1);
        // showQr=true publishes true, another value after the sign publishes false, and a bare
        // showQr passes undefined. This runs before the event loop starts, so the events follow
        // the first route but precede the later ones.
        root.bus().publish(name, value.isEmpty() ? QJSValue() : QJSValue(value == QLatin1String("true")));
    }

    const QString sn = parser.value(QStringLiteral("link"));
    // Runs on each teacher change, so the guards keep it from connecting without a teacher token,
    // or again while a link is up or being made.
    const auto linkWhenSignedIn = [&] {
        if (!sn.isEmpty() && !root.session().teacherToken().isEmpty() && !root.droneLink().isConnected()
            && !root.droneLink().isConnecting())
            root.droneLink().connect(sn);
    };
    QObject::connect(&root.session(), &pelmora::SessionStore::teacherChanged, &app, linkWhenSignedIn);
    // Covers a teacher already signed in by now, for whom no change signal may follow.
    linkWhenSignedIn();
    if (parser.isSet(QStringLiteral("follow"))) {
        QObject::connect(&root.droneLink(), &pelmora::DroneLinkStore::positionChanged, &app, [&] {
            const pelmora::Position p = root.droneLink().position();
            // Looked up anew at each position, so a map that appears only with a later route is
            // found too. The point is x = longitude, y = latitude.
            if (auto *map = window->findChild<QObject *>(QStringLiteral("map")); map && p.hasLng())
                map->setProperty("center", QPointF(p.lng, p.lat));
        });
    }

    // The other routes one after the other, each once the previous screen has settled; the shot
    // is taken when the last one has.
    const int settleMs = parser.value(QStringLiteral("settle")).toInt();
    // With three routes given, two are left: they open after 1 and 2 times SettleMs, and the shot
    // follows settleMs after the second. The --settle value stretches only that last wait.
    const int routesMs = int(routes.size()) * pelmora::StartActions::SettleMs;
    for (qsizetype i = 0; i < routes.size(); ++i)
        QTimer::singleShot(int(i + 1) * pelmora::StartActions::SettleMs, &app,
                           [&root, route = routes[i]] { root.router().navigate(route); });

    const QString out = parser.value(QStringLiteral("out"));
    QTimer::singleShot(routesMs + settleMs, &app, [&] {
        const QImage image = window->grabWindow();
        // save() picks the format from the suffix of the file name, so an unknown suffix fails
        // here just like an unwritable path.
        if (image.isNull() || !image.save(out)) {
            std::fprintf(stderr, "snap: could not write %s\n", qPrintable(out));
            // exit() only stops the event loop, and app.exec() then hands this code to main; the
            // return keeps the success lines from running.
            QCoreApplication::exit(1);
            return;
        }
        std::printf("%s %dx%d\n", qPrintable(out), image.width(), image.height());
        QCoreApplication::exit(0);
    });
    return app.exec();
}
