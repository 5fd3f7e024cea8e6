/*
 * Measures distances, bearings and angles on a spherical Earth and finds the point at a given
 * distance and bearing. Positions and angles go in and out in degrees, and each formula works in
 * radians inside. angleAt is built from two bearings and circleRing from repeated calls of
 * destination, so a change to either base function shows in both.
 */
#include "geo/Sphere.h"

#include "geo/Angles.h"

#include <cmath>

namespace pelmora::geo {

namespace {

double roundTo8(double v)
{
    return std::round(v * 1e8) / 1e8;
}

// fmod keeps the sign of its operand, so a negative rest needs one more turn: -90 becomes 270, and
// 450 becomes 90.
double to360(double deg)
{
    const double v = std::fmod(deg, 360.0);
    return v < 0 ? v + 360.0 : v;
}

} // namespace

DistanceOrigin::DistanceOrigin(LngLat p) : p(p), cosLat(std::cos(degToRad(p.lat))) {}

double distanceKm(const DistanceOrigin &from, LngLat q)
{
    const LngLat p = from.p;
    const double dLat = degToRad(q.lat - p.lat);
    const double dLng = degToRad(q.lng - p.lng);
    const double sLat = std::sin(dLat / 2);
    const double sLng = std::sin(dLng / 2);
    // Haversine formula: a is 0 for equal points and 1 for opposite ones, and atan2 turns it into
    // half the central angle.
    const double a = sLat * sLat + sLng * sLng * from.cosLat * std::cos(degToRad(q.lat));
    return 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a)) * kEarthRadiusKm;
}

double distanceKm(LngLat p, LngLat q)
{
    return distanceKm(DistanceOrigin(p), q);
}

double bearing(LngLat from, LngLat to)
{
    const double lat1 = degToRad(from.lat);
    const double lat2 = degToRad(to.lat);
    const double dLng = degToRad(to.lng - from.lng);
    // y is the eastward and x the northward part of the direction. From (0, 0) to longitude 90 on
    // the equator, y is 1 and x is 0, which gives 90 degrees.
    const double y = std::sin(dLng) * std::cos(lat2);
    const double x = std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dLng);
    return radToDeg(std::atan2(y, x));
}

LngLat destination(LngLat origin, double distanceKm, double bearingDeg)
{
    const double lat1 = degToRad(origin.lat);
    const double lng1 = degToRad(origin.lng);
    const double b = degToRad(bearingDeg);
    const double delta = distanceKm / kEarthRadiusKm;
    const double lat2 = std::asin(std::sin(lat1) * std::cos(delta) + std::cos(lat1) * std::sin(delta) * std::cos(b));
    const double lng2 = lng1 + std::atan2(std::sin(b) * std::sin(delta) * std::cos(lat1),
                                          std::cos(delta) - std::sin(lat1) * std::sin(lat2));
    // The longitude is not wrapped: going east from 179.9 can return a value above 180.
    return {radToDeg(lng2), radToDeg(lat2)};
}

double angleAt(LngLat start, LngLat mid, LngLat end)
{
    const double s = to360(bearing(mid, start));
    double e = to360(bearing(mid, end));
    // Keeps the difference from going negative when north lies between the two directions: with
    // start at 350 and end at 10, e becomes 370 and the angle is 20.
    if (e < s)
        e += 360;
    return e - s;
}

LngLat midpoint(LngLat a, LngLat b)
{
    return {roundTo8((a.lng + b.lng) / 2), roundTo8((a.lat + b.lat) / 2)};
}

QList<LngLat> circleRing(LngLat centre, double radiusMetres, int steps)
{
    QList<LngLat> ring;
    // Also protects ring.first() below, which needs at least one vertex.
    if (steps <= 0)
        return ring;
    ring.reserve(steps + 1);
    for (int i = 0; i < steps; ++i)
        ring.append(destination(centre, radiusMetres / 1000, -360.0 * i / steps));
    // The first vertex is copied, not computed again at -360 degrees, so that both ends are equal
    // to the last bit.
    ring.append(ring.first());
    return ring;
}

} // namespace pelmora::geo
