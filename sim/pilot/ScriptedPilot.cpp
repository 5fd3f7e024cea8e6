/*
 * Runs a list of manoeuvres on a vehicle and provides the functions that build them. Each builder
 * returns a closure that is called once per step, sends a setpoint and returns true when done.
 * State that must last between steps lives in the leg's progress or in pointers the closure
 * captures, which are filled on its first call. Start positions are therefore taken when a leg
 * begins, not when the flight is put together.
 */
#include "pilot/ScriptedPilot.h"

#include "vehicle/Vehicle.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace sim {

void ScriptedPilot::fly(Vehicle &vehicle, qint64 nowMs)
{
    // When a leg ends, the next one begins in the same step with the same time, and its setpoint
    // replaces the last. A leg that ends at once, such as setMode, costs no step.
    while (m_index < m_legs.size()) {
        // A negative start time marks a leg that has not begun yet.
        if (m_legStartMs < 0) {
            m_legStartMs = nowMs;
            m_progress = 0;
        }
        // Leg is rebuilt each step, but its progress refers to m_progress, so the accumulated
        // value is kept.
        Leg leg{vehicle, geo::toLocal(m_origin, vehicle.position()), nowMs - m_legStartMs, m_progress, m_returnStarted};
        if (!m_legs[m_index](leg))
            return;
        ++m_index;
        m_legStartMs = -1;
    }
    vehicle.setSetpoint({});
}

