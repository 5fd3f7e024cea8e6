/*
 * Starts the simulator, or runs a subcommand and exits with its code. The normal path parses
 * options, checks the TLS files, opens the data folder and school, and connects the REST side and
 * the drone link to one server. Listening comes after all of this, and the base URL is printed
 * once the port is open. Startup errors go to stderr with exit code 2 for wrong arguments and 1
 * for failures of files, state or network.
 */
#include "auth/Jwt.h"
#include "control/ControlRoutes.h"
#include "control/DemoScanner.h"
#include "control/ScanCommand.h"
#include "faults/RestFaults.h"
#include "link/DroneControlRoutes.h"
#include "link/DroneLinkRelay.h"
#include "link/FlightReplay.h"
#include "qr/SignIn.h"
#include "rest/RestApi.h"
#include "school/DemoSchool.h"
#include "record/FlightCommands.h"
#include "school/School.h"
#include "school/SimSettings.h"
#include "server/SimServer.h"
#include "server/TlsFiles.h"
#include "tiles/TileRoutes.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <csignal>
#include <memory>
#include <optional>
#include <cstdio>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The signal handler writes to end 1 and the event loop watches end 0.
int signalPipe[2];
// A signal handler may call just a small set of functions; write() is among them and Qt's are not.
// The byte's value is irrelevant, since its arrival alone wakes the notifier.
void onSignal(int) { [[maybe_unused]] auto n = ::write(signalPipe[1], "x", 1); }

// SIGINT and SIGTERM end the event loop so the server closes its sockets and database cleanly.
void installQuitOnSignals(QCoreApplication &app)
{
    // Without the pair no handler is installed, and the signals keep their default action of
    // ending the process at once.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    // Handlers go in last, so the pair and its notifier exist before a signal can reach them.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
}

// Subcommands given as the first argument: "scan", "record", "flights". Returns -1 for none.
int runSubcommand(int argc, char *argv[])
{
    // -1 tells main() to carry on as the server. No application object has been created by then,
    // which matters because main() creates its own and Qt allows one at a time.
    if (argc < 2)
        return -1;
    const QString command = QString::fromLocal8Bit(argv[1]);
    if (command != QLatin1String("scan") && command != QLatin1String("record") && command != QLatin1String("flights"))
        return -1;
    // "record" may seed a scratch school, whose route diagrams are painted with fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Dropping just the program name leaves the subcommand as the first argument, so
    // runFlightCommand can tell "record" from "flights".
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (command == QLatin1String("scan"))
        return sim::runScanCommand(args);
    return sim::runFlightCommand(args);
}

// "SN=FILE": the drone flies the recording in FILE. Returns an error text, empty on success.
QString startReplay(sim::DroneLinkRelay &relay, const QString &option)
{
    const qsizetype eq = option.indexOf(QLatin1Char('='));
    // Covers both a missing "=" (-1) and an empty serial (0).
    if (eq <= 0)
        return QStringLiteral("expected SN=FILE");
    // The split is at the first "=", so a path may contain more: "A=b=c.jsonl" gives serial A and
    // file "b=c.jsonl".
    QFile file(option.mid(eq + 1));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1").arg(file.fileName());
    QString error;
    auto frames = sim::parseFlightLines(file.readAll(), &error);
    if (!frames)
        return error;
    // The speed is left at its default of 1, so the recording plays at its own pace.
    return relay.setReplay(option.left(eq), std::move(*frames));
}
} // namespace

