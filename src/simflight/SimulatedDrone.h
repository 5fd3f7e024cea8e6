#pragma once

#include "app/Clock.h"
#include "geo/LngLat.h"
#include "simflight/SimulatedFrames.h"

#include "vehiclemodel/Multirotor.h"
#include "vehiclemodel/Wind.h"

#include <QObject>
#include <QString>

namespace pelmora {

// A drone simulated inside the station: the shared vehicle model stepped at 200 Hz on the injected
// clock, with its wind, sending the frames the drone link delivers (attitude every 8 ms, position
// every 20 ms, the rest once a second) so the dashboard, the map, the voice and the exam run on it
// unchanged. Positions are WGS-84 around a take-off point; the local frame's origin is that point.
class SimulatedDrone : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kPhysicsMs = 5;
    static constexpr qint64 kAttitudeMs = 8; // stick to telemetry stays under 20 ms
    static constexpr qint64 kTelemetryMs = 20;
    static constexpr qint64 kStatusMs = 1000;
    static constexpr qint64 kMaxCatchUpMs = 250;
    // The serial the simulated drone links under; no real drone has it.
    static QString serial() { return QStringLiteral("SIM-PRACTICE"); }

    explicit SimulatedDrone(Clock &clock, QObject *parent = nullptr);
    ~SimulatedDrone() override;

    // Lands the drone, disarmed, at the take-off point (WGS-84) with its nose on headingDeg; the
    // sticks centre. The physics keeps running (or stays paused).
    void placeAt(geo::LngLat takeOffWgs84, double headingDeg = 0);
    // Starts or stops the physics and the frames; a stopped drone sends nothing.
    void start();
    void stop();
    bool isRunning() const;
    // Freezes the physics and the wind; frames keep going out with the frozen state.
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }

    void setSticks(const vehiclemodel::Sticks &sticks) { m_sticks = sticks; }
    const vehiclemodel::Sticks &sticks() const { return m_sticks; }
    void setMode(vehiclemodel::FlightMode mode);
    void setWind(const vehiclemodel::WindSettings &settings, std::uint64_t seed = 1);
    const vehiclemodel::Wind &wind() const { return m_wind; }
    // Arming needs the drone on the ground; disarming in the air is refused. Throttle held right down
    // on the ground for three seconds disarms by itself.
    bool arm();
    bool disarm();

    const vehiclemodel::VehicleState &state() const { return m_vehicle.state(); }
    vehiclemodel::FlightMode mode() const { return m_vehicle.mode(); }
    geo::LngLat takeOffPoint() const { return m_origin; }
    // The vehicle's position (WGS-84) and a local point's.
    geo::LngLat position() const;
    geo::LngLat toWgs84(const vehiclemodel::Vec3 &local) const;
    // A WGS-84 point in the local frame (up 0).
    vehiclemodel::Vec3 toLocal(geo::LngLat wgs84) const;
    // Milliseconds the drone has been running (its boot time in the frames).
    qint64 bootMs() const { return m_bootMs; }
    // Milliseconds the physics has run, pauses left out.
    qint64 flightMs() const { return m_flightMs; }
    // What its frames report now.
    SimulatedTelemetry telemetry() const;
    // The frames a newly opened link starts with: who the drone is, then its status.
    void sendIdentity();
    // Sends a frame the service relays on the drone's link besides the drone's own (training events).
    void relay(const QString &text);

signals:
    // A frame as the drone link delivers it (the service's relayed JSON).
    void frame(const QString &text);
    // The physics advanced one or more steps.
    void stepped();

private:
    void physics();
    void sendStatus();

    Clock &m_clock;
    vehiclemodel::Multirotor m_vehicle;
    vehiclemodel::Wind m_wind;
    vehiclemodel::Sticks m_sticks;
    geo::LngLat m_origin;
    qint64 m_bootMs = 0;
    qint64 m_flightMs = 0;
    qint64 m_lastPhysicsAt = 0;
    qint64 m_lowThrottleMs = 0;
    bool m_paused = false;
    TimerHandle m_physics;
    TimerHandle m_attitude;
    TimerHandle m_telemetry;
    TimerHandle m_status;
};

} // namespace pelmora