namespace manoeuvre {

namespace {
constexpr double kPositionGain = 0.8; // 1/s
constexpr double kHeightGain = 1.0;
constexpr double kYawGain = 2.0;
constexpr double kMaxTurnRate = 60.0;

double climbTo(const Vehicle &v, double height) { return std::clamp((height - v.relativeAlt()) * kHeightGain, -1.0, 1.0); }

double turnRateTo(const Vehicle &v, double heading)
{
    // Wrapping picks the shorter way: from 350 to 10 degrees is +20, giving 40 deg/s. Errors above
    // 30 degrees reach the limit.
    return std::clamp(geo::wrap180(heading - v.yawDeg()) * kYawGain, -kMaxTurnRate, kMaxTurnRate);
}

// Flies at full speed until close, then slows in proportion to the distance; at 1 m/s the slowing
// starts 1.25 m out.
Vec2 approach(Vec2 from, Vec2 to, double speed)
{
    const Vec2 v = (to - from) * kPositionGain;
    return v.length() > speed ? v.normalized() * speed : v;
}

void command(Vehicle &v, Vec2 vel, double up, double yawRate) { v.setSetpoint({vel.x, vel.y, up, yawRate}); }
} // namespace

ScriptedPilot::Manoeuvre waitOnGround(qint64 ms)
{
    return [ms](ScriptedPilot::Leg &l) {
        l.vehicle.setSetpoint({});
        return l.elapsedMs >= ms;
    };
}

ScriptedPilot::Manoeuvre takeOff(double height)
{
    return [height](ScriptedPilot::Leg &l) {
        // Progress serves as a flag here: it stays 0 until arming succeeds, so a refused arm is
        // tried again next step and no climb is commanded before.
        if (l.progress == 0) {
            l.vehicle.setMode(flightmode::Position);
            if (!l.vehicle.arm())
                return false;
            l.progress = 1;
        }
        // Lift off from where it stands.
        const double up = std::clamp((height - l.vehicle.relativeAlt()) * kHeightGain, 0.2, 1.0);
        command(l.vehicle, {}, up, 0);
        // The 0.2 m/s minimum climb keeps the last centimetres from taking ever longer; for a
        // height of 3 m the leg ends at 2.95 m.
        return l.vehicle.relativeAlt() >= height - 0.05;
    };
}

ScriptedPilot::Manoeuvre hold(qint64 ms)
{
    std::shared_ptr<Vec2> at;
    return [ms, at](ScriptedPilot::Leg &l) mutable {
        if (!at)
            at = std::make_shared<Vec2>(l.pos);
        // Only the position is corrected; the climb rate is zero, so a height error stays.
        command(l.vehicle, approach(l.pos, *at, 1.0), 0, 0);
        if (l.elapsedMs >= ms) {
            at.reset();
            return true;
        }
        return false;
    };
}

ScriptedPilot::Manoeuvre holdUntilReturnStarted()
{
    std::shared_ptr<Vec2> at;
    return [at](ScriptedPilot::Leg &l) mutable {
        if (!at)
            at = std::make_shared<Vec2>(l.pos);
        command(l.vehicle, approach(l.pos, *at, 1.0), 0, 0);
        // The pilot keeps this flag once set, so an exercise that started during an earlier leg
        // ends the wait on its first step.
        return l.returnStarted;
    };
}

ScriptedPilot::Manoeuvre setMode(int customMode)
{
    return [customMode](ScriptedPilot::Leg &l) {
        l.vehicle.setMode(customMode);
        return true;
    };
}

ScriptedPilot::Manoeuvre turnTo(double heading)
{
    std::shared_ptr<Vec2> at;
    return [heading, at](ScriptedPilot::Leg &l) mutable {
        if (!at)
            at = std::make_shared<Vec2>(l.pos);
        command(l.vehicle, approach(l.pos, *at, 1.0), 0, turnRateTo(l.vehicle, heading));
        if (std::abs(geo::wrap180(heading - l.vehicle.yawDeg())) < 1.0) {
            at.reset();
            return true;
        }
        return false;
    };
}

ScriptedPilot::Manoeuvre goTo(Vec2 target, double height, double speed, Nose nose, double heading)
{
    return [=](ScriptedPilot::Leg &l) {
        const Vec2 vel = approach(l.pos, target, speed);
        double rate = 0;
        if (nose == Nose::Fixed)
            rate = turnRateTo(l.vehicle, heading);
        else if (nose == Nose::Travel && (target - l.pos).length() > 1.0)
            rate = turnRateTo(l.vehicle, geo::headingOf(target - l.pos));
        command(l.vehicle, vel, climbTo(l.vehicle, height), rate);
        // Speed is checked too, so racing through the target does not count as arriving.
        return (target - l.pos).length() < 0.15 && l.vehicle.velocity().length() < 0.2
            && std::abs(l.vehicle.relativeAlt() - height) < 0.1;
    };
}

ScriptedPilot::Manoeuvre spin(double degrees, double rate, Vec2 drift)
{
    std::shared_ptr<Vec2> at;
    std::shared_ptr<double> lastYaw;
    return [=](ScriptedPilot::Leg &l) mutable {
        if (!at) {
            at = std::make_shared<Vec2>(l.pos);
            lastYaw = std::make_shared<double>(l.vehicle.yawDeg());
        }
        // Adds up wrapped yaw changes, so 359 to 1 counts as +2 and turns beyond 360 can be
        // measured. It needs less than 180 degrees of yaw per step.
        l.progress += geo::wrap180(l.vehicle.yawDeg() - *lastYaw);
        *lastYaw = l.vehicle.yawDeg();
        const double sign = degrees < 0 ? -1 : 1;
        // The sign makes both directions count down: for -90 degrees with -30 turned, 60 are left.
        const double left = std::abs(degrees) - sign * l.progress;
        // A drift is an unintended slide; without one the pilot holds the spot.
        const Vec2 vel = drift.length() > 0 ? drift : approach(l.pos, *at, 1.0);
        command(l.vehicle, vel, 0, sign * std::min(rate, std::max(5.0, left * kYawGain)));
        if (left <= 0.5) {
            at.reset();
            return true;
        }
        return false;
    };
}

ScriptedPilot::Manoeuvre circle(Vec2 centre, double radius, bool ccw, double arc, double speed, Nose nose, double heading)
{
    std::shared_ptr<Vec2> last;
    return [=](ScriptedPilot::Leg &l) mutable {
        const Vec2 r = l.pos - centre;
        if (!last)
            last = std::make_shared<Vec2>(r);
        // The angle swept since the last step is added without its sign, so progress grows
        // whichever way the drone moves.
        l.progress += std::abs(std::atan2(last->cross(r), last->dot(r)));
        *last = r;
        const Vec2 out = r.normalized();
        const Vec2 tangent = ccw ? Vec2{-out.y, out.x} : Vec2{out.y, -out.x};
        // The second term steers back to the radius: 0.5 m inside gives 0.75 m/s outwards.
        const Vec2 vel = tangent * speed + out * ((radius - r.length()) * 1.5);
        double rate = 0;
        if (nose == Nose::Travel) {
            // The tangent itself keeps turning, so its rate is added: 1 m/s at 6 m radius is about
            // 9.5 deg/s, negative anticlockwise. Without it the nose would trail by nearly 5
            // degrees.
            const double feedForward = geo::radToDeg(speed / radius) * (ccw ? -1 : 1);
            rate = feedForward + turnRateTo(l.vehicle, geo::headingOf(tangent));
        } else if (nose == Nose::Fixed) {
            rate = turnRateTo(l.vehicle, heading);
        }
        command(l.vehicle, vel, 0, rate);
        if (l.progress >= arc) {
            last.reset();
            return true;
        }
        return false;
    };
}

ScriptedPilot::Manoeuvre landAndDisarm()
{
    return [](ScriptedPilot::Leg &l) {
        l.vehicle.setMode(flightmode::Land);
        // Descends at 1 m/s down to 0.7 m, then slows to no less than 0.3 m/s, so the drone still
        // reaches the ground.
        command(l.vehicle, {}, -std::clamp(l.vehicle.relativeAlt() + 0.3, 0.3, 1.0), 0);
        if (!l.vehicle.onGround())
            return false;
        l.vehicle.disarm();
        l.vehicle.setMode(flightmode::Position);
        return true;
    };
}

} // namespace manoeuvre
} // namespace sim
