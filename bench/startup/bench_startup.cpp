// Runs the start-up probe several times for the station and for a minimal window and prints the
// median start-to-first-frame time (process launch to the probe's first swapped frame, on the
// system-wide monotonic clock), the ratio between the two, the CPU time used until that frame (which
// other processes on the machine do not inflate), the resident memory, and the whole run.
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

struct Sample {
    double ms;      // process start to the first frame
    double totalMs; // process start to its end (the first frame, what follows it, and the exit)
    double cpuMs;   // CPU time of all the process's threads until the first frame
    long rssKb;
};

static qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

static QByteArray valueOf(const QByteArray &out, const QByteArray &key)
{
    for (const QByteArray &line : out.split('\n'))
        if (line.startsWith(key + ' '))
            return line.mid(key.size() + 1).trimmed();
    return {};
}

static Sample runOnce(const QStringList &args, const QString &home)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home);
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.warning=false"));
    p.setProcessEnvironment(env);
    const qint64 started = monotonicNs();
    p.start(QStringLiteral(PROBE), args);
    p.waitForFinished(60000);
    const double totalMs = double(monotonicNs() - started) / 1e6;
    const QByteArray out = p.readAllStandardOutput();
    bool ok = false;
    const qint64 frame = valueOf(out, "frame_ns").toLongLong(&ok);
    const long rss = valueOf(out, "rss_kb").toLong();
    const double cpuMs = valueOf(out, "cpu_ns").toLongLong() / 1e6;
    return {ok ? double(frame - started) / 1e6 : totalMs, totalMs, cpuMs, rss > 0 ? rss : -1};
}

// The sample with the median of one of its figures.
static Sample median(QList<Sample> samples, double Sample::*figure = &Sample::ms)
{
    std::sort(samples.begin(), samples.end(), [figure](auto a, auto b) { return a.*figure < b.*figure; });
    return samples[samples.size() / 2];
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    const int runs = 7;
    QList<Sample> station, minimal;
    for (int i = 0; i < runs; ++i) { // interleaved so both see the same machine load
        minimal << runOnce({QStringLiteral("--minimal")}, home.path());
        station << runOnce({}, home.path());
    }
    const Sample s = median(station), m = median(minimal);
    std::printf("start-up to first frame (median of %d): station %.0f ms, minimal window %.0f ms\n", runs, s.ms, m.ms);
    std::printf("ratio station/minimal: %.2f (target <= 2.0 (stretch 1.5), station < 1000 ms)\n", s.ms / m.ms);
    const Sample sc = median(station, &Sample::cpuMs), mc = median(minimal, &Sample::cpuMs);
    std::printf("CPU time to first frame: station %.0f ms, minimal window %.0f ms, ratio %.2f\n", sc.cpuMs, mc.cpuMs,
                sc.cpuMs / mc.cpuMs);
    const Sample st = median(station, &Sample::totalMs), mt = median(minimal, &Sample::totalMs);
    std::printf("whole run to exit after the first frame: station %.0f ms, minimal window %.0f ms, ratio %.2f\n",
                st.totalMs, mt.totalMs, st.totalMs / mt.totalMs);
    std::printf("resident memory at first frame: station %.1f MB, minimal %.1f MB (target < 150 MB)\n",
                s.rssKb / 1024.0, m.rssKb / 1024.0);
    return 0;
}
