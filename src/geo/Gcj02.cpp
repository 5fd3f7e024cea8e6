#include "geo/Gcj02.h"

#include <cmath>
#include <numbers>

namespace pelmora::geo {

namespace {

constexpr double kSemiMajor = 6378245.0;
constexpr double kEccentricitySq = 0.006693421622965823;
constexpr double kPi = std::numbers::pi;
// The offset's slope is small, so the inverse converges in a handful of steps; the bound only
// guards against inputs where it cannot (non-finite or pathological values).
constexpr int kMaxInverseSteps = 30;

double offsetLatPoly(double x, double y)
{
    double r = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::abs(x));
    r += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    r += (20.0 * std::sin(y * kPi) + 40.0 * std::sin(y / 3.0 * kPi)) * 2.0 / 3.0;
    r += (160.0 * std::sin(y / 12.0 * kPi) + 320.0 * std::sin(y * kPi / 30.0)) * 2.0 / 3.0;
    return r;
}

double offsetLngPoly(double x, double y)
{
    double r = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::abs(x));
    r += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    r += (20.0 * std::sin(x * kPi) + 40.0 * std::sin(x / 3.0 * kPi)) * 2.0 / 3.0;
    r += (150.0 * std::sin(x / 12.0 * kPi) + 300.0 * std::sin(x / 30.0 * kPi)) * 2.0 / 3.0;
    return r;
}

// The forward offset without the box test; the inverse iterates on it so that an estimate the
// offset pushes across a box edge keeps converging instead of flipping in and out.
LngLat shifted(LngLat p)
{
    const double x = p.lng - 105.0;
    const double y = p.lat - 35.0;
    const double radLat = p.lat / 180.0 * kPi;
    double magic = std::sin(radLat);
    magic = 1 - kEccentricitySq * magic * magic;
    const double sqrtMagic = std::sqrt(magic);
    const double dLat = offsetLatPoly(x, y) * 180.0 / ((kSemiMajor * (1 - kEccentricitySq)) / (magic * sqrtMagic) * kPi);
    const double dLng = offsetLngPoly(x, y) * 180.0 / (kSemiMajor / sqrtMagic * std::cos(radLat) * kPi);
    return {p.lng + dLng, p.lat + dLat};
}

} // namespace

bool inGcj02Box(LngLat p)
{
    return p.lng >= kGcjMinLng && p.lng <= kGcjMaxLng && p.lat >= kGcjMinLat && p.lat <= kGcjMaxLat;
}

LngLat wgs84ToGcj02(LngLat wgs)
{
    return inGcj02Box(wgs) ? shifted(wgs) : wgs;
}

LngLat gcj02ToWgs84(LngLat gcj)
{
    if (!inGcj02Box(gcj))
        return gcj;
    LngLat w = gcj;
    for (int i = 0; i < kMaxInverseSteps; ++i) {
        const LngLat f = shifted(w);
        const double dLng = f.lng - gcj.lng;
        const double dLat = f.lat - gcj.lat;
        if (std::abs(dLng) <= kGcjInverseTolerance && std::abs(dLat) <= kGcjInverseTolerance)
            break;
        w.lng -= dLng;
        w.lat -= dLat;
    }
    return w;
}

} // namespace pelmora::geo
