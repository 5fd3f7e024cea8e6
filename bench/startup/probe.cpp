// Starts either the station's root screen or a minimal Qt Quick window offscreen, and prints the
// resident memory (kB), the monotonic clock and the CPU time the process has used (all threads)
// when the first frame has been rendered.
#include "shell/AppRoot.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <cstdio>
#include <ctime>

static long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setDefaultAlphaBuffer(true);
    QGuiApplication app(argc, argv);
    const bool minimal = app.arguments().contains(QStringLiteral("--minimal"));

    std::unique_ptr<pelmora::AppRoot> root;
    QTemporaryDir folders; // a fresh station: no settings, no session, no tiles
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    if (minimal) {
        engine.loadData("import QtQuick\nWindow { width: 1280; height: 900; visible: true; color: \"black\" }");
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    } else {
        root = std::make_unique<pelmora::AppRoot>(pelmora::AppFolders::under(folders.path()));
        QString error;
        if (!root->start(&error))
            return 1;
        window = qobject_cast<QQuickWindow *>(root->engine().rootObjects().value(0));
    }
    if (!window)
        return 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("rss_kb %ld\n", residentKb());
        // System-wide monotonic time of the first frame, for the launcher to subtract its start.
        std::printf("frame_ns %lld\n", qint64(now.tv_sec) * 1000000000 + now.tv_nsec);
        // CPU time does not grow while other processes hold the cores: steadier on a busy machine.
        timespec cpu{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        std::printf("cpu_ns %lld\n", qint64(cpu.tv_sec) * 1000000000 + cpu.tv_nsec);
        std::fflush(stdout);
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }, Qt::DirectConnection); // at the frame, before anything the station does in reply to it
    return app.exec();
}
