#pragma once

#include <span>
#include <stdexcept>

#include "geo/LngLat.h"

namespace pelmora::geo {

// Raised when an angle is asked of a zero vector; what() is the user-facing message (UTF-8).
class GeoError : public std::domain_error {
public:
    using std::domain_error::domain_error;
};

double radToDeg(double rad);
double degToRad(double deg);

// Angle in radians (0..pi) between v and the +y axis; the sign of x is not used.
// Throws GeoError for the zero vector.
double vectorAngleFromY(Vec2 v);

// Angle in radians (0..pi) between two vectors of equal dimension (2 or 3 components).
// Throws GeoError when either is the zero vector, std::invalid_argument when the dimensions differ.
double vectorAngle(std::span<const double> a, std::span<const double> b);
double vectorAngle(Vec2 a, Vec2 b);

} // namespace pelmora::geo
