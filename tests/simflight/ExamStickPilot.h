#pragma once

#include "vehiclemodel/Multirotor.h"
#include "vehiclemodel/Sticks.h"
#include "vehiclemodel/Vec3.h"

namespace simflighttest {

// The practical-exam field in local metres: the centre bucket at the origin, circle 1 at −radius
// and circle 2 at +radius along acrossDeg (the heading from circle 1 to circle 2). The pilot stands
// on the side a quarter turn anticlockwise of acrossDeg, so the tail-facing heading is acrossDeg − 90.
struct ExamField {
    double radius = 5;
    double acrossDeg = 90;

    vehiclemodel::Vec3 across() const;
    // Away from the pilot: the nose's direction with the tail towards the pilot.
    vehiclemodel::Vec3 forward() const;
    double tailHeadingDeg() const;
    vehiclemodel::Vec3 circle1() const { return across() * -radius; }
    vehiclemodel::Vec3 circle2() const { return across() * radius; }
};

// What the student does with the transmitter at one moment: the sticks and the arming switch.
struct PilotInput {
    vehiclemodel::Sticks sticks;
    bool armed = false;
};

// A steady student flying the whole practical exam in position hold with the sticks, as the exam
// wants it: arms with the throttle low behind the bucket, climbs, flies into the bucket tail to the
// pilot and hovers, spins a full turn clockwise, flies the figure-eight (circle 1 anticlockwise,
// circle 2 clockwise, nose along the path), returns behind the field, lands and disarms. Each
// manoeuvre is a phase of a small state machine steered by proportional control on the vehicle's
// state (positions in the field's frame). A flaw makes the student slip in one manoeuvre; after it
// the student gives up and lands.
class ExamStickPilot {
public:
    enum class Flaw {
        None,
        SpinDrift,   // slides sideways during the spin, beyond its 2 m
        CircleDrift, // widens the first circle beyond its tolerance
        CircleRush,  // hurries along the first circle, faster than the exam allows
    };
    enum class Phase { Waiting, Arming, Climbing, Entering, Hovering, Spinning, Facing, Circle1, Circle2, Returning, Landing, Done };

    static constexpr double kHeight = 2.5;      // m, the exam height
    static constexpr double kCircleSpeed = 1.2; // m/s along a circle

    explicit ExamStickPilot(ExamField field, Flaw flaw = Flaw::None);

    // Where the student takes off: behind the bucket, on the pilot's side.
    vehiclemodel::Vec3 takeOffPoint() const;
    // The sticks and switch for the vehicle's state now; dtSeconds since the previous call.
    PilotInput fly(const vehiclemodel::VehicleState &state, double dtSeconds);
    Phase phase() const { return m_phase; }

private:
    void next(Phase phase);
    // Sticks that give a ground velocity (m/s), a climb towards height and a turn towards a heading.
    vehiclemodel::Sticks toward(const vehiclemodel::VehicleState &s, vehiclemodel::Vec3 velocity, double height,
                                double headingDeg, double turnRateDegS = 0) const;
    vehiclemodel::Sticks holdHere(const vehiclemodel::VehicleState &s, double headingDeg) const;
    vehiclemodel::Sticks goTo(const vehiclemodel::VehicleState &s, vehiclemodel::Vec3 target, double speed,
                              double headingDeg) const;
    // Flies around centre at radius and speed, anticlockwise or not; true once arc radians are flown.
    bool circle(const vehiclemodel::VehicleState &s, vehiclemodel::Vec3 centre, bool anticlockwise, double arc,
                double radius, double speed, vehiclemodel::Sticks *sticks);

    ExamField m_field;
    Flaw m_flaw;
    Phase m_phase = Phase::Waiting;
    double m_inPhase = 0;   // seconds in the current phase
    double m_progress = 0;  // degrees turned, or radians of arc flown, in the current phase
    double m_lastYaw = 0;
    vehiclemodel::Vec3 m_lastRadius;
};

} // namespace simflighttest
