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

double vectorAngleFromY(Vec2 v)
{
    const double n = std::hypot(v.x, v.y);
    if (n == 0)
        throw GeoError("零向量的夹角未定义");
    return std::acos(std::clamp(v.y / n, -1.0, 1.0));
}

double vectorAngle(std::span<const double> a, std::span<const double> b)
{
    if (a.size() != b.size())
        throw std::invalid_argument("vectorAngle: vectors of different dimension");
    double dot = 0, na = 0, nb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        dot += a[i] * b[i];
        na += a[i] * a[i];
        nb += b[i] * b[i];
    }
    if (na == 0 || nb == 0)
        throw GeoError("其中一个向量是零向量，夹角未定义");
    return std::acos(std::clamp(dot / (std::sqrt(na) * std::sqrt(nb)), -1.0, 1.0));
}

double vectorAngle(Vec2 a, Vec2 b)
{
    const double va[] = {a.x, a.y};
    const double vb[] = {b.x, b.y};
    return vectorAngle(va, vb);
}

} // namespace pelmora::geo
