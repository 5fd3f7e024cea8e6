// Exam benchmark: the cost the exam monitors and chart add to the telemetry pipeline per frame, the
// cost the exam recorder adds on top (SQLite writes included), the time pelmora-judge's pipeline
// takes for a 10-minute flight at 10 Hz, and opening and scrubbing the replay of a 10-minute exam.
// Ratios are against pipelines measured in the same run.
#include "ExamWorld.h"
#include "app/Toasts.h"
#include "practical/FlightJudge.h"
#include "practical/records/ExamRecordDb.h"
#include "practical/records/ExamRecordStore.h"
#include "practical/records/ExamRecorder.h"
#include "practical/records/ExamReplay.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace examtest;

namespace {

constexpr qint64 kFlightMs = 10 * 60 * 1000;
constexpr int kRounds = 7;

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

// Nanoseconds per frame through decoder + telemetry state, with or without an exam attached, and
// with or without the exam recorder writing to a fresh database in dbFolder.
double pipelineNsPerFrame(const QList<RecordedFrame> &frames, bool withExam, const QString &dbFolder = {},
                          bool withRecorder = false)
{
    ExamWorld w(5, true, false);
    std::unique_ptr<ExamRecordDb> db;
    std::unique_ptr<ExamRecorder> recorder;
    if (!dbFolder.isEmpty() || withRecorder) {
        if (!dbFolder.isEmpty()) {
            QFile::remove(ExamRecordDb::fileIn(dbFolder));
            db = std::make_unique<ExamRecordDb>(ExamRecordDb::fileIn(dbFolder));
        }
        recorder = std::make_unique<ExamRecorder>(w.clock, w.link, w.progress, db.get(), ExamRecorder::Context());
        recorder->sessionBegan();
    }
    if (withExam)
        w.newExam();
    const qint64 start = cpuNs();
    for (const auto &f : frames) {
        w.clock.advanceTo(f.t);
        w.link.handleFrame(f.frame);
    }
    if (recorder)
        recorder->sessionEnded(); // the last write belongs to the cost
    return double(cpuNs() - start) / double(frames.size());
}

// A new record of info with batch's rows, stored as the recorder does when an exam ends; the
// store's CPU time is added to *ns.
qint64 storeTimed(ExamRecordDb &db, const ExamRecordInfo &info, const RecordBatch &batch, qint64 *ns)
{
    const qint64 id = db.create(info);
    const qint64 start = cpuNs();
    db.append(id, batch);
    *ns += cpuNs() - start;
    return id;
}

// Nanoseconds per frame the recorder spent storing its exams as each ended: every exam the last
// recorded run kept is stored again, as one transaction, into a scratch database.
double storesNsPerFrame(const QString &dbFolder, qsizetype frameCount)
{
    ExamRecordDb kept(ExamRecordDb::fileIn(dbFolder), ExamRecordDb::Mode::ReadOnly);
    const QString scratch = dbFolder + QStringLiteral("/stores");
    QDir().mkpath(scratch);
    QFile::remove(ExamRecordDb::fileIn(scratch));
    ExamRecordDb again(ExamRecordDb::fileIn(scratch));
    qint64 ns = 0;
    for (const ExamRecordInfo &info : kept.list()) {
        RecordBatch batch;
        kept.timeline(info.id, &batch.lines);
        kept.faults(info.id, &batch.faults);
        kept.frames(info.id, &batch.frames);
        batch.durationMs = info.durationMs;
        batch.verdict = info.verdict;
        storeTimed(again, info, batch, &ns);
    }
    return double(ns) / double(frameCount);
}

// One kept exam of the whole flight, as the recorder stores it when the exam ends: frames and the
// judge's timeline in one transaction (its CPU time in *storeMs).
qint64 keepAsOneExam(ExamRecordDb &db, const JudgeField &field, const QList<RecordedFrame> &frames, double *storeMs)
{
    ExamRecordInfo info;
    info.verdict = ExamRecordInfo::unfinished();
    info.fieldJson = QJsonDocument(QJsonObject{{"circle1Lng", field.circle1Lng}, {"circle1Lat", field.circle1Lat},
                                               {"circle2Lng", field.circle2Lng}, {"circle2Lat", field.circle2Lat},
                                               {"radius", field.radius}, {"hOffset", field.hOffset},
                                               {"midHOffset", field.midHOffset}})
                         .toJson();
    RecordBatch batch;
    batch.frames = frames;
    for (const QString &line : FlightJudge::judge(field, frames)) {
        const QStringList parts = line.split(' ');
        if (parts.size() >= 3 && (parts[1] == "stage" || parts[1] == "prompt"))
            batch.lines.append({parts[0].toLongLong(), parts[1], parts.mid(2).join(' ')});
    }
    batch.durationMs = frames.last().t;
    batch.verdict = info.verdict;
    qint64 ns = 0;
    const qint64 id = storeTimed(db, info, batch, &ns);
    *storeMs = double(ns) / 1e6;
    return id;
}

double best(const std::function<double()> &measure)
{
    double b = 1e300;
    for (int i = 0; i < kRounds; ++i)
        b = std::min(b, measure());
    return b;
}

// The best of each, measured in turns, so that both see the same load on a shared machine.
std::vector<double> bestInTurns(const std::vector<std::function<double()>> &measures)
{
    std::vector<double> b(measures.size(), 1e300);
    for (int i = 0; i < kRounds; ++i)
        for (size_t m = 0; m < measures.size(); ++m)
            b[m] = std::min(b[m], measures[m]());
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

    // "--profile bare|exam|recorded": only that pipeline, many times over, for a profiler.
    const qsizetype profile = app.arguments().indexOf(QStringLiteral("--profile"));
    if (profile > 0) {
        const QString which = app.arguments().value(profile + 1);
        QTemporaryDir scratch;
        for (int i = 0; i < 20; ++i)
            pipelineNsPerFrame(frames, which != QLatin1String("bare"), which == QLatin1String("recorded") ? scratch.path() : QString());
        return 0;
    }

    QTemporaryDir dir;
    const std::vector<double> pipelines = bestInTurns({
        [&] { return pipelineNsPerFrame(frames, false); },
        [&] { return pipelineNsPerFrame(frames, true); },
        [&] { return pipelineNsPerFrame(frames, true, dir.path()); },
        [&] { return pipelineNsPerFrame(frames, true, {}, true); },
    });
    const double bare = pipelines[0];
    const double exam = pipelines[1];
    const double recorded = pipelines[2];
    const double followed = pipelines[3];
    const double stores = best([&] { return storesNsPerFrame(dir.path(), frames.size()); });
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


    // The replay of one 10-minute exam: opening (read + decode) and scrubbing (seek + the new track).
    const QString replayDb = dir.filePath("replay");
    QDir().mkpath(replayDb);
    ExamRecordDb db(ExamRecordDb::fileIn(replayDb));
    double storeMs = 0;
    const qint64 id = keepAsOneExam(db, field, frames, &storeMs);
    ManualClock clock;
    FieldLayer layer;
    Toasts toasts(clock);
    ExamRecordStore store(db, toasts, [] { return ExamRecordStore::Viewer{}; }, dir.path());
    ExamReplay replay(clock, db, layer, store);
    double openMs = 1e300;
    for (int i = 0; i < kRounds; ++i) {
        QElapsedTimer wall;
        wall.start();
        replay.open(id);
        openMs = std::min(openMs, double(wall.nsecsElapsed()) / 1e6);
    }
    constexpr int kSeeks = 200;
    qsizetype points = 0;
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < kSeeks; ++i) {
        replay.seek(QRandomGenerator::global()->bounded(replay.duration()));
        points += replay.track().size();
    }
    const double seekMs = double(wall.nsecsElapsed()) / 1e6 / kSeeks;

