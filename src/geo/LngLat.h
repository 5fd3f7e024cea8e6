#pragma once

namespace pelmora::geo {

// A position in decimal degrees, longitude first (WGS-84 or GCJ-02, depending on where it comes from).
struct LngLat {
    double lng = 0;
    double lat = 0;
    friend constexpr bool operator==(const LngLat &, const LngLat &) = default;
};

// A plane vector: Web Mercator metres, or differences of degrees.
struct Vec2 {
    double x = 0;
    double y = 0;
    friend constexpr bool operator==(const Vec2 &, const Vec2 &) = default;
};

} // namespace pelmora::geo
