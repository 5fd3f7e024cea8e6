/*
 * Keeps a circle as a centre and a radius in metres, and derives from them a closed ring in unit
 * coordinates that drawing and hit testing share. Changes of centre or radius pass through
 * rebuild(), which remakes the ring, drops the kept ground drawing and then emits the signals. A
 * style change leaves the ring alone and drops just the drawing.
 */
#include "map/MapCircle.h"

#include "geo/Sphere.h"
#include "geo/TileMath.h"
#include "map/GroundCanvas.h"
#include "map/GroundPath.h"
#include "map/MapCamera.h"

#include <cmath>

namespace pelmora {

MapCircle::MapCircle(QString id, geo::LngLat center, double radiusMetres, AreaStyle style, QObject *parent)
    : Geometry(std::move(id), parent), m_style(std::move(style))
{
    // An unusable argument leaves the member at its default; with the radius at 0 the ring stays
    // empty, so nothing is drawn or hit.
    if (geo::isDrawable(center))
        m_center = center;
    if (std::isfinite(radiusMetres) && radiusMetres >= 0)
        m_radius = radiusMetres;
    rebuild();
}

void MapCircle::rebuild()
{
    m_ring.clear();
    if (geo::isDrawable(m_center) && m_radius > 0)
        m_ring = toUnits(geo::circleRing(m_center, m_radius));
    m_ground.clear();
    emit shapeChanged();
    emit changed();
}

void MapCircle::setCenter(geo::LngLat center)
{
    if (!geo::isDrawable(center) || center == m_center)
        return;
    m_center = center;
    rebuild();
}

void MapCircle::setRadius(double metres)
{
    if (!std::isfinite(metres) || metres < 0 || metres == m_radius)
        return;
    m_radius = metres;
    rebuild();
}

void MapCircle::setStyle(const AreaStyle &style)
{
    m_style = style;
    m_ground.clear();
    emit changed();
}

void MapCircle::restyle(const QVariantMap &style)
{
    AreaStyle next = m_style;
    next.update(style);
    setStyle(next);
}

void MapCircle::drawGround(QPainter &painter, const GroundCanvas &canvas) const
{
    if (!isShown() || m_ring.size() < 3)
        return;
    m_style.draw(painter, canvas, m_ground, [this](const GroundCanvas &c) { return c.path(m_ring, true); });
}

bool MapCircle::hit(QPointF screen, const MapCamera &camera) const
{
    return isShown() && m_ring.size() >= 3 && screenPath(camera, m_ring, true).contains(screen);
}

std::optional<geo::LngLat> MapCircle::anchor() const
{
    return geo::isDrawable(m_center) ? std::optional(m_center) : std::nullopt;
}

void MapCircle::translate(geo::Vec2 unitDelta)
{
    if (!geo::isDrawable(m_center))
        return;
    // The shift is made in unit coordinates, but the radius stays in metres, so setCenter()
    // computes a new ring instead of moving the old points.
    const geo::Vec2 c = MapCamera::toUnit(m_center);
    setCenter(MapCamera::fromUnit({c.x + unitDelta.x, c.y + unitDelta.y}));
}

} // namespace pelmora
