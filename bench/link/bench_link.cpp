// Feeds the mixed frame stream of a flying drone through link session -> decoder -> telemetry
// state -> observers, and compares its cost per frame with parsing the same frames with
// QJsonDocument alone, in the same run. Also reports resident memory after 1e4 and 1e6 frames.
//
// bench_link [frames]   (default 1000000)

#include "app/QtClock.h"
#include "link/DroneLinkStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <cmath>
#include <cstdio>

using namespace pelmora;

namespace {

// Stands in for the network end of the link and is driven by hand: open() stops at Connecting
// until accept() reports the connection, and deliver() passes a text to whatever is connected to
// textReceived. Neither needs the event loop, so with direct connections a frame is fully handled
// before deliver() returns, which is what lets main() time it.
class BenchSocket final : public LinkSocket {
public:
    void open(const QUrl &) override { m_status = Status::Connecting; }
    void close(int) override { m_status = Status::Closed; }
    // The text is dropped, so nothing sent over this socket is ever answered; the result only
    // tells whether the link was open.
    bool sendText(const QString &) override { return m_status == Status::Open; }
    Status status() const override { return m_status; }
    void accept()
    {
        // The status changes before the signal, so a slot that sends from opened() already finds
        // the socket Open.
        m_status = Status::Open;
        emit opened();
    }
    void deliver(const QString &text) { emit textReceived(text); }

private:
    Status m_status = Status::Closed;
};

// Wraps data in the envelope shared by all frames except "ping", as compact JSON, so that the
// baseline parser is not charged for whitespace.
QString frame(int msgId, const QJsonObject &data)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"msgType", 1}, {"msgId", msgId}, {"data", data}})
                                 .toJson(QJsonDocument::Compact));
}

