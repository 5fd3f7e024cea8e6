#include "geo/Geo.h"

#include <cmath>
#include <numbers>

namespace sim::geo {

namespace {
constexpr double earthRadius = 6371008.8;
constexpr double pi = std::numbers::pi;
double rad(double d) { return d * pi / 180.0; }
double deg(double r) { return r * 180.0 / pi; }

bool outsideChina(LngLat p) { return p.lng < 72.004 || p.lng > 137.8347 || p.lat < 0.8293 || p.lat > 55.8271; }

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
    const double h = std::pow(std::sin(dLat / 2), 2) + std::pow(std::sin(dLng / 2), 2) * std::cos(rad(a.lat)) * std::cos(rad(b.lat));
    return 2 * std::atan2(std::sqrt(h), std::sqrt(1 - h)) * earthRadius;
}

LngLat destination(LngLat origin, double metres, double bearingDegrees)
{
    const double delta = metres / earthRadius;
    const double b = rad(bearingDegrees);
    const double lat1 = rad(origin.lat);
    const double lat2 = std::asin(std::sin(lat1) * std::cos(delta) + std::cos(lat1) * std::sin(delta) * std::cos(b));
    const double lng2 = rad(origin.lng)
                        + std::atan2(std::sin(b) * std::sin(delta) * std::cos(lat1), std::cos(delta) - std::sin(lat1) * std::sin(lat2));
    return {deg(lng2), deg(lat2)};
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
    dLat = (dLat * 180.0) / ((a * (1 - ee)) / (magic * sqrtMagic) * pi);
    dLng = (dLng * 180.0) / (a / sqrtMagic * std::cos(radLat) * pi);
    return {p.lng + dLng, p.lat + dLat};
}

} // namespace sim::geo
