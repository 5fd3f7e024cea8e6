#include "geo/Mercator.h"

#include "geo/Angles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelmora::geo {

Vec2 toMercator(LngLat p)
{
    double lng = p.lng;
    if (lng > 180 || lng < -180)
        lng = std::remainder(lng, 360.0);
    // Latitudes past a pole would give a NaN; the pole itself maps onto the clamp.
    const double lat = std::clamp(p.lat, -90.0, 90.0);
    const double x = kMercatorRadius * degToRad(lng);
    const double y = kMercatorRadius * std::log(std::tan(std::numbers::pi / 4 + degToRad(lat) / 2));
    return {std::clamp(x, -kMercatorMax, kMercatorMax), std::clamp(y, -kMercatorMax, kMercatorMax)};
}

LngLat fromMercator(Vec2 m)
{
    return {radToDeg(m.x / kMercatorRadius), radToDeg(2 * std::atan(std::exp(m.y / kMercatorRadius)) - std::numbers::pi / 2)};
}

} // namespace pelmora::geo
