#pragma once

#include <optional>
#include <span>

#include "geo/LngLat.h"

namespace pelmora::geo {

// Why an angle is undefined (UTF-8), for callers that report it.
inline constexpr const char *kZeroVectorAngle = "零向量的夹角未定义";
inline constexpr const char *kZeroVectorBetween = "其中一个向量是零向量，夹角未定义";
inline constexpr const char *kDimensionsDiffer = "vectors of different dimension";

// Pi: std::numbers::pi written out (checked in Angles.cpp), as moc cannot parse <numbers>.
inline constexpr double kHalfTurnRadians = 3.141592653589793;

inline double radToDeg(double rad) { return rad * 180.0 / kHalfTurnRadians; }
inline double degToRad(double deg) { return deg * kHalfTurnRadians / 180.0; }

// These never throw: an undefined angle is empty, and *why (when given) names the reason.

// Angle in radians (0..pi) between v and the +y axis; the sign of x is not used. Empty for the
// zero vector.
std::optional<double> vectorAngleFromY(Vec2 v, const char **why = nullptr);

// Angle in radians (0..pi) between two vectors of equal dimension (2 or 3 components). Empty when
// either is the zero vector or the dimensions differ.
std::optional<double> vectorAngle(std::span<const double> a, std::span<const double> b, const char **why = nullptr);
std::optional<double> vectorAngle(Vec2 a, Vec2 b, const char **why = nullptr);

} // namespace pelmora::geo
