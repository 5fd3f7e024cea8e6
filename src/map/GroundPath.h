#pragma once

#include <QList>
#include <QPainterPath>

#include "geo/LngLat.h"
#include "map/MapCamera.h"

namespace pelmora {

// Unit coordinates of the drawable positions; the others are dropped.
QList<geo::Vec2> toUnits(const QList<geo::LngLat> &positions);
// A screen path through the points (unit coordinates), closed for areas; cut at the near plane.
QPainterPath screenPath(const MapCamera &camera, const QList<geo::Vec2> &points, bool closed);
QList<geo::Vec2> translated(const QList<geo::Vec2> &points, geo::Vec2 delta);
QList<geo::LngLat> fromUnits(const QList<geo::Vec2> &points);

} // namespace pelmora
