#pragma once

#include "geo/Geo.h"

#include <cmath>

namespace sim {

// A WGS-84 position in degrees.
struct GeoPoint {
    double lat = 0;
    double lon = 0;
};

// Local offsets in metres (east, north) from an origin point.
struct Vec2 {
    double x = 0; // east
    double y = 0; // north

    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(double k) const { return {x * k, y * k}; }
    double dot(Vec2 o) const { return x * o.x + y * o.y; }
    double cross(Vec2 o) const { return x * o.y - y * o.x; }
    double length() const { return std::hypot(x, y); }
    Vec2 normalized() const
    {
        const double l = length();
        return l > 0 ? Vec2{x / l, y / l} : Vec2{};
    }
};

namespace geo {

constexpr double kPi = 3.14159265358979323846;

inline double degToRad(double d) { return d * kPi / 180.0; }
inline double radToDeg(double r) { return r * 180.0 / kPi; }

// Heading in degrees clockwise from north, folded into -180..180.
inline double wrap180(double deg)
{
    deg = std::fmod(deg + 180.0, 360.0);
    if (deg < 0)
        deg += 360.0;
    return deg - 180.0;
}

// Unit vector of a heading (degrees clockwise from north).
inline Vec2 headingVector(double deg) { return {std::sin(degToRad(deg)), std::cos(degToRad(deg))}; }

// Heading of a vector in degrees, -180..180.
inline double headingOf(Vec2 v) { return radToDeg(std::atan2(v.x, v.y)); }

// Offset of p from origin in metres (east, north): the great-circle distance along the bearing it leaves
// origin at, so offsets hold across the antimeridian and near the poles.
inline Vec2 toLocal(GeoPoint origin, GeoPoint p)
{
    const LngLat from{origin.lon, origin.lat};
    const LngLat to{p.lon, p.lat};
    return headingVector(bearingDegrees(from, to)) * distanceMetres(from, to);
}

// The point at an offset from origin (the inverse of toLocal); always within -90..90 and -180..180.
inline GeoPoint fromLocal(GeoPoint origin, Vec2 v)
{
    const LngLat p = destination({origin.lon, origin.lat}, v.length(), headingOf(v));
    return {p.lat, p.lng};
}

inline double distanceM(GeoPoint a, GeoPoint b) { return distanceMetres({a.lon, a.lat}, {b.lon, b.lat}); }

} // namespace geo
} // namespace sim
