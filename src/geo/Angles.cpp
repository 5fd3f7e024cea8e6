/*
 * Computes angles as the arc cosine of a normalised dot product. Both forms of vectorAngle reduce
 * their input to three sums and share angleFromSums for the rest. Where no angle exists,
 * undefinedAngle supplies both the reason and the empty result.
 */
#include "geo/Angles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelmora::geo {

static_assert(kHalfTurnRadians == std::numbers::pi);

namespace {
// The reason is written only on failure; after a success *why still holds what the caller put
// there.
std::optional<double> undefinedAngle(const char **why, const char *reason)
{
    if (why)
        *why = reason;
    return std::nullopt;
}

// The angle from the dot product and the squared norms.
std::optional<double> angleFromSums(double dot, double na, double nb, const char **why)
{
    // Written as !(n > 0) so that a NaN sum is refused as well; n <= 0 would let it through.
    if (!(na > 0) || !(nb > 0))
        return undefinedAngle(why, kZeroVectorBetween);
    // Rounding can push the quotient of parallel vectors just past 1, where acos returns NaN; the
    // clamp prevents that.
    return std::acos(std::clamp(dot / (std::sqrt(na) * std::sqrt(nb)), -1.0, 1.0));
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
    return angleFromSums(dot, na, nb, why);
}

std::optional<double> vectorAngle(Vec2 a, Vec2 b, const char **why)
{
    // The sums of the general form in its order (the same bits), without its loop.
    double dot = 0, na = 0, nb = 0;
    dot += a.x * b.x;
    dot += a.y * b.y;
    na += a.x * a.x;
    na += a.y * a.y;
    nb += b.x * b.x;
    nb += b.y * b.y;
    return angleFromSums(dot, na, nb, why);
}

} // namespace pelmora::geo
