/*
 * Keeps the home and three distances and derives from them the areas drawn on the map. Each
 * accepted change of home or distance goes through redraw(), which rebuilds the rings, shows them
 * and asks for the map to be centred. hide() only turns the display off, so the next such change
 * shows the zones again, while reset() also forgets the home.
 */
#include "emergency/ReturnZones.h"

#include "geo/Sphere.h"

#include <cmath>

namespace pelmora {

namespace {
QVariantList ringList(const QList<geo::LngLat> &ring)
{
    QVariantList out;
    out.reserve(ring.size());
    // Each pair is wrapped in a QVariant so that it stays one [lng, lat] item instead of being
    // flattened into the ring.
    for (const auto &p : ring)
        out.append(QVariant(QVariantList{p.lng, p.lat}));
    return out;
}
} // namespace

ReturnZones::ReturnZones(QObject *parent) : QObject(parent) {}

QVariantList ReturnZones::homeList() const { return m_home ? QVariantList{m_home->lng, m_home->lat} : QVariantList{}; }

QVariantList ReturnZones::lostArea() const
{
    if (!m_home)
        return {};
    return {QVariant(ringList(m_outer)), QVariant(ringList(m_hole))};
}

QVariantMap ReturnZones::homeRange() const
{
    if (!m_home)
        return {};
    return {{QStringLiteral("lng"), m_home->lng}, {QStringLiteral("lat"), m_home->lat}, {QStringLiteral("radius"), m_arrival}};
}

void ReturnZones::setHome(geo::LngLat home)
{
    // The same home sent again is ignored; otherwise each repeat would centre the map anew.
    if (!std::isfinite(home.lng) || !std::isfinite(home.lat) || (m_home && *m_home == home))
        return;
    m_home = home;
    redraw();
}

void ReturnZones::setThreshold(double &threshold, double metres)
{
    // With a minimum of 50, the values 0, -5, NaN and 50 itself change and signal nothing.
    if (!std::isfinite(metres) || metres <= 0 || metres == threshold)
        return;
    threshold = metres;
    emit thresholdsChanged();
    // Needed for the arrival distance too: it alters neither ring, but homeRange carries it and is
    // read again on zonesChanged.
    redraw();
}

void ReturnZones::setMinDistance(double metres) { setThreshold(m_min, metres); }
void ReturnZones::setMaxDistance(double metres) { setThreshold(m_max, metres); }
void ReturnZones::setArrivalDistance(double metres) { setThreshold(m_arrival, metres); }

void ReturnZones::reset()
{
    hide();
    // Compared before the defaults are written, as afterwards no difference would be left to
    // signal.
    const bool thresholds = m_min != kDefaultMin || m_max != kDefaultMax || m_arrival != kDefaultArrival;
    m_min = kDefaultMin;
    m_max = kDefaultMax;
    m_arrival = kDefaultArrival;
    if (thresholds)
        emit thresholdsChanged();
    if (m_home) {
        m_home.reset();
        m_outer.clear();
        m_hole.clear();
        emit zonesChanged();
    }
}

void ReturnZones::hide() { setVisible(false); }

void ReturnZones::redraw()
{
    // Distances set before the first home are kept and used once it arrives.
    if (!m_home)
        return;
    m_outer = geo::circleRing(*m_home, m_max);
    m_hole = geo::circleRing(*m_home, m_min);
    emit zonesChanged();
    setVisible(true);
    // Sent last, when the rings are ready and visible.
    emit centerRequested(m_home->lng, m_home->lat);
}

void ReturnZones::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit visibleChanged();
}

} // namespace pelmora