// One simulated minute-ish of a drone flying circles, at the usual relay rates per second:
// ATTITUDE 20, GLOBAL_POSITION_INT 10, SERVO_OUTPUT_RAW 10, RC_CHANNELS 5, VFR_HUD 4, GPS2_RAW 2,
// SYS_STATUS 2, HEARTBEAT 1, SYSTEM_TIME 1, HOME_POSITION 1, a PARAM_VALUE every 5 s, "ping" answers.
QStringList flightStream(int seconds)
{
    // Each rate comes from a divisor of the 20 Hz tick: i % 4 gives 5 a second, i % 100 one every
    // 5 s. For 120 s that is 2400 ticks and 6784 frames, 40 of them "ping". Changing a divisor
    // changes the mix, and with it the measured cost per frame.
    QStringList out;
    const int ticks = seconds * 20; // 50 ms ticks
    for (int i = 0; i < ticks; ++i) {
        const double t = i * 0.05;
        const qint64 boot = qint64(t * 1000) + 120000;
        const double lng = 118.84654 + 0.0003 * std::cos(t / 10), lat = 32.07668 + 0.0003 * std::sin(t / 10);
        // remainder() wraps the yaw into -pi..pi: at t = 20 s, 2 + pi/2 = 3.571 becomes -2.712.
        out << frame(30, {{"TimeBootMs", boot}, {"Roll", 0.05 * std::sin(t)}, {"Pitch", -0.04 * std::cos(t)},
                          {"Yaw", std::remainder(t / 10 + M_PI / 2, 2 * M_PI)}, {"Rollspeed", 0.01},
                          {"Pitchspeed", 0.0}, {"Yawspeed", 0.1}});
        if (i % 2 == 0) {
            out << frame(33, {{"TimeBootMs", boot}, {"Lat", qRound64(lat * 1e7)}, {"Lon", qRound64(lng * 1e7)},
                              {"Alt", 52000 + i % 300}, {"RelativeAlt", 12000 + i % 300}, {"Vx", qRound64(300 * std::cos(t))},
                              {"Vy", qRound64(300 * std::sin(t))}, {"Vz", -5}, {"Hdg", 9000}});
            QJsonObject servo{{"TimeUsec", boot * 1000}, {"Port", 0}};
            // The first eight outputs change at every frame, within 1500..1596; the other eight
            // stay 0.
            for (int n = 1; n <= 16; ++n)
                servo.insert(QStringLiteral("Servo%1Raw").arg(n), n <= 8 ? 1500 + (i + n) % 97 : 0);
            out << frame(36, servo);
        }
        if (i % 4 == 0) {
            QJsonObject rc{{"TimeBootMs", boot}, {"Chancount", 16}, {"Rssi", 220}};
            // Channels 1 to 16 move within 1100..1899, each offset by 37 from the one before; 17
            // and 18 lie beyond Chancount and stay at 65535.
            for (int n = 1; n <= 18; ++n)
                rc.insert(QStringLiteral("Chan%1Raw").arg(n), n <= 16 ? 1100 + (i + n * 37) % 800 : 65535);
            out << frame(65, rc);
        }
        if (i % 5 == 0)
            out << frame(74, {{"Airspeed", 3.0}, {"Groundspeed", 3.0}, {"Heading", 90}, {"Throttle", 40 + i % 20},
                              {"Alt", 52.0}, {"Climb", 0.05}});
        if (i % 10 == 0) {
            out << frame(124, {{"TimeUsec", boot * 1000}, {"FixType", "GPS_FIX_TYPE_RTK_FIXED"}, {"Lat", qRound64(lat * 1e7)},
                               {"Lon", qRound64(lng * 1e7)}, {"Alt", 52000}, {"Eph", 70}, {"Epv", 110}, {"Vel", 300},
                               {"Cog", 9000}, {"SatellitesVisible", 20 + i % 5}, {"DgpsNumch", 0}, {"DgpsAge", 0}});
            // The integer division lowers the voltage by one every 5 s, from 2480 to 2457 by the
            // end of a 120 s stream.
            out << frame(1, {{"OnboardControlSensorsPresent", 4194303}, {"Load", 320}, {"VoltageBattery", 2480 - i / 100},
                             {"CurrentBattery", 1500 + i % 50}, {"BatteryRemaining", 80}, {"DropRateComm", 0},
                             {"ErrorsComm", 0}, {"ErrorsCount1", 0}, {"ErrorsCount2", 0}, {"ErrorsCount3", 0},
                             {"ErrorsCount4", 0}});
        }
        if (i % 20 == 0) {
            out << frame(0, {{"Type", "MAV_TYPE_QUADROTOR"}, {"Autopilot", "MAV_AUTOPILOT_GENERIC"}, {"BaseMode", 217},
                             {"CustomMode", 4}, {"SystemStatus", "MAV_STATE_ACTIVE"}, {"MavlinkVersion", 3}});
            // Milliseconds are summed first and then scaled to microseconds; the result, about
            // 1.77e15, is below 2^53, so a reader that uses doubles still gets it exactly.
            out << frame(2, {{"TimeUnixUsec", (1765800000000 + boot) * 1000}, {"TimeBootMs", boot}});
            out << frame(242, {{"Latitude", 1188465400}, {"Longitude", 320766800 + i % 2}, {"Altitude", 40000},
                               {"X", 0.0}, {"Y", 0.0}, {"Z", 0.0}});
        }
        if (i % 60 == 0)
            out << QStringLiteral("ping");
        if (i % 100 == 0)
            out << frame(22, {{"ParamId", QStringLiteral("PARAM_%1").arg(i / 100 % 40)}, {"ParamValue", 0.1 * (i % 13)},
                              {"ParamType", "MAV_PARAM_TYPE_REAL32"}, {"ParamCount", 400}, {"ParamIndex", i % 400}});
    }
    return out;
}

