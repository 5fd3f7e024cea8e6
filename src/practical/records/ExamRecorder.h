#pragma once

#include "app/Clock.h"
#include "practical/records/ExamRecord.h"
#include "practical/records/ExamSpool.h"

#include <QObject>
#include <QVariantList>
#include <functional>

namespace pelmora {

class DroneLinkStore;
class ExamProgress;
class ExamRecordDb;

// Keeps every exam of the live exam session: from the first stage or prompt after 空闲中 to the
// return to 空闲中 (or the session's end, which leaves it "未完成"). A record holds the link frames
// from shortly before the take-off (so pelmora-judge sees the same take-off), the timeline in
// pelmora-judge's lines with times from the first kept frame, the verdict and the fault points (each
// failure prompt at the last telemetry position). Rows go to the exam's spool file once a second, so
// a crash loses at most the last second, and into the database in one transaction when the exam
// ends. The record services' waits are kept too (createFlightRecord's reply starts the exam's first
// stage). A failed write stops storing (a warning, once per exam); the exam itself and the fault list
// go on.
class ExamRecorder : public QObject {
    Q_OBJECT
    // The current (or last) exam's fault points, see FaultPoint::toVariant.
    Q_PROPERTY(QVariantList faults READ faults NOTIFY faultsChanged)
public:
    static constexpr qint64 kFlushMs = 1000;
    static constexpr qint64 kPreRollMs = 2000;
    // Drone, people and field of an exam beginning now.
    using Context = std::function<ExamRecordInfo()>;
    // Wall time in ms since the epoch.
    using WallClock = std::function<qint64()>;

    // db may be null or closed: exams are then followed but not kept.
    ExamRecorder(Clock &clock, DroneLinkStore &link, ExamProgress &progress, ExamRecordDb *db, Context context,
                 QObject *parent = nullptr);
    ~ExamRecorder() override;

    void setWallClock(WallClock wall) { m_wall = std::move(wall); }

    QVariantList faults() const;
    bool inExam() const { return m_inExam; }
    // The record being written; 0 when none is.
    qint64 recordId() const { return m_recordId; }

    // The live exam session's run began resp. ended.
    void sessionBegan();
    void sessionEnded();
    // A record service of the exam chart replied waitMs after it was asked (ExamSession's
    // recordServiceAnswered): kept so that re-judging waits as the live exam did.
    void serviceAnswered(const QString &service, qint64 waitMs);

    static bool isFailurePrompt(const QString &text) { return text.startsWith(QStringLiteral("操作失败")); }

signals:
    void faultsChanged();
    // A kept exam began or ended.
    void recordsChanged();
    void warning(const QString &text);

private:
    void onFrame(const QString &text);
    void onStage();
    void onPrompt(const QString &text);
    void onPosition();
    void startExam();
    void finishExam();
    void addLine(const QString &kind, const QString &text);
    void keepLine(const TimelineLine &line);
    void addFrame(const RecordedFrame &frame);
    qint64 sinceOrigin() const;
    void flush();
    // The exam so far into the database; true when it took it.
    bool store(bool *diskFull);
    void stopStoring(bool diskFull);

    Clock &m_clock;
    DroneLinkStore &m_link;
    ExamProgress &m_progress;
    ExamRecordDb *m_db;
    Context m_context;
    WallClock m_wall;
    bool m_session = false;
    bool m_inExam = false;
    qint64 m_origin = 0;
    qint64 m_recordId = 0;
    QList<RecordedFrame> m_preRoll; // clock times
    RecordBatch m_kept;             // the exam so far, times since m_origin
    ExamSpool m_spool;
    QString m_verdict;
    QList<FaultPoint> m_faults;
    QList<ServiceWait> m_pendingWaits; // answered before the exam's first stage, clock times
    double m_lastLng = 0, m_lastLat = 0, m_lastHeight = 0;
    bool m_hasLast = false;
    TimerHandle m_flushTimer;
};

} // namespace pelmora
