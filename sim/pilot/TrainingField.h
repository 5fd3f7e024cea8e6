#pragma once

#include "vehicle/GeoPoint.h"

namespace sim {

// A practical-flight exam field: the two circle centres of the figure-eight, seen from the pilot's
// place with circle 1 on the left and circle 2 on the right.
struct TrainingField {
    GeoPoint circle1;
    GeoPoint circle2;
    double hOffset = 1.0; // radial tolerance of a circle, metres

    GeoPoint mid() const { return geo::fromLocal(circle1, geo::toLocal(circle1, circle2) * 0.5); }
    double radius() const { return geo::distanceM(circle1, circle2) / 2; }
    // Unit vector from circle 1 to circle 2, in metres east/north.
    Vec2 across() const { return geo::toLocal(circle1, circle2).normalized(); }
    // Unit vector away from the pilot: the nose direction with the tail towards the pilot.
    Vec2 forward() const
    {
        const Vec2 a = across();
        return {-a.y, a.x};
    }
    double tailHeading() const { return geo::headingOf(forward()); }
};

} // namespace sim
