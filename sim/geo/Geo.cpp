/*
 * Works out distances, bearings and destinations on a sphere, and shifts WGS-84 points to GCJ-02.
 * Callers pass degrees; rad() and deg() convert at the edges, so the trigonometry in between runs
 * in radians. bearingDegrees and destination share the frame built at the starting point, while
 * distanceMetres stands alone. Nothing here keeps state between calls.
 */
#include "geo/Geo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sim::geo {

namespace {
constexpr double earthRadius = 6371008.8;
constexpr double pi = std::numbers::pi;
double rad(double d) { return d * pi / 180.0; }
double deg(double r) { return r * 180.0 / pi; }

bool outsideChina(LngLat p) { return p.lng < 72.004 || p.lng > 137.8347 || p.lat < 0.8293 || p.lat > 55.8271; }

// x and y are degrees east of 105 and north of 35; the result is in metres, which wgs84ToGcj02
// turns into degrees. fabs keeps the root real west of 105, where x is negative.
double offsetLat(double x, double y)
{
    double r = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::fabs(x));
    r += (20.0 * std::sin(6.0 * x * pi) + 20.0 * std::sin(2.0 * x * pi)) * 2.0 / 3.0;
    r += (20.0 * std::sin(y * pi) + 40.0 * std::sin(y / 3.0 * pi)) * 2.0 / 3.0;
    r += (160.0 * std::sin(y / 12.0 * pi) + 320.0 * std::sin(y * pi / 30.0)) * 2.0 / 3.0;
    return r;
}

double offsetLng(double x, double y)
{
    double r = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(x));
    r += (20.0 * std::sin(6.0 * x * pi) + 20.0 * std::sin(2.0 * x * pi)) * 2.0 / 3.0;
    r += (20.0 * std::sin(x * pi) + 40.0 * std::sin(x / 3.0 * pi)) * 2.0 / 3.0;
    r += (150.0 * std::sin(x / 12.0 * pi) + 300.0 * std::sin(x / 30.0 * pi)) * 2.0 / 3.0;
    return r;
}
} // namespace

double distanceMetres(LngLat a, LngLat b)
{
    const double dLat = rad(b.lat - a.lat);
    const double dLng = rad(b.lng - a.lng);
    // Rounding can carry the sum just past 1 for nearly opposite points, and sqrt(1 - h) would
    // then be NaN.
    const double h = std::clamp(
        std::pow(std::sin(dLat / 2), 2) + std::pow(std::sin(dLng / 2), 2) * std::cos(rad(a.lat)) * std::cos(rad(b.lat)), 0.0, 1.0);
    return 2 * std::atan2(std::sqrt(h), std::sqrt(1 - h)) * earthRadius;
}

// Bearings and destinations work on unit vectors from the Earth's centre and the local east and north
// directions, which stay exact near the poles where the spherical formulas cancel.
namespace {
struct Vec3 {
    double x, y, z;
    Vec3 operator*(double k) const { return {x * k, y * k, z * k}; }
    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    double dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
};

struct Frame {
    Vec3 up, east, north;
};

Vec3 unit(LngLat p)
{
    const double lat = rad(p.lat);
    const double lng = rad(p.lng);
    return {std::cos(lat) * std::cos(lng), std::cos(lat) * std::sin(lng), std::sin(lat)};
}

Frame frameAt(LngLat p)
{
    const double lat = rad(p.lat);
    const double lng = rad(p.lng);
    return {unit(p), {-std::sin(lng), std::cos(lng), 0},
            {-std::sin(lat) * std::cos(lng), -std::sin(lat) * std::sin(lng), std::cos(lat)}};
}
} // namespace

double bearingDegrees(LngLat a, LngLat b)
{
    const Frame f = frameAt(a);
    const Vec3 to = unit(b);
    // East first and north second makes the angle run clockwise from north: on the equator a
    // target due east gives atan2(positive, 0), which is 90.
    return deg(std::atan2(to.dot(f.east), to.dot(f.north)));
}

LngLat destination(LngLat origin, double metres, double bearingDegrees)
{
    const Frame f = frameAt(origin);
    const double delta = metres / earthRadius;
    const double b = rad(bearingDegrees);
    // Turns the up vector towards the heading by the angle delta; 111195 m, for example, is about
    // 1 degree of arc.
    const Vec3 p = f.up * std::cos(delta) + (f.north * std::cos(b) + f.east * std::sin(b)) * std::sin(delta);
    return {deg(std::atan2(p.y, p.x)), deg(std::atan2(p.z, std::hypot(p.x, p.y)))};
}

LngLat wgs84ToGcj02(LngLat p)
{
    if (outsideChina(p))
        return p;
    constexpr double a = 6378245.0;
    constexpr double ee = 0.006693421622965823;
    double dLat = offsetLat(p.lng - 105.0, p.lat - 35.0);
    double dLng = offsetLng(p.lng - 105.0, p.lat - 35.0);
    const double radLat = rad(p.lat);
    double magic = std::sin(radLat);
    magic = 1 - ee * magic * magic;
    const double sqrtMagic = std::sqrt(magic);
    // Divides the metres by the length of a degree: along the meridian here, and below along the
    // parallel, which shrinks with cos(latitude).
    dLat = (dLat * 180.0) / ((a * (1 - ee)) / (magic * sqrtMagic) * pi);
    dLng = (dLng * 180.0) / (a / sqrtMagic * std::cos(radLat) * pi);
    return {p.lng + dLng, p.lat + dLat};
}

} // namespace sim::geo
