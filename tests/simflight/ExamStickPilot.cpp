#include "simflight/ExamStickPilot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace simflighttest {

using vehiclemodel::Multirotor;
using vehiclemodel::Sticks;
using vehiclemodel::Vec3;
using vehiclemodel::VehicleState;

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;
constexpr double kPositionGain = 0.8;  // m/s towards a target per metre away
constexpr double kHeightGain = 1.0;    // m/s of climb per metre below the height
constexpr double kYawGain = 2.0;       // deg/s of turn per degree off the heading
constexpr double kMaxTurnRate = 60;    // deg/s the student turns at most
constexpr double kRadialGain = 1.5;    // m/s back towards the circle per metre off it
constexpr double kSpinRate = 30;       // deg/s, well above the exam's lowest turn rate
constexpr double kSpinDegrees = 368;   // a little past the full turn, as a student does
constexpr double kSlide = 0.5;         // m/s of the flawed manoeuvres' slip
constexpr double kRushSpeed = 3.6;     // m/s along a circle when hurrying, above the exam's 3 m/s
constexpr double kWaitSeconds = 1;     // on the ground before arming
constexpr double kArmedSeconds = 0.5;  // armed before lifting, well within the drone's disarm on low throttle
constexpr double kHoverSeconds = 4;
constexpr double kSettleSeconds = 3;

double wrap180(double deg)
{
    deg = std::fmod(deg + 180, 360);
    return deg < 0 ? deg + 180 : deg - 180;
}

double headingOf(Vec3 v) { return std::atan2(v.east, v.north) / kDeg; }

Vec3 horizontal(Vec3 v) { return {v.east, v.north, 0}; }

// The stick deflection that gives fraction (−1..1) of a stick's full effect: the model ignores the
// deadband around centre and rescales the rest, so the student pushes just past it.
double deflection(double fraction)
{
    fraction = std::clamp(fraction, -1.0, 1.0);
    if (std::abs(fraction) < 1e-3)
        return 0;
    const double db = Multirotor::kStickDeadband;
    return std::copysign(db + (1 - db) * std::abs(fraction), fraction);
}
} // namespace

Vec3 ExamField::across() const { return {std::sin(acrossDeg * kDeg), std::cos(acrossDeg * kDeg), 0}; }

Vec3 ExamField::forward() const
{
    const Vec3 a = across();
    return {-a.north, a.east, 0};
}

double ExamField::tailHeadingDeg() const { return std::fmod(acrossDeg + 270, 360.0); }

ExamStickPilot::ExamStickPilot(ExamField field, Flaw flaw) : m_field(field), m_flaw(flaw) {}

Vec3 ExamStickPilot::takeOffPoint() const { return m_field.forward() * -std::max(1.2 * m_field.radius, 4.0); }

void ExamStickPilot::next(Phase phase)
{
    m_phase = phase;
    m_inPhase = 0;
    m_progress = 0;
}

Sticks ExamStickPilot::toward(const VehicleState &s, Vec3 velocity, double height, double headingDeg,
                              double turnRateDegS) const
{
    Sticks out;
    // The roll and pitch sticks set a ground velocity in the body frame.
    const double yaw = s.yawDeg * kDeg;
    const double forward = velocity.east * std::sin(yaw) + velocity.north * std::cos(yaw);
    const double right = velocity.east * std::cos(yaw) - velocity.north * std::sin(yaw);
    const double wanted = std::hypot(forward, right) / Multirotor::kMaxHoldSpeed;
    if (wanted > 1e-3) {
        const double length = deflection(std::min(wanted, 1.0));
        out.pitch = forward / Multirotor::kMaxHoldSpeed / wanted * length;
        out.roll = right / Multirotor::kMaxHoldSpeed / wanted * length;
    }
    // Centred throttle holds the height; off it, the throttle sets a climb rate.
    const double below = height - s.position.up;
    if (std::abs(below) > 0.05) {
        const double climb = std::clamp(below * kHeightGain, -0.8, 2.0);
        out.throttle = deflection(climb > 0 ? climb / Multirotor::kMaxClimb : climb / Multirotor::kMaxDescent);
    }
    const double off = wrap180(headingDeg - s.yawDeg);
    const double rate = turnRateDegS + std::clamp(off * kYawGain, -kMaxTurnRate, kMaxTurnRate);
    if (turnRateDegS != 0 || std::abs(off) > 0.5)
        out.yaw = deflection(rate / Multirotor::kMaxYawRateDegS);
    return out;
}

Sticks ExamStickPilot::holdHere(const VehicleState &s, double headingDeg) const
{
    return toward(s, {}, kHeight, headingDeg);
}

Sticks ExamStickPilot::goTo(const VehicleState &s, Vec3 target, double speed, double headingDeg) const
{
    Vec3 v = horizontal(target - s.position) * kPositionGain;
    const double l = v.horizontalLength();
    if (l > speed)
        v = v * (speed / l);
    else if (l < 0.05)
        v = {}; // close enough: centred sticks hold the spot
    return toward(s, v, kHeight, headingDeg);
}

