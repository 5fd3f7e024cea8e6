/*
 * Collects the line flown during a return attempt and the marked points on it. The link's position
 * signal drives record(), which drops positions until ReturnTraining turns recording on. Recording
 * and content are independent: stopping keeps the line for viewing, and clear() does not stop
 * recording.
 */
#include "emergency/ReturnTrack.h"

#include "link/DroneLinkStore.h"

#include <QVariantMap>
#include <cmath>

namespace pelmora {

ReturnTrack::ReturnTrack(DroneLinkStore &link, QObject *parent) : QObject(parent), m_link(link)
{
    connect(&m_link, &DroneLinkStore::positionChanged, this, &ReturnTrack::record);
}

void ReturnTrack::setRecording(bool recording)
{
    if (recording == m_recording)
        return;
    m_recording = recording;
    emit recordingChanged();
}

void ReturnTrack::record()
{
    const Position p = m_link.position();
    // An emptied position (silent link) has no place on the line.
    if (!m_recording || !std::isfinite(p.lng) || !std::isfinite(p.lat))
        return;
    // The QVariant wrapper keeps the three numbers together as one point; a bare list would be
    // appended as three separate items.
    m_points.append(QVariant(QVariantList{p.lng, p.lat, p.height}));
    emit pointsChanged();
}

void ReturnTrack::clear()
{
    // Each list signals only if it held something, so clearing an empty track causes no redraw.
    if (!m_points.isEmpty()) {
        m_points.clear();
        emit pointsChanged();
    }
    if (!m_keyPoints.isEmpty()) {
        m_keyPoints.clear();
        emit keyPointsChanged();
    }
}

void ReturnTrack::addKeyPoint(double lng, double lat, double height, const QString &kind)
{
    // Only the place is checked: a point of unknown height (NaN) is still marked.
    if (!std::isfinite(lng) || !std::isfinite(lat))
        return;
    m_keyPoints.append(QVariantMap{{QStringLiteral("lng"), lng},
                                   {QStringLiteral("lat"), lat},
                                   {QStringLiteral("height"), height},
                                   {QStringLiteral("kind"), kind}});
    emit keyPointsChanged();
}

} // namespace pelmora
