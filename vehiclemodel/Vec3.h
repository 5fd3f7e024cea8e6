#pragma once

#include <cmath>

namespace vehiclemodel {

// A vector in the local east-north-up frame, in metres (or metres per second, per second squared).
struct Vec3 {
    double east = 0;
    double north = 0;
    double up = 0;

    Vec3 operator+(Vec3 o) const { return {east + o.east, north + o.north, up + o.up}; }
    Vec3 operator-(Vec3 o) const { return {east - o.east, north - o.north, up - o.up}; }
    Vec3 operator*(double k) const { return {east * k, north * k, up * k}; }
    bool operator==(const Vec3 &) const = default;

    // Length of the horizontal part, ignoring up.
    double horizontalLength() const { return std::hypot(east, north); }
};

} // namespace vehiclemodel