bool ExamStickPilot::circle(const VehicleState &s, Vec3 centre, bool anticlockwise, double arc, double radius,
                            double speed, Sticks *sticks)
{
    const Vec3 r = horizontal(s.position - centre);
    if (m_inPhase == 0)
        m_lastRadius = r;
    m_progress += std::abs(std::atan2(m_lastRadius.east * r.north - m_lastRadius.north * r.east,
                                      m_lastRadius.east * r.east + m_lastRadius.north * r.north));
    m_lastRadius = r;
    const double length = std::max(r.horizontalLength(), 1e-6);
    const Vec3 out = r * (1 / length);
    const Vec3 tangent = anticlockwise ? Vec3{-out.north, out.east, 0} : Vec3{out.north, -out.east, 0};
    const Vec3 v = tangent * speed + out * ((radius - length) * kRadialGain);
    // The nose follows the path: turn with the circle, corrected towards the tangent.
    const double turn = speed / m_field.radius / kDeg * (anticlockwise ? -1 : 1);
    *sticks = toward(s, v, kHeight, headingOf(tangent), turn);
    return m_progress >= arc;
}

PilotInput ExamStickPilot::fly(const VehicleState &s, double dtSeconds)
{
    PilotInput in;
    in.armed = s.armed;
    const Phase before = m_phase;
    const double tail = m_field.tailHeadingDeg();
    const double r = m_field.radius;
    Sticks &sticks = in.sticks;
    switch (m_phase) {
    case Phase::Waiting:
        in.armed = false;
        sticks.throttle = -1;
        if (m_inPhase >= kWaitSeconds)
            next(Phase::Arming);
        break;
    case Phase::Arming:
        in.armed = true; // throttle low, as arming needs
        sticks.throttle = -1;
        if (m_inPhase >= kArmedSeconds)
            next(Phase::Climbing);
        break;
    case Phase::Climbing:
        sticks = holdHere(s, tail);
        if (s.position.up >= kHeight - 0.1)
            next(Phase::Entering);
        break;
    case Phase::Entering:
        sticks = goTo(s, {}, 1.0, tail);
        if (horizontal(s.position).horizontalLength() < 0.2 && s.velocity.horizontalLength() < 0.2)
            next(Phase::Hovering);
        break;
    case Phase::Hovering:
        sticks = holdHere(s, tail);
        if (m_inPhase >= kHoverSeconds) {
            next(Phase::Spinning);
            m_lastYaw = s.yawDeg;
        }
        break;
    case Phase::Spinning: {
        m_progress += wrap180(s.yawDeg - m_lastYaw);
        m_lastYaw = s.yawDeg;
        const Vec3 slide = m_flaw == Flaw::SpinDrift ? m_field.across() * kSlide : Vec3{};
        sticks = toward(s, slide, kHeight, s.yawDeg, kSpinRate);
        if (m_progress >= kSpinDegrees)
            next(m_flaw == Flaw::SpinDrift ? Phase::Returning : Phase::Facing);
        break;
    }
    case Phase::Facing:
        sticks = goTo(s, {}, 0.5, tail);
        if (m_inPhase >= kSettleSeconds && horizontal(s.position).horizontalLength() < 0.2
            && std::abs(wrap180(tail - s.yawDeg)) < 2)
            next(Phase::Circle1);
        break;
    case Phase::Circle1: {
        // A flawed student slips after the circle's first third, and gives up half-way round.
        const bool slips = (m_flaw == Flaw::CircleDrift || m_flaw == Flaw::CircleRush) && m_progress > kPi / 3;
        const bool widen = slips && m_flaw == Flaw::CircleDrift;
        const double radius = widen ? horizontal(s.position - m_field.circle1()).horizontalLength() + kSlide / kRadialGain : r;
        const double speed = slips && m_flaw == Flaw::CircleRush ? kRushSpeed : kCircleSpeed;
        if (circle(s, m_field.circle1(), true, slips ? kPi : 2 * kPi, radius, speed, &sticks))
            next(slips ? Phase::Returning : Phase::Circle2);
        break;
    }
    case Phase::Circle2:
        if (circle(s, m_field.circle2(), false, 2 * kPi + 0.3, r, kCircleSpeed, &sticks))
            next(Phase::Returning);
        break;
    case Phase::Returning: {
        const Vec3 landing = m_field.forward() * -(1.5 * r + 1);
        sticks = goTo(s, landing, 1.5, tail);
        if (horizontal(s.position - landing).horizontalLength() < 0.3)
            next(Phase::Landing);
        break;
    }
    case Phase::Landing:
        sticks = holdHere(s, tail);
        sticks.throttle = deflection(-std::clamp(s.position.up + 0.3, 0.3, 1.0) / Multirotor::kMaxDescent);
        if (s.onGround) {
            in.armed = false;
            sticks.throttle = -1;
            next(Phase::Done);
        }
        break;
    case Phase::Done:
        in.armed = false;
        sticks = {};
        sticks.throttle = -1;
        break;
    }
    if (m_phase == before)
        m_inPhase += dtSeconds; // a new phase starts its clock at its first call
    return in;
}

} // namespace simflighttest