int main(int argc, char *argv[])
{
    // The data folder holds the token secret, passwords and uploads: only this user may read what is created.
    ::umask(077);
    // This runs after the umask is set, so files a subcommand creates get the same narrow
    // permissions.
    if (const int code = runSubcommand(argc, argv); code >= 0)
        return code;

    // Tiles and route diagrams are painted with fonts, which needs a GUI application but no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform while this object is constructed, so the variable has to be set
    // before. A value already in the environment is kept.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pelmora-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PELMORA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Training-service simulator for the Pelmora ground station: the service's REST interface and drone link\n"
        "on 127.0.0.1, with simulated drones, virtual pilots and fault modes. Prints its base URL when ready.\n"
        "\n"
        "Subcommands (given first):\n"
        "  pelmora-sim flights                      list the flights a simulated drone can fly\n"
        "  pelmora-sim record --flight NAME [--field ID] [--data DIR] --out FILE\n"
        "                                           record a flight as JSON lines (for pelmora-judge)\n"
        "  pelmora-sim scan BASE_URL SCENE_ID ACCOUNT\n"
        "                                           play a phone scanning a sign-in QR code"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0 picks a free one)."),
                      QStringLiteral("port"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("data"), QStringLiteral("Folder holding the simulator's state."),
                      QStringLiteral("dir")});
    parser.addOption({QStringLiteral("demo"), QStringLiteral("Run the demo school (scans QR codes by itself).")});
    parser.addOption({QStringLiteral("reset"), QStringLiteral("Seed the demo school again.")});
    parser.addOption({QStringLiteral("scan-delay"), QStringLiteral("With --demo: milliseconds before the demo teacher scans."),
                      QStringLiteral("ms"), QStringLiteral("3000")});
    parser.addOption({QStringLiteral("replay"), QStringLiteral("Drone SN flies the recorded flight FILE (repeatable)."),
                      QStringLiteral("SN=FILE")});
    parser.addOption({QStringLiteral("tls-cert"),
                      QStringLiteral("Serve HTTPS and WSS with the PEM certificate (and chain) in FILE; needs --tls-key."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("tls-key"), QStringLiteral("The PEM private key of --tls-cert."), QStringLiteral("FILE")});
    // process() ends the program itself for --help, --version and unknown options, so the code
    // below sees a valid command line.
    parser.process(app);

    // The notifier needs the application object, and installing it before the school opens means a
    // signal during startup is already caught; it takes effect once the event loop runs.
    installQuitOnSignals(app);

    const QString dataDir = parser.value(QStringLiteral("data"));
    if (dataDir.isEmpty()) {
        std::fprintf(stderr, "pelmora-sim: --data is required\n");
        return 2;
    }
    // TLS files are checked before any state is touched.
    const QString tlsCert = parser.value(QStringLiteral("tls-cert"));
    const QString tlsKey = parser.value(QStringLiteral("tls-key"));
    // True when exactly one of the two is given.
    if (tlsCert.isEmpty() != tlsKey.isEmpty()) {
        std::fprintf(stderr, "pelmora-sim: --tls-cert and --tls-key go together\n");
        return 2;
    }
    // Stays empty without the TLS options, and the server is then left without a TLS
    // configuration.
    std::optional<QSslConfiguration> tls;
    if (!tlsCert.isEmpty()) {
        QString tlsError;
        tls = sim::loadServerTls(tlsCert, tlsKey, &tlsError);
        if (!tls) {
            std::fprintf(stderr, "pelmora-sim: %s\n", qPrintable(tlsError));
            return 1;
        }
    }
    // An existing folder is narrowed too.
    if (!QDir().mkpath(dataDir) || !QFile::setPermissions(dataDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        std::fprintf(stderr, "pelmora-sim: cannot use %s\n", qPrintable(dataDir));
        return 1;
    }
    QString error;
    const sim::SimSettings settings = sim::SimSettings::load(dataDir, &error);
    sim::School school;
    // The error from loading the settings is tested first, so the school is not opened with
    // settings that failed to load.
    if (!error.isEmpty() || !school.open(dataDir, settings, parser.isSet(QStringLiteral("reset")), &error)) {
        std::fprintf(stderr, "pelmora-sim: %s\n", qPrintable(error));
        return 1;
    }
    // The school and the tokens are declared ahead of the drone link, which keeps references to
    // both. Locals are destroyed in reverse order, so they outlive it.
    const sim::TokenService tokens(settings.tokenSecret, settings.tokenLifetimeSeconds);

    sim::SimServer server;
    if (tls)
        server.setTls(*tls);
    sim::SignIn signIn(school, tokens);
    sim::RestApi rest(server, school, tokens, signIn);
    sim::addControlRoutes(server, signIn);
    sim::addTileRoutes(server, school);
    std::unique_ptr<sim::DemoScanner> demoScanner;
    // The scanner exists in demo mode alone; otherwise the pointer stays null. A delay that is not
    // a number reads as 0.
    if (parser.isSet(QStringLiteral("demo")))
        demoScanner = std::make_unique<sim::DemoScanner>(signIn, sim::demo::teacherPhone,
                                                         parser.value(QStringLiteral("scan-delay")).toInt());

    // Drone side: the drone link, simulated flight controllers, virtual pilots and fault modes are built here
    // with the server, the school and the token verifier.
    sim::DroneLinkRelay droneLink(school, tokens);
    // Connected before the server listens, so the first station to connect already has a receiver.
    QObject::connect(&server, &sim::SimServer::webSocketConnected, &droneLink, &sim::DroneLinkRelay::accept);
    sim::addDroneControlRoutes(server, droneLink);
    sim::RestFaults restFaults;
    sim::addRestFaultRoutes(server, restFaults);
    // The server is given an address, so restFaults has to live as long as requests are served; as
    // a local of main() it lasts through the event loop.
    server.setRestFaults(&restFaults);
    if (parser.isSet(QStringLiteral("demo"))) {
        // Something to watch in the demo: the first drone flies the exam over field 1, the second hovers.
        droneLink.setFlight(QStringLiteral("PLM24A0001"), QStringLiteral("exam"), 1);
        // No field is passed here, unlike the exam flight above, which is given field 1.
        droneLink.setFlight(QStringLiteral("PLM24A0002"), QStringLiteral("hover"), std::nullopt);
    }
    // Replays are applied after the demo flights, so one named for a demo drone is set last. The
    // first that fails stops the start before the port opens.
    for (const QString &replay : parser.values(QStringLiteral("replay"))) {
        if (const QString error = startReplay(droneLink, replay); !error.isEmpty()) {
            std::fprintf(stderr, "pelmora-sim: --replay %s: %s\n", qPrintable(replay), qPrintable(error));
            return 2;
        }
    }

    // The default port 0 lets the system choose a free one, so the real address is known after
    // this call.
    if (!server.listen(quint16(parser.value(QStringLiteral("port")).toUInt()))) {
        std::fprintf(stderr, "pelmora-sim: cannot listen on 127.0.0.1:%s\n",
                     qPrintable(parser.value(QStringLiteral("port"))));
        return 1;
    }
    std::printf("%s\n", qPrintable(server.baseUrl().toString()));
    // Output to a pipe is buffered and exec() blocks, so without the flush a program waiting for
    // the URL might not see it.
    std::fflush(stdout);
    // A caught signal makes this return 0, after which the locals above are destroyed in order.
    return app.exec();
}
