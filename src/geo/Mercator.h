#pragma once

#include "geo/LngLat.h"

namespace pelmora::geo {

// Spherical Web Mercator in metres.
inline constexpr double kMercatorRadius = 6378137.0;
inline constexpr double kMercatorMax = 20037508.342789244;

// Longitudes beyond +-180 are wrapped; both axes are clamped to +-kMercatorMax.
Vec2 toMercator(LngLat p);
LngLat fromMercator(Vec2 metres);

} // namespace pelmora::geo
