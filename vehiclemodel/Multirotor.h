#pragma once

#include "vehiclemodel/Sticks.h"
#include "vehiclemodel/Vec3.h"
#include "vehiclemodel/Wind.h"

#include <optional>

namespace vehiclemodel {

// How the sticks fly the vehicle.
enum class FlightMode {
    Attitude,     // sticks tilt the vehicle; centred, it keeps level and drifts with the wind
    PositionHold, // sticks set a ground speed; centred, it brakes and holds its position against the wind
};

// Where the vehicle is and how it sits, in a local east-north-up frame.
struct VehicleState {
    Vec3 position;          // metres from the origin; up is the height above the ground
    Vec3 velocity;          // m/s over the ground
    double rollDeg = 0;     // right side down is positive
    double pitchDeg = 0;    // nose up is positive (flying forward pitches down)
    double yawDeg = 0;      // heading, clockwise from north, 0..360
    double yawRateDegS = 0; // clockwise is positive
    bool armed = false;
    bool onGround = true; // resting on the ground (landed), not climbing away from it

    // The angle between the thrust and the vertical, from roll and pitch.
    double tiltDeg() const;
};

// A point-mass multirotor with yaw. Thrust always carries the weight (height hold and climb rates are
// flown directly), so tilting it gives a horizontal acceleration of g·tan(tilt); air drag pulls the
// velocity towards the wind's, which is why a level vehicle drifts with the air. Roll, pitch and yaw
// rate follow their targets with a first-order lag. The physics runs in fixed 5 ms steps whatever the
// caller's step, so the same inputs give the same trajectory.
class Multirotor {
public:
    static constexpr double kStepSeconds = 0.005;      // 200 Hz
    static constexpr double kAttitudeLagSeconds = 0.15; // time constant of roll, pitch and yaw rate
    static constexpr double kMaxTiltDeg = 30;
    static constexpr double kMaxYawRateDegS = 120;
    static constexpr double kMaxClimb = 3;   // m/s at full throttle
    static constexpr double kMaxDescent = 1; // m/s at zero throttle
    static constexpr double kMaxHoldSpeed = 5; // m/s at full stick in position hold
    static constexpr double kStickDeadband = 0.05; // a stick within this of centre counts as centred
    static constexpr double kGravity = 9.81;
    static constexpr double kDragPerSecond = 0.4; // acceleration per m/s of airspeed

    explicit Multirotor(FlightMode mode = FlightMode::Attitude) : m_mode(mode) {}

    // Advances by dtSeconds: as many 5 ms steps as fit, the rest carried to the next call. The wind
    // advances with the vehicle, step by step.
    void step(double dtSeconds, const Sticks &sticks, Wind &wind);

    const VehicleState &state() const { return m_state; }
    // Puts the vehicle in a state (e.g. landed at a point); the holds start afresh.
    void setState(const VehicleState &state);

    FlightMode mode() const { return m_mode; }
    void setMode(FlightMode mode);
    // Disarmed motors give no thrust: the vehicle stays on the ground, or falls to it.
    void setArmed(bool armed) { m_state.armed = armed; }

private:
    void fixedStep(const Sticks &sticks, Vec3 wind);
    double climbTarget(double throttle);
    Vec3 holdAcceleration(Vec3 stickVelocity, bool centred);
    void lagAttitude(double rollDeg, double pitchDeg, double yawRateDegS);
    void resetHolds();

    VehicleState m_state;
    FlightMode m_mode;
    double m_pendingSeconds = 0;
    std::optional<double> m_holdHeight;
    std::optional<Vec3> m_holdPoint;
    Vec3 m_windTrim; // position hold's learned acceleration against a steady wind (integral term)
};

} // namespace vehiclemodel
