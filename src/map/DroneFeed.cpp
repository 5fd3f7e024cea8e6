/*
 * Keeps the latest drone state and signals only real changes, so repeated reports do not wake the
 * listeners. Each setter stores before it emits, so a slot that reads the getters sees the new
 * values.
 */
#include "map/DroneFeed.h"

#include "geo/TileMath.h"

namespace pelmora {

namespace {
// NaN equals NaN here: an unknown value that stays unknown is no change.
bool same(double a, double b)
{
    return a == b || (qIsNaN(a) && qIsNaN(b));
}
} // namespace

DroneFeed::DroneFeed(QObject *parent) : QObject(parent) {}

void DroneFeed::setPosition(double lng, double lat, double yaw)
{
    if (!geo::isDrawable({lng, lat}))
        return;
    // A yaw that turns NaN or known again counts as a change even at an unmoved position.
    if (same(lng, m_lng) && same(lat, m_lat) && same(yaw, m_yaw))
        return;
    m_lng = lng;
    m_lat = lat;
    m_yaw = yaw;
    emit positionChanged();
}

void DroneFeed::setHome(double lng, double lat)
{
    if (same(lng, m_homeLng) && same(lat, m_homeLat))
        return;
    m_homeLng = lng;
    m_homeLat = lat;
    emit homeChanged();
}

void DroneFeed::setConnected(bool connected)
{
    if (connected == m_connected)
        return;
    m_connected = connected;
    emit connectedChanged();
}

void DroneFeed::setStale(bool stale)
{
    if (stale == m_stale)
        return;
    m_stale = stale;
    emit staleChanged();
}

} // namespace pelmora
