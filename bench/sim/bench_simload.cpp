// Load of one pelmora-sim process: frames per second served and CPU per drone with 50 hovering drones,
// each watched by one station, against a baseline of one drone measured in the same run.
#include "support/SimProcess.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kDrones = 50;
constexpr int kMeasureMs = 5000;
constexpr double kFramesPerDronePerSecond = 37.5; // sum of the stream rates

// Waits in a nested event loop, so the sockets keep receiving and the frame counter keeps growing;
// a blocking sleep would stop both.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// CPU seconds used so far by a process (user + system).
double cpuSeconds(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    // A process whose stat file can't be opened counts as 0 seconds.
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // The process name sits in parentheses and may itself hold spaces, so the split starts two
    // characters after the last ')'. Index 0 is then the state, and 11 and 12 are the user and
    // system time in clock ticks.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// Sends one request and blocks in a local event loop until it finishes. A reply that isn't a JSON
// object comes back as an empty object, so the callers' value() chains end in empty strings.
QJsonObject http(QNetworkAccessManager &nam, const QUrl &base, const QByteArray &verb, const QString &path,
                 const QJsonObject &body = {})
{
    QUrl url = base;
    url.setPath(path);
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = nam.sendCustomRequest(req, verb, QJsonDocument(body).toJson());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // The deletion waits for an event loop to run again, so the reply can still be read below.
    reply->deleteLater();
    return QJsonDocument::fromJson(reply->readAll()).object();
}

struct Measure {
    double framesPerSecond;
    double cpuPercent; // of one core
};

// Takes the frame counter by reference because it changes during wait(). For example, 185 frames
// and 0.1 CPU seconds within 5 s give 37 frames/s and 2 %.
Measure measure(testsupport::SimProcess &sim, const quint64 &frames)
{
    const quint64 f0 = frames;
    const double c0 = cpuSeconds(sim.process().processId());
    wait(kMeasureMs);
    const double seconds = kMeasureMs / 1000.0;
    return {double(frames - f0) / seconds, 100 * (cpuSeconds(sim.process().processId()) - c0) / seconds};
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("PELMORA_SIM"))
        qputenv("PELMORA_SIM", PELMORA_SIM_PATH);
    QTemporaryDir dir;
    { // Seed the demo school, then add bench drones for the demo teacher.
        testsupport::SimProcess seed({}, dir.path());
        if (!seed.ok())
            return std::fprintf(stderr, "%s\n", qPrintable(seed.error())), 1;
    }
    {
        // The block ends the lives of the handle and the query before removeDatabase(), which
        // needs the connection to be out of use.
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(dir.path() + QStringLiteral("/school.sqlite"));
        if (!db.open())
            return 1;
        QSqlQuery q(db);
        // Gives ids 1001 to 1050 and serials BENCH0001 to BENCH0050; watch() builds the same
        // serials, so both formats must stay alike.
        for (int i = 1; i <= kDrones; ++i)
            q.exec(QStringLiteral("INSERT INTO drones (id, sn, name, model, teacher_id, is_online) VALUES (%1, 'BENCH%2', 'bench', 'bench', 1, 1)")
                       .arg(1000 + i).arg(i, 4, 10, QLatin1Char('0')));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));

    // Runs on the same folder as the seeding process, so it finds the rows added above.
    testsupport::SimProcess sim({}, dir.path());
    if (!sim.ok())
        return std::fprintf(stderr, "%s\n", qPrintable(sim.error())), 1;
    QNetworkAccessManager nam;
    // The login below sends this scene id, so it has to be fetched first.
    const QString scene = http(nam, sim.baseUrl(), "GET", "/api/user/wechat/mini/qrcode").value("data").toObject().value("sceneId").toString();
    const QString token = http(nam, sim.baseUrl(), "POST", "/api/user/user/token",
                               {{"phone", "13857120001"}, {"password", "pelmora2024"}, {"sceneId", scene}})
                              .value("data").toObject().value("token").toString();

    // Declared before the sockets so that it outlives them: their handlers hold a reference to it.
    quint64 frames = 0;
    std::vector<std::unique_ptr<QWebSocket>> stations;
    // Raises the number of watched drones to n and keeps the stations already open: after
    // watch(1), watch(50) adds only drones 2 to 50.
    auto watch = [&](int n) {
        for (int i = int(stations.size()) + 1; i <= n; ++i) {
            const QString sn = QStringLiteral("BENCH%1").arg(i, 4, 10, QLatin1Char('0'));
            http(nam, sim.baseUrl(), "PUT", "/sim/drones/" + sn + "/flight", {{"flight", "hover"}});
            auto ws = std::make_unique<QWebSocket>();
            // Counts every text message, whatever it holds.
            QObject::connect(ws.get(), &QWebSocket::textMessageReceived, [&frames] { ++frames; });
            QWebSocket *raw = ws.get();
            // The message can only go out once the connection is up. The handler captures the
            // plain pointer because the unique_ptr moves into the vector; with the socket as
            // context, the connection ends with it.
            QObject::connect(raw, &QWebSocket::connected, raw, [raw] { raw->sendTextMessage("{\"type\":90991122}"); });
            QUrl url = sim.baseUrl();
            url.setScheme("ws");
            url.setPath(url.path() + "/data/ws");
            url.setQuery("droneSn=" + sn + "&token=" + token);
            ws->open(url);
            stations.push_back(std::move(ws));
        }
        // Runs the event loop that lets the sockets connect, and keeps this settling time out of
        // the measured window.
        wait(1500); // connections open and drones take off
    };

    // The single drone has to be measured first, as stations are only ever added.
    watch(1);
    const Measure one = measure(sim, frames);
    watch(kDrones);
    const Measure many = measure(sim, frames);

    // With one drone the whole process's CPU counts as that drone's, fixed costs included; with 50
    // those costs are shared. For example, 2 % for one and 50 % for all give 1 % per drone, a
    // ratio of 0.5 and 100 drones per core.
    const double cpuPerDroneOne = one.cpuPercent;
    const double cpuPerDroneMany = many.cpuPercent / kDrones;
    std::printf("baseline, 1 drone:  %8.1f frames/s  %6.2f %% CPU\n", one.framesPerSecond, one.cpuPercent);
    std::printf("load, %d drones:    %8.1f frames/s  %6.2f %% CPU  (%.3f %% CPU per drone)\n", kDrones,
                many.framesPerSecond, many.cpuPercent, cpuPerDroneMany);
    // The nominal rate is 50 * 37.5 = 1875 frames/s, so a last figure near 1 means the process
    // keeps up.
    std::printf("frames/s ratio 50 vs 1 drone: %.2f (ideal %d); served vs nominal rate: %.3f\n",
                many.framesPerSecond / one.framesPerSecond, kDrones,
                many.framesPerSecond / (kDrones * kFramesPerDronePerSecond));
    // CPU time advances in whole ticks, so a light load can measure as 0; the guards then print 0
    // instead of dividing by it.
    std::printf("CPU per drone ratio 50 vs 1: %.2f; one core holds about %.0f drones\n",
                cpuPerDroneOne > 0 ? cpuPerDroneMany / cpuPerDroneOne : 0.0,
                cpuPerDroneMany > 0 ? 100.0 / cpuPerDroneMany : 0.0);
    return 0;
}
