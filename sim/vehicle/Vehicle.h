#pragma once

#include "vehicle/GeoPoint.h"
#include "vehicle/ParamTable.h"

#include <QJsonObject>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace sim {

enum class MavState { Uninit, Boot, Calibrating, Standby, Active, Critical, Emergency, Poweroff, FlightTermination };
QString mavStateName(MavState s);

enum class MagStage { None, XY, XZ, Done, Fail };
QString magStageName(MagStage s);

// Custom mode numbers of the flight controller.
namespace flightmode {
constexpr int Attitude = 3;
constexpr int Position = 4;
constexpr int TakeOff = 10;
constexpr int Hover = 11;
constexpr int ReturnHome = 12;
constexpr int Land = 19;
} // namespace flightmode

// What the pilot asks for at this moment, in the earth frame.
struct Setpoint {
    double velEast = 0;  // m/s
    double velNorth = 0; // m/s
    double velUp = 0;    // m/s
    double yawRate = 0;  // degrees per second, positive clockwise
};

// The vehicle's state after a step as an outside flight model computed it, in this vehicle's terms.
struct FlownState {
    GeoPoint position;
    double relativeAlt = 0; // m above home
    Vec2 velocity;          // m/s east, north
    double climbRate = 0;   // m/s
    double rollDeg = 0;     // as flown, before the level calibration's offsets
    double pitchDeg = 0;
    double yawDeg = 0;
    double yawRateDeg = 0;
    bool onGround = true;
};

// Faults a scenario raises inside the flight controller.
struct VehicleFaults {
    quint32 errors1 = 0;
    quint32 errors2 = 0;
    quint32 errors3 = 0;
    bool compassFails = false;
};

// A point-mass multicopter flight controller on WGS-84, advanced in simulated time.
class Vehicle {
public:
    explicit Vehicle(GeoPoint start, int systemId = 1, int componentId = 1);

    void step(int dtMs);

    // Command frames {"type", "payload"} addressed to this vehicle. Returns false when the frame is
    // ignored (unknown type, missing or mistyped fields, another system id).
    bool handleCommand(int type, const QJsonObject &payload);
    // Messages the controller sends on its own (parameter answers, calibration stages), oldest first.
    std::vector<QJsonObject> takeOutbox();

    void setSetpoint(const Setpoint &sp) { m_setpoint = sp; }
    const Setpoint &setpoint() const { return m_setpoint; }
    bool arm();
    void disarm();
    void setMode(int customMode) { m_mode = customMode; }
    // The next step takes its flight state from an outside model instead of the controller's own
    // kinematics; the step after flies by the setpoint again unless a state is given once more.
    void setFlownState(const FlownState &s) { m_flown = s; }
    // Puts the vehicle landed at p (a flying one too) and takes p as its home.
    void placeOnGround(GeoPoint p);

    int systemId() const { return m_systemId; }
    int componentId() const { return m_componentId; }
    qint64 bootMs() const { return m_bootMs; }
    GeoPoint position() const { return geo::fromLocal(m_origin, m_pos); }
    GeoPoint home() const { return m_home; }
    double homeAltitude() const { return m_homeAltAmsl; }
    double relativeAlt() const { return m_relAlt; }
    double altitudeAmsl() const { return m_homeAltAmsl + m_relAlt; }
    Vec2 velocity() const { return m_vel; }
    double climbRate() const { return m_velUp; }
    double yawDeg() const { return m_yaw; }
    double yawRateDeg() const { return m_yawRate; }
    double rollDeg() const { return m_roll; }
    double pitchDeg() const { return m_pitch; }
    bool armed() const { return m_armed; }
    bool onGround() const { return m_onGround; }
    int customMode() const { return m_mode; }
    MavState state() const;
    MagStage magStage() const { return m_magStage; }
    bool calibrating() const { return m_compassMs >= 0 || m_levelMs >= 0 || m_rcCalibrating; }

    double voltage() const;
    double current() const { return m_current; }
    int batteryRemaining() const;
    void setBatteryRemaining(int percent);
    int throttlePercent() const;
    int servoRaw(int output) const; // 1..8
    int rcRaw(int channel) const;   // 1..16
    int satellites() const { return m_satellites; }

    ParamTable &params() { return m_params; }
    const ParamTable &params() const { return m_params; }
    VehicleFaults &faults() { return m_faults; }
    const VehicleFaults &faults() const { return m_faults; }

private:
    void stepFlight(double dt);
    void stepOwnKinematics(double dt);
    void takeFlownState(double dt);
    void stepCalibrations(int dtMs);
    void answerParam(int index);
    void setMagStage(MagStage s);
    bool handleCommandLong(const QJsonObject &payload);

    int m_systemId;
    int m_componentId;
    ParamTable m_params;
    VehicleFaults m_faults;
    std::vector<QJsonObject> m_outbox;

    GeoPoint m_origin; // local frame origin
    GeoPoint m_home;
    double m_homeAltAmsl = 12.0;
    Vec2 m_pos;
    Vec2 m_vel;
    Vec2 m_accel;
    double m_relAlt = 0;
    double m_velUp = 0;
    double m_accelUp = 0;
    double m_yaw = 0;
    double m_yawRate = 0;
    double m_roll = 0;
    double m_pitch = 0;
    double m_levelRollOffset = 1.3;  // until a level calibration
    double m_levelPitchOffset = -0.9;
    bool m_armed = false;
    bool m_onGround = true;
    int m_mode = flightmode::Position;
    Setpoint m_setpoint;
    std::optional<FlownState> m_flown;
    qint64 m_bootMs = 0;
    int m_satellites = 18;

    double m_current = 0.4;
    double m_consumedMah = 0;

    qint64 m_compassMs = -1; // time into a compass calibration, -1 when none runs
    qint64 m_compassStageRepeatMs = 0;
    qint64 m_compassResultMs = -1; // time since a result (done or failed) was reported, -1 when none
    qint64 m_levelMs = -1;
    bool m_rcCalibrating = false;
    qint64 m_rcSweepMs = 0;
    MagStage m_magStage = MagStage::None;
    std::array<qint64, 8> m_motorTestLeftMs{};
    std::array<int, 8> m_motorTestRaw{};
};

} // namespace sim
