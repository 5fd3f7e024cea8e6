#pragma once

#include <cmath>
#include <limits>

namespace pelmora {

// The members of one telemetry position update that the exam reads. Missing numbers are NaN.
struct PositionSample {
    double lng = std::numeric_limits<double>::quiet_NaN(); // GCJ-02 degrees
    double lat = std::numeric_limits<double>::quiet_NaN();
    double height = std::numeric_limits<double>::quiet_NaN(); // metres above home
    double sx = std::numeric_limits<double>::quiet_NaN();     // east speed, m/s
    double sy = std::numeric_limits<double>::quiet_NaN();     // north speed, m/s

    bool hasLng() const { return !std::isnan(lng); }
    bool hasLngLat() const { return !std::isnan(lng) && !std::isnan(lat); }
    bool hasHeight() const { return !std::isnan(height); }
    bool hasSpeed() const { return !std::isnan(sx) && !std::isnan(sy); }
};

// The members of one telemetry attitude update that the exam reads.
struct AttitudeSample {
    double yaw = std::numeric_limits<double>::quiet_NaN();      // degrees, -180..180, clockwise from north
    double yawSpeed = std::numeric_limits<double>::quiet_NaN(); // degrees per second

    bool hasYaw() const { return !std::isnan(yaw); }
};

} // namespace pelmora
