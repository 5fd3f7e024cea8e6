#pragma once

#include <cmath>

namespace sim {

// A WGS-84 position in degrees.
struct GeoPoint {
    double lat = 0;
    double lon = 0;
};

// Local flat-earth offsets in metres (east, north); exact enough over a training field.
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

constexpr double kEarthRadiusM = 6378137.0;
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

// Offset of p from origin in metres (east, north).
inline Vec2 toLocal(GeoPoint origin, GeoPoint p)
{
    return {degToRad(p.lon - origin.lon) * kEarthRadiusM * std::cos(degToRad(origin.lat)),
            degToRad(p.lat - origin.lat) * kEarthRadiusM};
}

inline GeoPoint fromLocal(GeoPoint origin, Vec2 v)
{
    return {origin.lat + radToDeg(v.y / kEarthRadiusM),
            origin.lon + radToDeg(v.x / (kEarthRadiusM * std::cos(degToRad(origin.lat))))};
}

inline double distanceM(GeoPoint a, GeoPoint b) { return toLocal(a, b).length(); }

// Unit vector of a heading (degrees clockwise from north).
inline Vec2 headingVector(double deg) { return {std::sin(degToRad(deg)), std::cos(degToRad(deg))}; }

// Heading of a vector in degrees, -180..180.
inline double headingOf(Vec2 v) { return radToDeg(std::atan2(v.x, v.y)); }

} // namespace geo
} // namespace sim
