/*
 * Keeps the exam state shown on screen and signals its changes. Measurements arrive as numbers,
 * are compared after rounding and become text only when stats() is read; a single timer clears
 * them once updates cease. A request for a spin or circle base is held as a pending value until a
 * position with a longitude is known, and settleBases() completes it from either side, on the
 * request itself or on a later position.
 */
#include "practical/ExamProgress.h"

#include "practical/FieldLayer.h"

#include <cmath>
#include <limits>

namespace pelmora {

ExamProgress::ExamProgress(Clock &clock, FieldLayer *field, QObject *parent)
    : QObject(parent), m_clock(clock), m_field(field)
{
}

void ExamProgress::updateStage(const QString &name)
{
    if (name == m_stage)
        return;
    m_stage = name;
    emit stageChanged();
}

// Both template texts must match exactly. A lost count of 1 gives the prompt for the second exam,
// 2 or more the third; the speed text stays as it is unless the event says slow or fast.
QString ExamProgress::mapPrompt(const QString &text, int lostCount, const QVariantMap &event)
{
    if (text == QStringLiteral("第n次考试开始"))
        return lostCount <= 1 ? QStringLiteral("第二次考试开始") : QStringLiteral("第三次考试开始");
    if (text == QStringLiteral("操作失败，切线速度过高/过低")) {
        const QString speed = event.value(QStringLiteral("speed")).toString();
        if (speed == QStringLiteral("slow"))
            return QStringLiteral("操作失败，切线速度过低");
        if (speed == QStringLiteral("fast"))
            return QStringLiteral("操作失败，切线速度过高");
    }
    return text;
}

void ExamProgress::errorHandler(const QString &text, int lostCount, const QVariantMap &event)
{
    const QString prompt = mapPrompt(text, lostCount, event);
    if (m_speech)
        m_speech(prompt);
    // Compared before the overwrite: a repeated prompt is spoken and sent through prompted()
    // again, but the property does not signal.
    const bool changed = prompt != m_voicePrompt;
    m_voicePrompt = prompt;
    emit prompted(prompt);
    if (changed)
        emit voicePromptChanged();
}

void ExamProgress::clearPrompt()
{
    if (m_voicePrompt.isEmpty())
        return;
    m_voicePrompt.clear();
    emit voicePromptChanged();
}

void ExamProgress::updateStats(std::span<const StatUpdate> members)
{
    static constexpr double kScales[] = {1, 10, 100, 1000};
    bool changed = false;
    for (const StatUpdate &u : members) {
        // Runs on every telemetry update: only the rounded value is compared, the text waits for a reader.
        const double scale = u.decimals >= 0 && u.decimals < 4 ? kScales[u.decimals] : std::pow(10.0, u.decimals);
        const double rounded = std::round(u.value * scale) / scale;
        Shown &shown = m_shown[size_t(u.member)];
        // With one decimal, 1.52 followed by 1.54 stays at 1.5 and is skipped, while 1.56 gives
        // 1.6 and is taken. NaN equals nothing, so the first value after an expiry always counts
        // as a change.
        if (rounded == shown.rounded)
            continue;
        shown = {rounded, u.value, u.decimals, u.unit};
        m_staleTexts |= 1u << unsigned(u.member);
        changed = true;
    }
    // One timer at a time: when it fires early it waits out the rest of the last write's second.
    m_statsDeadline = m_clock.now() + kStatsLifetimeMs;
    if (!m_statsTimerArmed)
        armStatsExpiry(kStatsLifetimeMs);
    if (changed)
        emit statsChanged();
}

ExamStats ExamProgress::stats() const
{
    // Bit n stands for the member with value n, which is also its index in m_shown. Only marked
    // texts are formatted again; the loop ends when no mark is left.
    for (unsigned n = 0; m_staleTexts != 0; ++n) {
        if (!(m_staleTexts & (1u << n)))
            continue;
        m_staleTexts &= ~(1u << n);
        const Shown &shown = m_shown[n];
        statSlot(m_stats, ExamStat(n)) = std::isnan(shown.rounded)
            ? ExamStats::na()
            : QString::number(shown.value, 'f', shown.decimals).append(shown.unit);
    }
    return m_stats;
}

QString &ExamProgress::statSlot(ExamStats &stats, ExamStat member)
{
    switch (member) {
    case ExamStat::NearCenter: return stats.nearCenter;
    case ExamStat::AlignTailAngle: return stats.alignTailAngle;
    case ExamStat::Rotation: return stats.rotation;
    case ExamStat::AngleSpeed: return stats.angleSpeed;
    case ExamStat::HOffset: return stats.hOffset;
    case ExamStat::VOffset: return stats.vOffset;
    case ExamStat::TangentSpeed: return stats.tangentSpeed;
    case ExamStat::TangentAngle: break;
    }
    return stats.tangentAngle;
}

void ExamProgress::armStatsExpiry(qint64 ms)
{
    m_statsTimerArmed = true;
    // With updates at 0 and 600 ms, the timer fires at 1000, finds 600 ms left and arms itself
    // again for 1600. This spares restarting a timer on each sample.
    m_statsExpiry = m_clock.after(ms, [this] {
        m_statsTimerArmed = false;
        const qint64 left = m_statsDeadline - m_clock.now();
        if (left > 0) {
            armStatsExpiry(left);
            return;
        }
        bool shown = false;
        for (Shown &member : m_shown) {
            // Noted before the value is wiped, so that the signal is sent only if something was
            // visible.
            shown = shown || !std::isnan(member.rounded);
            member.rounded = std::numeric_limits<double>::quiet_NaN();
        }
        m_staleTexts = 0;
        m_stats = ExamStats{};
        if (shown)
            emit statsChanged();
    });
}

void ExamProgress::initRotation(int sign)
{
    // The sign must not be 0, which stands for no request. If a position is already known, the
    // base is recorded within this call.
    m_pendingRotationSign = sign;
    settleBases();
}

void ExamProgress::clearRotationBase()
{
    // Withdraws a waiting request too; otherwise the next position would record a base for a spin
    // already given up.
    m_pendingRotationSign = 0;
    if (m_field)
        m_field->hideRotationArea();
    if (m_rotationBase.isEmpty() && !m_rotationBase.hasLng())
        return;
    m_rotationBase = RotationBase{};
    emit rotationBaseChanged();
}

void ExamProgress::updatePathFollowingStatus(int circleSn, const QString &dir)
{
    if (!m_pathFollowingBase.isEmpty()) {
        // The place, height and direction of the first circle are kept, so height drift on the
        // second is measured from the same base; the dir argument is not used here.
        PathFollowingBase next = m_pathFollowingBase;
        next.circleSn = circleSn;
        m_pathFollowingBase = next;
        emit pathFollowingBaseChanged();
        return;
    }
    m_pendingCircleSn = circleSn;
    m_pendingDir = dir;
    settleBases();
}

void ExamProgress::clearPathFollowingBase()
{
    // Cancels a request still waiting for a position, even when there is no base to clear.
    m_pendingCircleSn = 0;
    if (m_pathFollowingBase.isEmpty())
        return;
    m_pathFollowingBase = PathFollowingBase{};
    emit pathFollowingBaseChanged();
}

void ExamProgress::onPosition(const PositionSample &p)
{
    m_position = p;
    settleBases();
}

void ExamProgress::settleBases()
{
    if (!m_position.hasLng())
        return;
    if (m_pendingRotationSign != 0) {
        RotationBase base;
        base.lng = m_position.lng;
        base.lat = m_position.lat;
        base.height = m_position.height;
        base.sign = m_pendingRotationSign;
        // Cleared before the signal, so a slot that leads back here does not record the base
        // twice, and a request it makes is not wiped afterwards.
        m_pendingRotationSign = 0;
        m_rotationBase = base;
        emit rotationBaseChanged();
        if (m_field)
            m_field->showRotationArea(base.lng, base.lat);
    }
    if (m_pendingCircleSn != 0) {
        PathFollowingBase base;
        base.lng = m_position.lng;
        base.lat = m_position.lat;
        base.height = m_position.height;
        base.circleSn = m_pendingCircleSn;
        base.dir = m_pendingDir;
        m_pendingCircleSn = 0;
        m_pathFollowingBase = base;
        emit pathFollowingBaseChanged();
    }
}

} // namespace pelmora
