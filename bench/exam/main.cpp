// Exam benchmark: the cost the exam monitors and chart add to the telemetry pipeline per frame, and
// the time pelmora-judge's pipeline takes for a 10-minute flight at 10 Hz. Ratios are against the
// bare telemetry pipeline (decoder + telemetry state) measured in the same run.
#include "ExamWorld.h"
#include "practical/FlightJudge.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace examtest;

namespace {

constexpr qint64 kFlightMs = 10 * 60 * 1000;
constexpr int kRounds = 5;

// CPU time of this thread: other processes on the machine disturb it less than wall time.
qint64 cpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Exams flown one after another until ten minutes have passed: 10 positions and 10 attitudes a second.
QList<RecordedFrame> tenMinuteFlight(JudgeField *field)
{
    ExamWorld w;
    while (w.clock.now() < kFlightMs) {
        w.takeOffIntoSpin();
        w.spin();
        w.figureEight();
        w.hold(0, -10, 0, 0, 2000);
    }
    *field = w.judgeField();
    QList<RecordedFrame> frames;
    for (const auto &f : w.recorded)
        if (f.t <= kFlightMs)
            frames.append(f);
    return frames;
}

// Nanoseconds per frame through decoder + telemetry state, with or without an exam attached.
double pipelineNsPerFrame(const QList<RecordedFrame> &frames, bool withExam)
{
    ExamWorld w(5, true, false);
    if (withExam)
        w.newExam();
    const qint64 start = cpuNs();
    for (const auto &f : frames) {
        w.clock.advanceTo(f.t);
        w.link.handleFrame(f.frame);
    }
    return double(cpuNs() - start) / double(frames.size());
}

double best(const std::function<double()> &measure)
{
    double b = 1e300;
    for (int i = 0; i < kRounds; ++i)
        b = std::min(b, measure());
    return b;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    JudgeField field;
    const QList<RecordedFrame> frames = tenMinuteFlight(&field);
    QByteArray jsonl;
    for (const auto &f : frames)
        jsonl += QJsonDocument(QJsonObject{{"t", double(f.t)}, {"frame", f.frame}}).toJson(QJsonDocument::Compact) + '\n';

    const double bare = best([&] { return pipelineNsPerFrame(frames, false); });
    const double exam = best([&] { return pipelineNsPerFrame(frames, true); });
    QString verdict;
    const double judgeMs = best([&] {
        const qint64 start = cpuNs();
        QList<RecordedFrame> parsed;
        QString error;
        FlightJudge::parseFlight(jsonl, &parsed, &error);
        verdict = FlightJudge::judge(field, parsed).last();
        return double(cpuNs() - start) / 1e6;
    });
    const double bareFlightMs = bare * double(frames.size()) / 1e6;

    std::printf("flight: %lld frames over %lld s (%s)\n", qlonglong(frames.size()), kFlightMs / 1000,
                verdict.toUtf8().constData());
    std::printf("telemetry pipeline (decoder + state):  %8.2f us/frame\n", bare / 1000);
    std::printf("  with exam monitors + chart:           %8.2f us/frame  ratio %.2f  (+%.0f %%, target <= +20 %%)\n",
                exam / 1000, exam / bare, (exam / bare - 1) * 100);
    std::printf("judge 10-min 10 Hz flight (parse + judge): %8.1f ms CPU  ratio to bare pipeline %.2f  (target well under 1000 ms)\n",
                judgeMs, judgeMs / bareFlightMs);
    return 0;
}
