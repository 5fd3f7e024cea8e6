/*
 * Builds one transform from ground pixels around the view centre to the screen, together with its
 * inverse, and answers all projections from these two. Positions go from degrees to unit
 * coordinates, then to ground pixels, then to the screen; picking runs the same way back. The
 * camera is fixed once built, so a changed view needs a new one.
 */
#include "map/MapCamera.h"

#include "geo/Mercator.h"
#include "geo/TileMath.h"

#include <QMatrix4x4>
#include <cmath>
#include <limits>

namespace pelmora {

MapCamera::MapCamera(const ViewState &view)
    : m_view(view), m_scale(geo::worldSize(view.zoom))
{
    const geo::Vec2 c = toUnit(view.center);
    m_centre = {c.x * m_scale, c.y * m_scale};
    const QPointF mid(view.size.width() / 2, view.size.height() / 2);
    QTransform rotate;
    // Negative, so that the bearing's direction ends up on top: at 90 east turns from right to up.
    rotate.rotate(-view.bearing);
    QTransform tilt;
    if (view.pitch > 0) {
        QMatrix4x4 m;
        m.rotate(float(view.pitch), 1, 0, 0);
        tilt = m.toTransform(eyeDistance());
    }
    // The left factor applies first: turn around the centre, tilt, then move the centre to the
    // middle of the view.
    m_transform = rotate * tilt * QTransform::fromTranslate(mid.x(), mid.y());
    m_inverse = m_transform.inverted();
    // The far end of the ground straight ahead runs into the horizon.
    if (view.pitch > 0) {
        const double d = eyeDistance();
        const double p = view.pitch * M_PI / 180;
        // The limit of the projection for ground infinitely far ahead. A view 800 high at pitch 60
        // has d = 1200, which gives 400 - 693 = -293, above the top edge.
        m_horizonY = mid.y() - d * std::cos(p) / std::sin(p);
    } else {
        m_horizonY = -std::numeric_limits<double>::infinity();
    }
}

geo::Vec2 MapCamera::toUnit(geo::LngLat p)
{
    // At zoom 0 the world is one tile wide, so dividing by the tile size gives 0..1.
    const geo::Vec2 w = geo::lngLatToWorld(p, 0);
    return {w.x / geo::kTileSize, w.y / geo::kTileSize};
}

geo::LngLat MapCamera::fromUnit(geo::Vec2 unit)
{
    return geo::worldToLngLat({unit.x * geo::kTileSize, unit.y * geo::kTileSize}, 0);
}

QPointF MapCamera::toGround(geo::Vec2 unit) const
{
    return {unit.x * m_scale - m_centre.x, unit.y * m_scale - m_centre.y};
}

geo::Vec2 MapCamera::groundToUnit(QPointF ground) const
{
    return {(ground.x() + m_centre.x) / m_scale, (ground.y() + m_centre.y) / m_scale};
}

bool MapCamera::toScreen(geo::Vec2 unit, QPointF *screen) const
{
    if (!std::isfinite(unit.x) || !std::isfinite(unit.y))
        return false;
    const QPointF g = toGround(unit);
    const QTransform &t = m_transform;
    // The perspective divisor: it falls to zero level with the eye and is negative behind it,
    // where map() would give a mirrored point.
    const double w = t.m13() * g.x() + t.m23() * g.y() + t.m33();
    if (w < 1e-3)
        return false;
    *screen = t.map(g);
    return true;
}

bool MapCamera::toScreen(geo::LngLat p, QPointF *screen) const
{
    return geo::isDrawable(p) && toScreen(toUnit(p), screen);
}

std::optional<QPointF> MapCamera::screenToGround(QPointF screen) const
{
    // At the horizon the inverse runs to infinity, hence the margin of one pixel. Without pitch
    // the horizon is -infinity and every finite point passes.
    if (screen.y() <= m_horizonY + 1)
        return std::nullopt;
    return m_inverse.map(screen);
}

std::optional<geo::LngLat> MapCamera::toLngLat(QPointF screen) const
{
    const auto g = screenToGround(screen);
    if (!g)
        return std::nullopt;
    return fromUnit(groundToUnit(*g));
}

} // namespace pelmora
