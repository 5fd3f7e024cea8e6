/*
 * Follows an exam through signals from the link and the progress, and keeps its rows twice: in
 * m_kept for the final database write and in m_spool in case that write is not reached. Two states
 * steer it: m_inExam says an exam is running, and a non-zero m_recordId that it is also being
 * stored. Storing can stop while the exam goes on, so the handlers check them separately. Outside
 * an exam, recent frames and service waits are held back in clock time, and startExam() moves them
 * onto the exam's own time.
 */
#include "practical/records/ExamRecorder.h"

#include "link/DroneLinkStore.h"
#include "practical/ExamProgress.h"
#include "practical/records/ExamRecordDb.h"

#include <QDateTime>
#include <cmath>

namespace pelmora {

namespace {
const QString kIdle = QStringLiteral("空闲中");
const QString kStage = QStringLiteral("stage");
const QString kPrompt = QStringLiteral("prompt");
} // namespace

ExamRecorder::ExamRecorder(Clock &clock, DroneLinkStore &link, ExamProgress &progress, ExamRecordDb *db, Context context,
                           QObject *parent)
    : QObject(parent), m_clock(clock), m_link(link), m_progress(progress), m_db(db), m_context(std::move(context)),
      m_wall([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    connect(&link, &DroneLinkStore::frameArrived, this, &ExamRecorder::onFrame);
    connect(&link, &DroneLinkStore::positionChanged, this, &ExamRecorder::onPosition);
    connect(&progress, &ExamProgress::stageChanged, this, &ExamRecorder::onStage);
    connect(&progress, &ExamProgress::prompted, this, &ExamRecorder::onPrompt);
}

// Stores a running exam directly instead of through finishExam(), so no signals go out during
// destruction. The database and the clock must still exist here.
ExamRecorder::~ExamRecorder()
{
    bool diskFull = false;
    if (m_inExam && m_recordId)
        store(&diskFull);
}

QVariantList ExamRecorder::faults() const
{
    QVariantList out;
    for (qsizetype n = 0; n < m_faults.size(); ++n)
        out.append(m_faults[n].toVariant(int(n + 1)));
    return out;
}

void ExamRecorder::sessionBegan()
{
    // Ends an exam still running from an earlier session, so that its rows do not mix with the new
    // one's.
    sessionEnded();
    m_session = true;
    if (!m_faults.isEmpty()) {
        m_faults.clear();
        emit faultsChanged();
    }
}

// The fault list stays, so the last exam's faults can still be shown after the session.
void ExamRecorder::sessionEnded()
{
    if (m_inExam)
        finishExam();
    m_session = false;
    m_preRoll.clear();
    m_pendingWaits.clear();
}

void ExamRecorder::serviceAnswered(const QString &service, qint64 waitMs)
{
    if (!m_session)
        return;
    // Dated back to when the service was asked: a reply at 5000 after 300 ms counts from 4700.
    const ServiceWait wait{m_clock.now() - waitMs, service, waitMs};
    if (!m_inExam) {
        m_pendingWaits.append(wait);
        return;
    }
    if (!m_recordId)
        return;
    // A service asked before the first kept frame would get a negative time; it is moved to 0.
    const ServiceWait kept{std::max<qint64>(0, wait.t - m_origin), service, waitMs};
    m_kept.waits.append(kept);
    m_spool.add(kept);
}

void ExamRecorder::onFrame(const QString &text)
{
    if (!m_session)
        return;
    const qint64 now = m_clock.now();
    if (m_inExam) {
        if (m_recordId)
            addFrame({now - m_origin, text});
        return;
    }
    m_preRoll.append({now, text});
    // At 10000 a frame from 7999 goes and one from 8000 stays. The frame just added is never
    // dropped.
    qsizetype old = 0;
    while (old < m_preRoll.size() && m_preRoll[old].t < now - kPreRollMs)
        ++old;
    m_preRoll.remove(0, old);
}

void ExamRecorder::onPosition()
{
    const Position p = m_link.position();
    // A reading without coordinates leaves the last usable position in place for the next fault.
    if (std::isnan(p.lng) || std::isnan(p.lat))
        return;
    m_lastLng = p.lng;
    m_lastLat = p.lat;
    m_lastHeight = p.height;
    m_hasLast = true;
}

void ExamRecorder::onStage()
{
    const QString stage = m_progress.stage();
    if (!m_session)
        return;
    if (!m_inExam) {
        if (stage == kIdle)
            return;
        startExam();
    }
    // Comes after startExam(), which sets the origin and clears the kept rows, and before
    // finishExam(), so that the closing 空闲中 line is stored too.
    addLine(kStage, stage);
    if (stage == kIdle)
        finishExam();
}

void ExamRecorder::onPrompt(const QString &text)
{
    if (!m_session)
        return;
    // A prompt can arrive before the first stage change. Starting here first matters, since
    // startExam() resets the verdict and the faults set below.
    if (!m_inExam)
        startExam();
    addLine(kPrompt, text);
    if (text == QStringLiteral("考试通过") || text == QStringLiteral("考试未通过")) {
        m_verdict = text;
        // Passed to the spool at once, so an exam cut short by a crash can keep its verdict.
        if (m_recordId)
            m_spool.setVerdict(text);
    }
    if (!isFailurePrompt(text))
        return;
    // The telemetry position is already replaced when the monitors judge it.
    onPosition();
    // NaN marks a fault without a known position; 0 would be a real coordinate.
    const double nan = std::nan("");
    const FaultPoint f{sinceOrigin(), m_hasLast ? m_lastLng : nan, m_hasLast ? m_lastLat : nan,
                       m_hasLast ? m_lastHeight : nan, text};
    m_faults.append(f);
    if (m_recordId) {
        m_kept.faults.append(f);
        m_spool.add(f);
    }
    emit faultsChanged();
}

void ExamRecorder::startExam()
{
    m_inExam = true;
    // Time 0 is the oldest held frame: with frames from 8000 and a start at 10000, the first stage
    // lands at 2000.
    m_origin = m_preRoll.isEmpty() ? m_clock.now() : m_preRoll.first().t;
    m_verdict = ExamRecordInfo::unfinished();
    m_kept = {};
    if (!m_faults.isEmpty()) {
        m_faults.clear();
        emit faultsChanged();
    }
    // The judge's run begins in 空闲中 at the first frame.
    const QList<RecordedFrame> preRoll = std::exchange(m_preRoll, {});
    // Emptied even when the exam is not kept, or these waits would turn up in a later exam.
    const QList<ServiceWait> waits = std::exchange(m_pendingWaits, {});
    m_recordId = 0;
    if (!m_db || !m_db->isOpen())
        return;
    ExamRecordInfo info = m_context ? m_context() : ExamRecordInfo{};
    // The wall time is moved back by the length of the pre-roll, so that it belongs to time 0 of
    // the record.
    info.startedAt = m_wall() - (m_clock.now() - m_origin);
    info.durationMs = 0;
    info.verdict = m_verdict;
    ExamRecordDb::Write result;
    m_recordId = m_db->create(info, &result);
    if (!m_recordId) {
        stopStoring(result == ExamRecordDb::Write::DiskFull);
        return;
    }
    const ExamSpool::Result opened = m_spool.open(ExamSpool::pathFor(m_db->path(), m_recordId), m_recordId);
    if (opened != ExamSpool::Result::Ok) {
        stopStoring(opened == ExamSpool::Result::DiskFull);
        return;
    }
    for (const RecordedFrame &f : preRoll)
        addFrame({f.t - m_origin, f.frame});
    for (const ServiceWait &w : waits) {
        const ServiceWait kept{std::max<qint64>(0, w.t - m_origin), w.service, w.waitMs};
        m_kept.waits.append(kept);
        m_spool.add(kept);
    }
    // Not through addLine(), which would stamp it with the pre-roll's length instead of 0.
    keepLine({0, kStage, kIdle});
    m_flushTimer = m_clock.every(kFlushMs, [this] { flush(); });
    emit recordsChanged();
}

void ExamRecorder::finishExam()
{
    bool diskFull = false;
    // After a failure stopStoring() has zeroed m_recordId, so a warning goes out below in place of
    // recordsChanged.
    if (m_recordId && !store(&diskFull))
        stopStoring(diskFull);
    m_flushTimer.cancel();
    m_inExam = false;
    const bool kept = m_recordId != 0;
    m_recordId = 0;
    m_kept = {};
    if (kept)
        emit recordsChanged();
}

void ExamRecorder::addLine(const QString &kind, const QString &text)
{
    if (m_recordId)
        keepLine({sinceOrigin(), kind, text});
}

void ExamRecorder::keepLine(const TimelineLine &line)
{
    m_kept.lines.append(line);
    m_spool.add(line);
}

void ExamRecorder::addFrame(const RecordedFrame &frame)
{
    m_kept.frames.append(frame);
    m_spool.add(frame);
}

qint64 ExamRecorder::sinceOrigin() const { return m_clock.now() - m_origin; }

// Rows stay in m_kept after a good write, as store() hands the whole exam to the database in one
// batch.
void ExamRecorder::flush()
{
    if (!m_recordId)
        return;
    const ExamSpool::Result written = m_spool.write();
    if (written == ExamSpool::Result::Ok)
        return;
    // The spool cannot take more: keep the exam so far if the database still takes it.
    bool unused = false;
    store(&unused);
    // The warning goes by the spool's result, even if the database took the exam so far. With the
    // id zeroed, finishExam() does not store it a second time.
    stopStoring(written == ExamSpool::Result::DiskFull);
}

bool ExamRecorder::store(bool *diskFull)
{
    // Written first, so that the spool has the latest rows if the database refuses them. The
    // caller must hold a non-zero m_recordId, which also means m_db is set.
    m_spool.write();
    m_kept.durationMs = sinceOrigin();
    m_kept.verdict = m_verdict;
    const ExamRecordDb::Write result = m_db->append(m_recordId, m_kept);
    *diskFull = result == ExamRecordDb::Write::DiskFull;
    if (result != ExamRecordDb::Write::Ok) {
        m_spool.close(); // the next start stores it
        return false;
    }
    // Given up only once the database has the rows.
    m_spool.discard();
    return true;
}

void ExamRecorder::stopStoring(bool diskFull)
{
    // Zeroing the id is what turns storing off: frames, lines, waits and faults are no longer
    // kept, while m_inExam stays as it was. No new id comes before the next startExam(), hence one
    // warning an exam.
    m_recordId = 0;
    m_flushTimer.cancel();
    m_kept = {};
    m_spool.close();
    emit warning(diskFull
                     ? QStringLiteral("磁盘空间不足，已停止记录本次考试，考试继续进行")
                     : QStringLiteral("无法写入训练记录，已停止记录本次考试，考试继续进行"));
}

} // namespace pelmora
