#include "vehiclemodel/Multirotor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vehiclemodel {

namespace {
constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kClimbLagSeconds = 0.3;  // vertical speed follows its target this fast
constexpr double kHeightGain = 1.0;       // m/s of climb per metre below the held height
constexpr double kPositionGain = 0.8;     // m/s towards the held point per metre away
constexpr double kVelocityGain = 2.0;     // m/s² per m/s of velocity error
constexpr double kVelocityIntegral = 1.0; // m/s² per second per m/s of velocity error
constexpr double kBrakedSpeed = 0.2;      // m/s under which braking ends and the point is held

// A stick past the deadband, rescaled so full stick still gives 1 and the response starts at 0.
double pastDeadband(double v)
{
    v = std::clamp(v, -1.0, 1.0);
    const double m = std::abs(v);
    if (m <= Multirotor::kStickDeadband)
        return 0;
    return std::copysign((m - Multirotor::kStickDeadband) / (1.0 - Multirotor::kStickDeadband), v);
}

// Shortens a horizontal vector to at most limit, keeping its direction.
Vec3 limited(Vec3 v, double limit)
{
    const double l = v.horizontalLength();
    return l > limit ? v * (limit / l) : v;
}

double maxTiltAcceleration()
{
    return Multirotor::kGravity * std::tan(Multirotor::kMaxTiltDeg * kDeg);
}
} // namespace

double VehicleState::tiltDeg() const
{
    // In this model a tilt gives g·tan(roll) sideways and g·tan(pitch) forward.
    return std::atan(std::hypot(std::tan(rollDeg * kDeg), std::tan(pitchDeg * kDeg))) / kDeg;
}

void Multirotor::setState(const VehicleState &state)
{
    m_state = state;
    m_pendingSeconds = 0;
    resetHolds();
}

void Multirotor::setMode(FlightMode mode)
{
    if (mode != m_mode)
        resetHolds();
    m_mode = mode;
}

void Multirotor::resetHolds()
{
    m_holdHeight.reset();
    m_holdPoint.reset();
    m_windTrim = {};
}

void Multirotor::step(double dtSeconds, const Sticks &sticks, Wind &wind)
{
    if (!(dtSeconds > 0))
        return;
    m_pendingSeconds += dtSeconds;
    // A small tolerance so that 1 s is 200 steps, not 199 and a rounding error.
    const auto steps = static_cast<long long>(std::floor(m_pendingSeconds / kStepSeconds + 1e-6));
    m_pendingSeconds = std::max(0.0, m_pendingSeconds - static_cast<double>(steps) * kStepSeconds);
    for (long long i = 0; i < steps; ++i) {
        wind.step(kStepSeconds);
        fixedStep(sticks, wind.velocity());
    }
}

double Multirotor::climbTarget(double throttle)
{
    const double t = pastDeadband(throttle);
    if (t == 0) {
        // Centred throttle holds the height it was released at.
        if (!m_holdHeight)
            m_holdHeight = m_state.position.up;
        return std::clamp(kHeightGain * (*m_holdHeight - m_state.position.up), -kMaxDescent, kMaxClimb);
    }
    m_holdHeight.reset();
    return t > 0 ? t * kMaxClimb : t * kMaxDescent;
}

Vec3 Multirotor::holdAcceleration(Vec3 stickVelocity, bool centred)
{
    const Vec3 ground{m_state.velocity.east, m_state.velocity.north, 0};
    const Vec3 here{m_state.position.east, m_state.position.north, 0};
    Vec3 target = stickVelocity;
    if (!centred) {
        m_holdPoint.reset();
    } else if (m_holdPoint) {
        target = limited((*m_holdPoint - here) * kPositionGain, kMaxHoldSpeed);
    } else if (ground.horizontalLength() < kBrakedSpeed) {
        m_holdPoint = here; // braked: hold where it stopped
    }
    // A PI velocity loop: the integral learns the steady wind, so the held point is kept without an offset.
    const Vec3 error = target - ground;
    m_windTrim = limited(m_windTrim + error * (kVelocityIntegral * kStepSeconds), maxTiltAcceleration());
    return error * kVelocityGain + m_windTrim;
}

