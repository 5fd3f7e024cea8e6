#pragma once

namespace sim::geo {

struct LngLat {
    double lng = 0;
    double lat = 0;
};

// Great-circle distance in metres (haversine, mean Earth radius 6371008.8 m).
double distanceMetres(LngLat a, LngLat b);
// Initial bearing of the great circle from a to b, degrees clockwise from north, -180..180.
double bearingDegrees(LngLat a, LngLat b);
// Point reached from origin after metres along the great circle leaving at the bearing (degrees clockwise
// from north); its longitude is folded into -180..180.
LngLat destination(LngLat origin, double metres, double bearingDegrees);
// The published WGS-84 -> GCJ-02 offset inside China; other points are returned unchanged.
LngLat wgs84ToGcj02(LngLat p);

} // namespace sim::geo
