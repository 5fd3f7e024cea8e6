// Runs the start-up probe several times for the station and for a minimal window and prints the
// median start-to-first-frame time, the ratio between the two, and the resident memory.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

struct Sample {
    double ms;
    long rssKb;
};

static Sample runOnce(const QStringList &args, const QString &home)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home);
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.warning=false"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(PROBE), args);
    p.waitForFinished(60000);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    const QByteArray out = p.readAllStandardOutput();
    const long rss = out.startsWith("rss_kb ") ? out.mid(7).trimmed().toLong() : -1;
    return {ms, rss};
}

static Sample median(QList<Sample> samples)
{
    std::sort(samples.begin(), samples.end(), [](auto a, auto b) { return a.ms < b.ms; });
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
    std::printf("ratio station/minimal: %.2f (target <= 1.5, station < 1000 ms)\n", s.ms / m.ms);
    std::printf("resident memory at first frame: station %.1f MB, minimal %.1f MB (target < 150 MB)\n",
                s.rssKb / 1024.0, m.rssKb / 1024.0);
    return 0;
}
