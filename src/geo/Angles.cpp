#include "geo/Angles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelmora::geo {

double radToDeg(double rad)
{
    return rad * 180.0 / std::numbers::pi;
}

double degToRad(double deg)
{
    return deg * std::numbers::pi / 180.0;
}

namespace {
std::optional<double> undefinedAngle(const char **why, const char *reason)
{
    if (why)
        *why = reason;
    return std::nullopt;
}
} // namespace

std::optional<double> vectorAngleFromY(Vec2 v, const char **why)
{
    const double n = std::hypot(v.x, v.y);
    if (!(n > 0))
        return undefinedAngle(why, kZeroVectorAngle);
    return std::acos(std::clamp(v.y / n, -1.0, 1.0));
}

std::optional<double> vectorAngle(std::span<const double> a, std::span<const double> b, const char **why)
{
    if (a.size() != b.size())
        return undefinedAngle(why, kDimensionsDiffer);
    double dot = 0, na = 0, nb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        dot += a[i] * b[i];
        na += a[i] * a[i];
        nb += b[i] * b[i];
    }
    if (!(na > 0) || !(nb > 0))
        return undefinedAngle(why, kZeroVectorBetween);
    return std::acos(std::clamp(dot / (std::sqrt(na) * std::sqrt(nb)), -1.0, 1.0));
}

std::optional<double> vectorAngle(Vec2 a, Vec2 b, const char **why)
{
    const double va[] = {a.x, a.y};
    const double vb[] = {b.x, b.y};
    return vectorAngle(va, vb, why);
}

} // namespace pelmora::geo