    std::printf("flight: %lld frames over %lld s (%s)\n", qlonglong(frames.size()), kFlightMs / 1000,
                verdict.toUtf8().constData());
    std::printf("telemetry pipeline (decoder + state):  %8.2f us/frame\n", bare / 1000);
    std::printf("  with exam monitors + chart:           %8.2f us/frame  (+%.0f %%)\n", exam / 1000, (exam / bare - 1) * 100);
    std::printf("monitors ratio %.2f (target <= 1.20)\n", exam / bare);
    std::printf("judge 10-min 10 Hz flight (parse + judge): %8.1f ms CPU  ratio to bare pipeline %.2f  (target well under 1000 ms)\n",
                judgeMs, judgeMs / bareFlightMs);
    std::printf("  with the exam recorder (spool + SQLite): %8.2f us/frame  ratio to exam %.2f  (+%.1f %%, target <= +10 %%)\n",
                recorded / 1000, recorded / exam, (recorded / exam - 1) * 100);
    std::printf("    of which following the exam (no database): %8.2f us/frame  ratio to exam %.2f\n", followed / 1000,
                followed / exam);
    std::printf("    of which storing each exam when it ends: %8.2f us/frame; the rest, during the exams: ratio to exam %.2f\n",
                stores / 1000, (recorded - stores) / exam);
    std::printf("    storing a 10-min exam when it ends (one transaction): %.1f ms CPU once\n", storeMs);
    std::printf("replay of a 10-min exam: open %.1f ms wall (target < 1000 ms), scrub %.2f ms wall per seek "
                "with its track (%lld points on average; a frame at 60 Hz is 16.7 ms)\n",
                openMs, seekMs, qlonglong(points / kSeeks));
    return 0;
}