void Multirotor::lagAttitude(double rollDeg, double pitchDeg, double yawRateDegS)
{
    // Exact first-order step: 63 % of a change is reached after one time constant.
    const double k = 1.0 - std::exp(-kStepSeconds / kAttitudeLagSeconds);
    m_state.rollDeg += (rollDeg - m_state.rollDeg) * k;
    m_state.pitchDeg += (pitchDeg - m_state.pitchDeg) * k;
    m_state.yawRateDegS += (yawRateDegS - m_state.yawRateDegS) * k;
}

void Multirotor::fixedStep(const Sticks &sticks, Vec3 wind)
{
    VehicleState &s = m_state;
    const double dt = kStepSeconds;
    const double yaw = s.yawDeg * kDeg;
    const Vec3 forward{std::sin(yaw), std::cos(yaw), 0};
    const Vec3 right{std::cos(yaw), -std::sin(yaw), 0};

    if (!s.armed) {
        resetHolds();
        lagAttitude(0, 0, 0);
        if (s.onGround) {
            s.velocity = {};
            return;
        }
    }

    const double climb = s.armed ? climbTarget(sticks.throttle) : 0;
    if (s.onGround && climb <= 0) {
        // Landed: nothing moves until the throttle lifts it.
        resetHolds();
        m_holdHeight = 0.0;
        lagAttitude(0, 0, 0);
        s.velocity = {};
        return;
    }

    if (s.armed) {
        // The roll and pitch sticks as one vector within the unit circle, so a diagonal is no steeper than
        // a single axis.
        const double r = std::clamp(sticks.roll, -1.0, 1.0);
        const double p = std::clamp(sticks.pitch, -1.0, 1.0);
        const double length = std::hypot(r, p);
        const double shaped = pastDeadband(std::min(length, 1.0));
        const double stickRight = length > 0 ? r / length * shaped : 0;
        const double stickForward = length > 0 ? p / length * shaped : 0;

        // The wanted horizontal acceleration in the body frame (forward, right), at most g·tan(30°).
        double accForward = stickForward * maxTiltAcceleration();
        double accRight = stickRight * maxTiltAcceleration();
        if (m_mode == FlightMode::PositionHold) {
            const Vec3 wanted = (forward * stickForward + right * stickRight) * kMaxHoldSpeed;
            const Vec3 acc = limited(holdAcceleration(wanted, shaped == 0), maxTiltAcceleration());
            accForward = acc.east * forward.east + acc.north * forward.north;
            accRight = acc.east * right.east + acc.north * right.north;
        }
        lagAttitude(std::atan(accRight / kGravity) / kDeg, -std::atan(accForward / kGravity) / kDeg,
                    pastDeadband(sticks.yaw) * kMaxYawRateDegS);
        s.velocity.up += (climb - s.velocity.up) * (1.0 - std::exp(-dt / kClimbLagSeconds));
    } else {
        s.velocity.up -= kGravity * dt; // falling
    }

    // The lagged attitude, not the wanted one, is what accelerates the vehicle.
    const double tiltForward = kGravity * std::tan(-s.pitchDeg * kDeg);
    const double tiltRight = kGravity * std::tan(s.rollDeg * kDeg);
    const Vec3 airspeed{s.velocity.east - wind.east, s.velocity.north - wind.north, 0};
    const Vec3 acc = forward * tiltForward + right * tiltRight - airspeed * kDragPerSecond;
    s.velocity.east += acc.east * dt;
    s.velocity.north += acc.north * dt;
    s.position = s.position + s.velocity * dt;

    s.yawDeg = std::fmod(s.yawDeg + s.yawRateDegS * dt, 360.0);
    if (s.yawDeg < 0)
        s.yawDeg += 360.0;

    // The ground stops it: it cannot go below 0 m, and touching down while not climbing lands it.
    s.onGround = false;
    if (s.position.up <= 0) {
        s.position.up = 0;
        if (s.velocity.up <= 0) {
            s.velocity = {};
            s.onGround = true;
        }
    }
}

} // namespace vehiclemodel
