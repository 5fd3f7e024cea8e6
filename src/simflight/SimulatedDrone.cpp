/*
 * Steps a vehicle model against an injected clock and publishes its state as text frames. Four
 * timers share the work: physics() advances the model, and the other three read it through
 * telemetry() and emit frames at their own rates. Pausing stops the model but leaves the timers
 * running. Changes to arming or mode, and a new placement, send their frames at once while the
 * drone runs, so listeners need not wait for the next status timer.
 */
#include "simflight/SimulatedDrone.h"

#include "simflight/SimulatedFrames.h"

#include <algorithm>
#include <cmath>

namespace pelmora {

namespace {
constexpr double kEarthRadius = 6378137.0;
constexpr double kHomeAltitude = 12.0;       // metres above sea level of every take-off point
constexpr double kDisarmThrottle = -0.9;     // throttle held this low on the ground disarms...
constexpr qint64 kDisarmAfterMs = 3000;      // ...after this long, as a flight controller does
double radians(double deg) { return deg * 3.141592653589793 / 180.0; }
} // namespace

SimulatedDrone::SimulatedDrone(Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) {}

SimulatedDrone::~SimulatedDrone() = default;

void SimulatedDrone::placeAt(geo::LngLat takeOffWgs84, double headingDeg)
{
    m_origin = takeOffWgs84;
    vehiclemodel::VehicleState landed;
    // The inner fmod keeps the sign, so a turn is added and the result wrapped again: -90 gives
    // 270, and 450 gives 90.
    landed.yawDeg = std::fmod(std::fmod(headingDeg, 360.0) + 360.0, 360.0);
    m_vehicle.setState(landed);
    m_sticks = {};
    // Time spent at low throttle before the move must not count towards the automatic disarm after
    // it.
    m_lowThrottleMs = 0;
    if (isRunning())
        sendStatus();
}

void SimulatedDrone::start()
{
    if (isRunning())
        return;
    // Without this fresh baseline the first physics() call would count the time since the last run
    // as elapsed flight.
    m_lastPhysicsAt = m_clock.now();
    m_physics = m_clock.every(kPhysicsMs, [this] { physics(); });
    m_attitude = m_clock.every(kAttitudeMs, [this] { emit frame(simframes::attitude(telemetry())); });
    m_telemetry = m_clock.every(kTelemetryMs, [this] { emit frame(simframes::globalPositionInt(telemetry())); });
    m_status = m_clock.every(kStatusMs, [this] { sendStatus(); });
}

void SimulatedDrone::stop()
{
    m_physics.cancel();
    m_attitude.cancel();
    m_telemetry.cancel();
    m_status.cancel();
}

bool SimulatedDrone::isRunning() const { return m_physics.active(); }

void SimulatedDrone::setPaused(bool paused) { m_paused = paused; }

void SimulatedDrone::setMode(vehiclemodel::FlightMode mode)
{
    if (mode == m_vehicle.mode())
        return;
    m_vehicle.setMode(mode);
    if (isRunning())
        emit frame(simframes::heartbeat(telemetry()));
}

// Replaces the whole wind object, so whatever the old one had built up is dropped.
void SimulatedDrone::setWind(const vehiclemodel::WindSettings &settings, std::uint64_t seed)
{
    m_wind = vehiclemodel::Wind(settings, seed);
}

// True means the drone is armed on return, including when it already was; that case sends no
// heartbeat. disarm() answers in the same way.
bool SimulatedDrone::arm()
{
    if (state().armed)
        return true;
    if (!state().onGround)
        return false;
    m_vehicle.setArmed(true);
    m_lowThrottleMs = 0;
    if (isRunning())
        emit frame(simframes::heartbeat(telemetry()));
    return true;
}

bool SimulatedDrone::disarm()
{
    if (!state().armed)
        return true;
    if (!state().onGround)
        return false;
    m_vehicle.setArmed(false);
    if (isRunning())
        emit frame(simframes::heartbeat(telemetry()));
    return true;
}

// Flat-earth conversion scaled at the origin's latitude. One degree of latitude is about 111.3 km;
// at latitude 60 a degree of longitude is half that, so the same distance east spans twice the
// degrees. toLocal() uses the same scale and so reverses it.
geo::LngLat SimulatedDrone::toWgs84(const vehiclemodel::Vec3 &local) const
{
    const double lat = m_origin.lat + local.north / kEarthRadius * 180.0 / 3.141592653589793;
    const double lng = m_origin.lng
        + local.east / (kEarthRadius * std::cos(radians(m_origin.lat))) * 180.0 / 3.141592653589793;
    return {lng, lat};
}

vehiclemodel::Vec3 SimulatedDrone::toLocal(geo::LngLat wgs84) const
{
    const double north = radians(wgs84.lat - m_origin.lat) * kEarthRadius;
    const double east = radians(wgs84.lng - m_origin.lng) * kEarthRadius * std::cos(radians(m_origin.lat));
    return {east, north, 0};
}

geo::LngLat SimulatedDrone::position() const { return toWgs84(state().position); }

// Runs the physics up to the clock's time: a late timer (a busy event loop) steps more, so the
// simulation keeps real time; a stall longer than kMaxCatchUpMs is let go rather than replayed.
void SimulatedDrone::physics()
{
    const qint64 now = m_clock.now();
    // An elapsed 40 ms becomes one 0.04 s step; 900 ms becomes 0.25 s and the other 650 ms are
    // dropped. The lower bound rules out a negative step.
    const qint64 elapsed = std::clamp<qint64>(now - m_lastPhysicsAt, 0, kMaxCatchUpMs);
    m_lastPhysicsAt = now;
    // Boot time runs on through a pause and flight time does not. The baseline has moved as well,
    // so resuming does not replay the pause.
    m_bootMs += elapsed;
    if (m_paused || elapsed == 0)
        return;
    m_flightMs += elapsed;
    m_vehicle.step(elapsed / 1000.0, m_sticks, m_wind);
    // Throttle held right down on the ground disarms, as the flight controller does after landing.
    if (state().armed && state().onGround && m_sticks.throttle <= kDisarmThrottle) {
        m_lowThrottleMs += elapsed;
        if (m_lowThrottleMs >= kDisarmAfterMs)
            disarm();
    } else {
        // The hold must be unbroken: raising the throttle for one step, or leaving the ground,
        // starts the three seconds again.
        m_lowThrottleMs = 0;
    }
    emit stepped();
}

SimulatedTelemetry SimulatedDrone::telemetry() const
{
    const vehiclemodel::VehicleState &s = state();
    SimulatedTelemetry t;
    t.bootMs = m_bootMs;
    t.position = position();
    t.home = m_origin;
    t.homeAltitude = kHomeAltitude;
    t.height = s.position.up;
    t.velEast = s.velocity.east;
    t.velNorth = s.velocity.north;
    t.velUp = s.velocity.up;
    t.rollDeg = s.rollDeg;
    t.pitchDeg = s.pitchDeg;
    t.yawDeg = s.yawDeg;
    t.yawRateDegS = s.yawRateDegS;
    t.armed = s.armed;
    t.customMode = mode() == vehiclemodel::FlightMode::Attitude ? simframes::kAttitudeMode : simframes::kPositionMode;
    // Stick -1 reports 25 %, centre 50 % and +1 75 %; a disarmed drone reports 0 wherever the
    // stick is.
    t.throttlePercent = s.armed ? int(std::lround(50 + 25 * m_sticks.throttle)) : 0;
    return t;
}

void SimulatedDrone::sendStatus()
{
    // One snapshot feeds all five frames, so they agree on time and position.
    const SimulatedTelemetry t = telemetry();
    emit frame(simframes::heartbeat(t));
    emit frame(simframes::sysStatus(t));
    emit frame(simframes::vfrHud(t));
    emit frame(simframes::gps2Raw(t));
    emit frame(simframes::homePosition(t));
}

void SimulatedDrone::relay(const QString &text) { emit frame(text); }

void SimulatedDrone::sendIdentity()
{
    emit frame(simframes::identity());
    sendStatus();
}

} // namespace pelmora
