// Starts the station (or a minimal Qt Quick window) on the display it is given, lets it settle and
// prints how many frames it rendered and how much CPU the process used (all threads) over a measured
// window: "frames N cpu_ms M seconds S". The station talks to the service at --service; --sign-in
// has the demo school's teacher scan the QR code first, --link SN links that drone too. --simulate
// flies the drone simulated in the station on the practice field (sticks circling, as a pilot would),
// with the exam, the map and the pilot's view; the slowest frame is printed too.
#include "app/Router.h"
#include "app/UiBus.h"
#include "service/SessionStore.h"
#include "shell/AppRoot.h"
#include "shell/StartActions.h"
#include "shell/Stores.h"
#include "simflight/SimulatedFlight.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {
qint64 cpuMs()
{
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return qint64(cpu.tv_sec) * 1000 + cpu.tv_nsec / 1000000;
}
} // namespace

int main(int argc, char *argv[])
{
    QQuickWindow::setDefaultAlphaBuffer(true);
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{"minimal", "A minimal Qt Quick window instead of the station."},
                       {"service", "The service's base URL.", "url"},
                       {"sign-in", "Sign in by the demo school's QR scan first."},
                       {"link", "Link this drone once signed in.", "sn"},
                       {"simulate", "Fly the simulated drone on the practice field."},
                       {"settle", "Seconds to settle before measuring.", "s", "8"},
                       {"seconds", "Seconds measured.", "s", "10"}});
    parser.process(app);

    QTemporaryDir folders; // a fresh station: its own settings, session and tile cache
    QQmlApplicationEngine engine;
    std::unique_ptr<pelmora::AppRoot> root;
    QQuickWindow *window = nullptr;
    if (parser.isSet("minimal")) {
        engine.loadData("import QtQuick\nWindow { width: 1280; height: 900; visible: true; color: \"black\" }");
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    } else {
        const pelmora::AppFolders where = pelmora::AppFolders::under(folders.path());
        where.make();
        {
            QSettings settings(where.settingsFile(), QSettings::IniFormat);
            const QString base = parser.value("service");
            settings.setValue("service/baseUrl", base);
            settings.setValue("map/tileUrlTemplate", QString(base).replace(QStringLiteral("/api"), QString()) + "/maptile/{s}/");
            settings.setValue("voice/muted", true);
        }
        root = std::make_unique<pelmora::AppRoot>(where);
        QString error;
        if (!root->start(&error)) {
            std::fprintf(stderr, "idle-probe: %s\n", qPrintable(error));
            return 1;
        }
        window = qobject_cast<QQuickWindow *>(root->engine().rootObjects().value(0));
        if (parser.isSet("sign-in") || parser.isSet("link"))
            root->runStartOptions({parser.value("link"), {}});
        if (parser.isSet("sign-in") && !parser.isSet("link"))
            root->bus().publish(QStringLiteral("showQr"), QJSValue());
    }
    if (!window)
        return 1;
    // Simulated flight: the set-up the tab makes, then the training screen; armed, climbing, then
    // circling with a little yaw, the sticks set at the input's 5 ms poll.
    QTimer sticks;
    double phase = 0;
    if (root && parser.isSet("simulate")) {
        pelmora::SimulatedFlight &flight = *root->stores().simulatedFlight;
        const QJsonObject field = flight.practiceField(0, 0);
        flight.setProperty("setup", QVariantMap{{"exercise", 0}, {"licence", 0}, {"environment", 1}, {"attitude", false},
                                                {"field", field}, {"practice", true}});
        flight.start(field, false, 1);
        root->stores().router->navigate(QStringLiteral("/edu/simulated-flight/train"));
        flight.setSticks({0, 0, 0, -1});
        flight.arm();
        QObject::connect(&sticks, &QTimer::timeout, &app, [&flight, &phase] {
            phase += 0.005;
            const double climb = phase < 1 ? 0.6 : 0;
            flight.setSticks({0.4 * std::sin(phase), 0.4 * std::cos(phase), 0.2, climb});
        });
        sticks.start(5);
    }
    window->showNormal();
    window->resize(1280, 900);

    int frames = 0;
    QElapsedTimer sinceFrame;
    qint64 slowestMs = 0;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [&] {
            ++frames;
            if (sinceFrame.isValid())
                slowestMs = std::max(slowestMs, sinceFrame.elapsed());
            sinceFrame.start();
        },
        Qt::DirectConnection);
    const int settleMs = parser.value("settle").toInt() * 1000;
    const int measureMs = parser.value("seconds").toInt() * 1000;
    qint64 cpuAtStart = 0;
    QElapsedTimer wall;
    QTimer::singleShot(settleMs, &app, [&] {
        frames = 0;
        slowestMs = 0;
        sinceFrame.invalidate();
        cpuAtStart = cpuMs();
        wall.start();
        QTimer::singleShot(measureMs, &app, [&] {
            const bool signedIn = !root || root->session().isValid() || !parser.isSet("sign-in");
            const bool linked = !root || !parser.isSet("link") || root->droneLink().isConnected();
            std::printf("frames %d cpu_ms %lld seconds %.3f slowest_ms %lld%s\n", frames, cpuMs() - cpuAtStart,
                        wall.elapsed() / 1000.0, slowestMs, signedIn && linked ? "" : " (not signed in or not linked)");
            std::fflush(stdout);
            QCoreApplication::exit(signedIn && linked ? 0 : 2);
        });
    });
    return app.exec();
}
