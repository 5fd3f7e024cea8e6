/*
 * Flies the vehicle from stick positions by stepping a multirotor model and copying its state
 * back. Each step first handles arming, then passes the vehicle's armed state and mode to the
 * model, advances it, and writes the result to the vehicle. The first step takes the vehicle's
 * present state as the model's start, so manual flight can begin in the air.
 */
#include "pilot/ManualPilot.h"

#include "vehicle/Vehicle.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {
constexpr quint64 kWindSeed = 1; // the same wind settings blow the same way every run
}

ManualPilot::ManualPilot() : m_model(vehiclemodel::FlightMode::PositionHold) {}

// Builds a new wind from the fixed seed, so a call in mid-flight also restarts the wind.
void ManualPilot::setWind(const vehiclemodel::WindSettings &settings) { m_wind = vehiclemodel::Wind(settings, kWindSeed); }

void ManualPilot::fly(Vehicle &vehicle, qint64 nowMs)
{
    if (!vehicle.armed() && m_sticks.throttle > 0.1)
        vehicle.arm();
    if (vehicle.armed() && vehicle.onGround() && m_sticks.throttle <= -0.9)
        vehicle.disarm();
    // This also sets m_lastMs to now, so the first model step lasts zero seconds instead of the
    // whole time since zero.
    if (!m_origin)
        startFrom(vehicle, nowMs);

    m_model.setArmed(vehicle.armed());
    // Every mode except Attitude, Land included, is flown as position hold.
    m_model.setMode(vehicle.customMode() == flightmode::Attitude ? vehiclemodel::FlightMode::Attitude
                                                                  : vehiclemodel::FlightMode::PositionHold);
    m_model.step(double(nowMs - m_lastMs) / 1000.0, m_sticks, m_wind);
    m_lastMs = nowMs;

    const vehiclemodel::VehicleState &s = m_model.state();
    vehicle.setFlownState({geo::fromLocal(*m_origin, {s.position.east, s.position.north}), s.position.up,
                           {s.velocity.east, s.velocity.north}, s.velocity.up, s.rollDeg, s.pitchDeg, s.yawDeg,
                           s.yawRateDegS, s.onGround});
    showSticks(vehicle);
}

void ManualPilot::startFrom(const Vehicle &vehicle, qint64 nowMs)
{
    m_origin = vehicle.position();
    m_lastMs = nowMs;
    vehiclemodel::VehicleState s;
    s.position = {0, 0, vehicle.relativeAlt()};
    s.velocity = {vehicle.velocity().x, vehicle.velocity().y, vehicle.climbRate()};
    // Brings yaw into 0 to 360, for example -90 to 270; this works for yaw down to -360.
    s.yawDeg = std::fmod(vehicle.yawDeg() + 360.0, 360.0);
    s.yawRateDegS = vehicle.yawRateDeg();
    s.armed = vehicle.armed();
    s.onGround = vehicle.onGround();
    m_model.setState(s);
}

// The controller's setpoint shows the sticks on its radio channels, as the parameters scale them.
void ManualPilot::showSticks(Vehicle &vehicle) const
{
    auto unit = [](double v) { return std::clamp(v, -1.0, 1.0); };
    const double maxH = vehicle.params().valueOr(QStringLiteral("MAN_VELH_MAX"), 10);
    const double up = unit(m_sticks.throttle);
    const Vec2 forward = geo::headingVector(vehicle.yawDeg());
    // Forward turned 90 degrees clockwise: facing north (0, 1) gives east (1, 0).
    const Vec2 right{forward.y, -forward.x};
    const Vec2 vel = (forward * unit(m_sticks.pitch) + right * unit(m_sticks.roll)) * maxH;
    // Climb and descent have separate limits: with the defaults, throttle 0.5 shows 1.5 m/s up and
    // -0.5 shows 1 m/s down.
    const double climb = up * (up >= 0 ? vehicle.params().valueOr(QStringLiteral("MAN_VELU_MAX"), 3)
                                       : vehicle.params().valueOr(QStringLiteral("MAN_VELD_MAX"), 2));
    vehicle.setSetpoint({vel.x, vel.y, climb, unit(m_sticks.yaw) * 90});
}

} // namespace sim