// Resident set size in kB from Linux's /proc, or -1 if the file cannot be opened or has no VmRSS
// line. If both readings in main() fail, the growth printed is 0.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Keeps the link's info messages out of the timed loops.
    QLoggingCategory::setFilterRules(QStringLiteral("pelmora.link.info=false"));
    // The total includes the 10000 warm-up frames: the default leaves 990000 to measure.
    const qint64 total = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const QStringList stream = flightStream(120);
    // Converted ahead of time, so the baseline times parsing only and not the conversion to UTF-8.
    QList<QByteArray> utf8;
    for (const QString &f : stream)
        utf8 << f.toUtf8();
    qint64 bytes = 0;
    for (const QByteArray &b : utf8)
        bytes += b.size();
    std::printf("stream: %lld distinct frames, mean %.0f bytes\n", qlonglong(stream.size()), double(bytes) / stream.size());

    QtClock clock;
    BenchSocket *socket = nullptr;
    // The store owns the socket it gets from this factory; the raw pointer is only borrowed, to
    // drive it. It is null until the factory runs and is valid only while the store keeps that
    // socket.
    DroneLinkStore store(clock, [&socket] {
        auto s = std::make_unique<BenchSocket>();
        socket = s.get();
        return std::unique_ptr<LinkSocket>(std::move(s));
    });
    // Observers read what they are told changed, as the dashboard and the map do.
    // Values not known yet (no home: NaN) stay out of the sum.
    double sink = 0;
    // The sum is printed at the end, so the compiler cannot drop the observers' reads as unused.
    const auto add = [&sink](double v) {
        if (std::isfinite(v))
            sink += v;
    };
    // These connections have no context object, so each lambda runs directly inside the emitting
    // call and its cost counts towards the frame that caused it.
    QObject::connect(&store, &DroneLinkStore::positionChanged, [&] { add(store.position().lng); add(store.position().homeDist); });
    QObject::connect(&store, &DroneLinkStore::attitudeChanged, [&] { add(store.attitude().yaw); });
    QObject::connect(&store, &DroneLinkStore::homeAngleChanged, [&] { add(store.homeAngle()); });
    QObject::connect(&store, &DroneLinkStore::batteryChanged, [&] { add(store.battery().voltage); });
    QObject::connect(&store, &DroneLinkStore::gpsChanged, [&] { add(store.gps().satellite); });
    QObject::connect(&store, &DroneLinkStore::motorsChanged, [&] { add(store.motors().value(u"Servo1Raw").toDouble()); });
    QObject::connect(&store, &DroneLinkStore::rcChannelsChanged, [&] { add(store.rcChannels().value(u"Chan1Raw").toDouble()); });
    QObject::connect(&store, &DroneLinkStore::extraChanged, [&] { add(store.extra().throttle); });
    QObject::connect(&store, &DroneLinkStore::timeChanged, [&] { add(store.time().boot); });
    QObject::connect(&store, &DroneLinkStore::paramsChanged, [&] { add(store.params().size()); });
    // The factory must have run by the time this returns, since the next line uses the socket it
    // set.
    store.connect(QStringLiteral("PLM24A0001"));
    socket->accept();

    // Baseline: parsing the same frames with QJsonDocument, nothing else.
    auto baseline = [&](qint64 n) {
        QElapsedTimer timer;
        timer.start();
        qint64 objects = 0;
        // "ping" is not JSON, so it yields a null document and adds nothing to the count, but its
        // failed parse is still timed, as the pipeline is timed on it too.
        for (qint64 i = 0; i < n; ++i)
            objects += QJsonDocument::fromJson(utf8[i % utf8.size()]).isObject();
        sink += double(objects);
        return timer.nsecsElapsed();
    };
    // Starts at frame from, so the measured run carries on where the warm-up stopped: frame 10000
    // is stream entry 3216. At each wrap the boot times jump back by about two minutes.
    auto pipeline = [&](qint64 from, qint64 n) {
        QElapsedTimer timer;
        timer.start();
        for (qint64 i = from; i < from + n; ++i)
            socket->deliver(stream[i % stream.size()]);
        return timer.nsecsElapsed();
    };

    const qint64 warm = 10000;
    // Both paths run once before the first memory reading, so first-time allocations count neither
    // as growth nor in the measured times.
    pipeline(0, warm);
    baseline(warm);
    const long rssWarm = residentKb();
    const qint64 measured = total - warm;
    const qint64 pipeNs = pipeline(warm, measured);
    // Read before the long baseline run, so the growth belongs to the pipeline alone.
    const long rssEnd = residentKb();
    const qint64 baseNs = baseline(measured);

    // Both runs cover the same number of frames, so the ratio compares like with like. At 20000 ns
    // per frame the output would be 50000 frames/s and 20 us.
    const double pipePerFrame = double(pipeNs) / measured;
    const double basePerFrame = double(baseNs) / measured;
    std::printf("pipeline: %.0f frames/s on one core, %.2f us per frame\n", 1e9 / pipePerFrame, pipePerFrame / 1000);
    std::printf("baseline (QJsonDocument::fromJson only): %.2f us per frame\n", basePerFrame / 1000);
    std::printf("ratio pipeline / baseline: %.2f (target <= 2.0)\n", pipePerFrame / basePerFrame);
    std::printf("resident memory: %ld kB after %lld frames, %ld kB after %lld frames (%+ld kB)\n", rssWarm,
                qlonglong(warm), rssEnd, qlonglong(total), rssEnd - rssWarm);
    std::printf("bad frames: %d, checksum %g\n", store.badFrames(), sink);
    return 0;
}
