/*
 * Converts lists of positions to unit coordinates and back, shifts them, and turns them into
 * screen paths. Shapes can keep the unit points and project them anew for each camera.
 */
#include "map/GroundPath.h"

#include "geo/TileMath.h"

namespace pelmora {

QList<geo::Vec2> toUnits(const QList<geo::LngLat> &positions)
{
    QList<geo::Vec2> units;
    units.reserve(positions.size());
    for (const geo::LngLat &p : positions)
        if (geo::isDrawable(p))
            units.append(MapCamera::toUnit(p));
    return units;
}

QPainterPath screenPath(const MapCamera &camera, const QList<geo::Vec2> &points, bool closed)
{
    QPainterPath ground;
    if (points.size() < 2)
        return ground;
    ground.moveTo(camera.toGround(points.first()));
    for (qsizetype i = 1; i < points.size(); ++i)
        ground.lineTo(camera.toGround(points[i]));
    if (closed)
        ground.closeSubpath();
    // The path is mapped as a whole, because points mapped one by one could not be cut where an
    // edge crosses the near plane.
    return camera.toScreen(ground);
}

QList<geo::Vec2> translated(const QList<geo::Vec2> &points, geo::Vec2 delta)
{
    QList<geo::Vec2> out;
    out.reserve(points.size());
    for (const geo::Vec2 &p : points)
        out.append({p.x + delta.x, p.y + delta.y});
    return out;
}

QList<geo::LngLat> fromUnits(const QList<geo::Vec2> &points)
{
    QList<geo::LngLat> out;
    out.reserve(points.size());
    for (const geo::Vec2 &p : points)
        out.append(MapCamera::fromUnit(p));
    return out;
}

} // namespace pelmora
