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

ExamRecorder::~ExamRecorder()
{
    if (m_inExam)
        flush();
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
    sessionEnded();
    m_session = true;
    if (!m_faults.isEmpty()) {
        m_faults.clear();
        emit faultsChanged();
    }
}

void ExamRecorder::sessionEnded()
{
    if (m_inExam)
        finishExam();
    m_session = false;
    m_preRoll.clear();
}

void ExamRecorder::onFrame(const QString &text)
{
    if (!m_session)
        return;
    const qint64 now = m_clock.now();
    if (m_inExam) {
        if (m_recordId)
            m_pending.frames.append({now - m_origin, text});
        return;
    }
    m_preRoll.append({now, text});
    qsizetype old = 0;
    while (old < m_preRoll.size() && m_preRoll[old].t < now - kPreRollMs)
        ++old;
    m_preRoll.remove(0, old);
}

void ExamRecorder::onPosition()
{
    const Position p = m_link.position();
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
    addLine(kStage, stage);
    if (stage == kIdle)
        finishExam();
}

void ExamRecorder::onPrompt(const QString &text)
{
    if (!m_session)
        return;
    if (!m_inExam)
        startExam();
    addLine(kPrompt, text);
    if (text == QStringLiteral("考试通过") || text == QStringLiteral("考试未通过"))
        m_verdict = text;
    if (!isFailurePrompt(text))
        return;
    // The telemetry position is already replaced when the monitors judge it.
    onPosition();
    const double nan = std::nan("");
    const FaultPoint f{sinceOrigin(), m_hasLast ? m_lastLng : nan, m_hasLast ? m_lastLat : nan,
                       m_hasLast ? m_lastHeight : nan, text};
    m_faults.append(f);
    if (m_recordId)
        m_pending.faults.append(f);
    emit faultsChanged();
}

void ExamRecorder::startExam()
{
    m_inExam = true;
    m_origin = m_preRoll.isEmpty() ? m_clock.now() : m_preRoll.first().t;
    m_verdict = ExamRecordInfo::unfinished();
    m_pending = {};
    if (!m_faults.isEmpty()) {
        m_faults.clear();
        emit faultsChanged();
    }
    // The judge's run begins in 空闲中 at the first frame.
    const QList<RecordedFrame> preRoll = std::exchange(m_preRoll, {});
    m_recordId = 0;
    if (!m_db || !m_db->isOpen())
        return;
    ExamRecordInfo info = m_context ? m_context() : ExamRecordInfo{};
    info.startedAt = m_wall() - (m_clock.now() - m_origin);
    info.durationMs = 0;
    info.verdict = m_verdict;
    ExamRecordDb::Write result;
    m_recordId = m_db->create(info, &result);
    if (!m_recordId) {
        stopStoring(int(result));
        return;
    }
    for (const RecordedFrame &f : preRoll)
        m_pending.frames.append({f.t - m_origin, f.frame});
    m_pending.lines.append({0, kStage, kIdle});
    m_flushTimer = m_clock.every(kFlushMs, [this] { flush(); });
    emit recordsChanged();
}

void ExamRecorder::finishExam()
{
    flush();
    m_flushTimer.cancel();
    m_inExam = false;
    const bool kept = m_recordId != 0;
    m_recordId = 0;
    m_pending = {};
    if (kept)
        emit recordsChanged();
}

void ExamRecorder::addLine(const QString &kind, const QString &text)
{
    if (m_recordId)
        m_pending.lines.append({sinceOrigin(), kind, text});
}

qint64 ExamRecorder::sinceOrigin() const { return m_clock.now() - m_origin; }

void ExamRecorder::flush()
{
    if (!m_recordId || !m_db)
        return;
    m_pending.durationMs = sinceOrigin();
    m_pending.verdict = m_verdict;
    const ExamRecordDb::Write result = m_db->append(m_recordId, m_pending);
    m_pending.frames.clear();
    m_pending.lines.clear();
    m_pending.faults.clear();
    if (result != ExamRecordDb::Write::Ok)
        stopStoring(int(result));
}

void ExamRecorder::stopStoring(int write)
{
    m_recordId = 0;
    m_flushTimer.cancel();
    m_pending = {};
    emit warning(ExamRecordDb::Write(write) == ExamRecordDb::Write::DiskFull
                     ? QStringLiteral("磁盘空间不足，已停止记录本次考试，考试继续进行")
                     : QStringLiteral("无法写入训练记录，已停止记录本次考试，考试继续进行"));
}

} // namespace pelmora
