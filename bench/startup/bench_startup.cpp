// Runs the start-up probe several times for the station and for a minimal window and prints the
// median start-to-first-frame time (process launch to the probe's first swapped frame, on the
// system-wide monotonic clock), the ratio between the two, the resident memory, and the whole run.
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

struct Sample {
    double ms;      // process start to the first frame
    double totalMs; // process start to its end (the first frame, what follows it, and the exit)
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
    return {ok ? double(frame - started) / 1e6 : totalMs, totalMs, rss > 0 ? rss : -1};
}

static Sample median(QList<Sample> samples)
{
    std::sort(samples.begin(), samples.end(), [](auto a, auto b) { return a.ms < b.ms; });
    return samples[samples.size() / 2];
}

static Sample medianTotal(QList<Sample> samples)
{
    std::sort(samples.begin(), samples.end(), [](auto a, auto b) { return a.totalMs < b.totalMs; });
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
    const Sample st = medianTotal(station), mt = medianTotal(minimal);
    std::printf("whole run to exit after the first frame: station %.0f ms, minimal window %.0f ms, ratio %.2f\n",
                st.totalMs, mt.totalMs, st.totalMs / mt.totalMs);
    std::printf("resident memory at first frame: station %.1f MB, minimal %.1f MB (target < 150 MB)\n",
                s.rssKb / 1024.0, m.rssKb / 1024.0);
    return 0;
}
