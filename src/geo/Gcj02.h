#pragma once

#include "geo/LngLat.h"

namespace pelmora::geo {

// Map tiles are drawn in GCJ-02; the vehicle and the training service speak WGS-84.
// Outside the validity box (bounds inclusive) no offset applies and positions pass unchanged.
inline constexpr double kGcjMinLng = 72.004;
inline constexpr double kGcjMaxLng = 137.8347;
inline constexpr double kGcjMinLat = 0.8293;
inline constexpr double kGcjMaxLat = 55.8271;
inline constexpr double kGcjInverseTolerance = 1e-6;

bool inGcj02Box(LngLat p);
LngLat wgs84ToGcj02(LngLat wgs);
// Iterative inverse: stops once the forward image is within 1e-6 degree of gcj on both axes,
// or after a bounded number of steps.
LngLat gcj02ToWgs84(LngLat gcj);

} // namespace pelmora::geo
