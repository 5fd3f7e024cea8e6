/*
 * Sorts incoming positions into two point lists, the stage at that moment choosing the list. The
 * signal connections exist just between start() and stop(), and m_recording mirrors them.
 * trackChanged goes out only when a list really changed.
 */
#include "practical/ExamTrack.h"

#include "link/DroneLinkStore.h"
#include "practical/ExamProgress.h"

#include <cmath>

namespace pelmora {

ExamTrack::ExamTrack(DroneLinkStore &link, ExamProgress &progress, QObject *parent)
    : QObject(parent), m_link(link), m_progress(progress)
{
}

void ExamTrack::start()
{
    clear();
    // Stage changes go unheard while stopped, so onStage() would otherwise compare with a stale
    // stage.
    m_stage = m_progress.stage();
    // A second start() empties the track but must not connect again, or each position would be
    // appended twice.
    if (m_recording)
        return;
    m_recording = true;
    connect(&m_link, &DroneLinkStore::positionChanged, this, &ExamTrack::record);
    connect(&m_progress, &ExamProgress::stageChanged, this, &ExamTrack::onStage);
    emit recordingChanged();
}

void ExamTrack::stop()
{
    if (!m_recording)
        return;
    m_recording = false;
    disconnect(&m_link, nullptr, this, nullptr);
    disconnect(&m_progress, nullptr, this, nullptr);
    emit recordingChanged();
}

void ExamTrack::onStage()
{
    const QString stage = m_progress.stage();
    // m_stage still holds the stage before this change; hovering reached from another stage keeps
    // the points.
    if (m_stage == QStringLiteral("空闲中") && stage == QStringLiteral("悬停"))
        clear(); // a new exam
    m_stage = stage;
}

void ExamTrack::clear()
{
    if (m_spin.isEmpty() && m_figureEight.isEmpty())
        return;
    m_spin.clear();
    m_figureEight.clear();
    emit trackChanged();
}

void ExamTrack::record()
{
    const QString stage = m_progress.stage();
    QVariantList *points = stage == QStringLiteral("自旋")        ? &m_spin
                           : stage == QStringLiteral("8字飞行") ? &m_figureEight
                                                                 : nullptr;
    // In other stages points is null and the position is dropped.
    const Position p = m_link.position();
    // An emptied position (silent link) has no place on the line.
    if (!points || std::isnan(p.lng) || std::isnan(p.lat))
        return;
    points->append(QVariant(QVariantList{p.lng, p.lat, p.height}));
    emit trackChanged();
}

void ExamTrack::resetRotatingTrack()
{
    if (m_spin.isEmpty())
        return;
    m_spin.clear();
    emit trackChanged();
}

void ExamTrack::resetPathFollowingTrack()
{
    if (m_figureEight.isEmpty())
        return;
    m_figureEight.clear();
    emit trackChanged();
}

} // namespace pelmora
