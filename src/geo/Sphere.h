#pragma once

#include <QList>

#include "geo/LngLat.h"

namespace pelmora::geo {

// Great-circle measurements on a sphere of the mean Earth radius.
inline constexpr double kEarthRadiusKm = 6371.0088;
inline constexpr int kCircleRingSteps = 64;

double distanceKm(LngLat p, LngLat q);
// A fixed point many distances are measured from: the cosine of its latitude is computed once.
// distanceKm(DistanceOrigin(p), q) equals distanceKm(p, q) to the last bit.
struct DistanceOrigin {
    LngLat p;
    double cosLat;
    explicit DistanceOrigin(LngLat p);
};
double distanceKm(const DistanceOrigin &from, LngLat q);
// Initial bearing in degrees, -180..180; equal positions give 0.
double bearing(LngLat from, LngLat to);
LngLat destination(LngLat origin, double distanceKm, double bearingDeg);
// Clockwise angle at mid from the direction to start to the direction to end, degrees 0..<360.
double angleAt(LngLat start, LngLat mid, LngLat end);
// Arithmetic midpoint, each component rounded half away from zero to 8 decimals.
LngLat midpoint(LngLat a, LngLat b);
// Closed ring of steps + 1 vertices, starting due north of centre and running counter-clockwise.
QList<LngLat> circleRing(LngLat centre, double radiusMetres, int steps = kCircleRingSteps);

} // namespace pelmora::geo
