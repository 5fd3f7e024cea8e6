#include "vehicle/Vehicle.h"

#include "vehicle/VehicleMessages.h"

#include <QJsonValue>
#include <algorithm>
#include <cmath>
#include <limits>

namespace sim {

namespace {
constexpr double kGravity = 9.81;
constexpr double kHorizontalGain = 2.5; // 1/s: how fast velocity follows the setpoint
constexpr double kVerticalGain = 3.0;
constexpr double kMaxAccel = 5.0;     // m/s^2
constexpr double kMaxYawRate = 150.0; // degrees per second
constexpr double kYawGain = 8.0;
constexpr double kDrag = 0.25; // 1/s, tilt needed to hold a speed
constexpr double kCapacityMah = 5000;
constexpr qint64 kCompassStageMs = 3000;
constexpr qint64 kCompassResultMs = 2000; // a result is reported, then the controller is idle again
constexpr qint64 kLevelCalibrationMs = 2000;

constexpr int MAV_CMD_COMPONENT_ARM_DISARM = 400;
constexpr int MAV_CMD_DO_MOTOR_TEST = 209;
constexpr int MAV_CMD_PREFLIGHT_CALIBRATION = 241;

bool isNumber(const QJsonObject &o, const char *key) { return o.value(QLatin1String(key)).isDouble(); }
double num(const QJsonObject &o, const char *key) { return o.value(QLatin1String(key)).toDouble(); }
// A number from a station's frame as an int: -1 unless whole and in range (no id, index or command is negative).
int whole(double d)
{
    return d == std::floor(d) && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max() ? int(d) : -1;
}

int pulse(double unit) { return int(std::lround(1500 + 500 * std::clamp(unit, -1.0, 1.0))); }
} // namespace

QString mavStateName(MavState s)
{
    static const char *names[] = {"UNINIT", "BOOT", "CALIBRATING", "STANDBY", "ACTIVE",
                                  "CRITICAL", "EMERGENCY", "POWEROFF", "FLIGHT_TERMINATION"};
    return QStringLiteral("MAV_STATE_") + QLatin1String(names[int(s)]);
}

QString magStageName(MagStage s)
{
    static const char *names[] = {"NONE", "XY", "XZ", "DONE", "FAIL"};
    return QStringLiteral("VK_MAGCALIB_") + QLatin1String(names[int(s)]);
}

Vehicle::Vehicle(GeoPoint start, int systemId, int componentId)
    : m_systemId(systemId), m_componentId(componentId), m_origin(start), m_home(start)
{
}

void Vehicle::placeOnGround(GeoPoint p)
{
    m_onGround = true;
    m_origin = p;
    m_home = p;
    m_pos = {};
    m_vel = {};
    m_relAlt = 0;
    m_velUp = 0;
    m_flown.reset();
}

bool Vehicle::arm()
{
    if (m_armed)
        return true;
    if (calibrating() || !m_onGround)
        return false;
    m_armed = true;
    m_home = position();
    m_pos = {};
    m_origin = m_home;
    return true;
}

void Vehicle::disarm()
{
    m_armed = false;
    m_setpoint = {};
}

MavState Vehicle::state() const
{
    if (calibrating())
        return MavState::Calibrating;
    if (m_armed)
        return batteryRemaining() < 10 ? MavState::Critical : MavState::Active;
    return MavState::Standby;
}

void Vehicle::step(int dtMs)
{
    if (dtMs <= 0)
        return;
    m_bootMs += dtMs;
    stepCalibrations(dtMs);
    stepFlight(dtMs / 1000.0);
}

void Vehicle::stepFlight(double dt)
{
    if (m_flown)
        takeFlownState(dt);
    else
        stepOwnKinematics(dt);

    if (!m_armed)
        m_current = 0.4;
    else if (m_onGround)
        m_current = 3.0;
    else
        m_current = 17.0 + 1.5 * (m_accel.length() + std::abs(m_accelUp)) + 0.3 * m_vel.length() + std::max(0.0, m_velUp) * 2;
    m_consumedMah = std::min(kCapacityMah, m_consumedMah + m_current * dt / 3.6);
}

void Vehicle::stepOwnKinematics(double dt)
{
    if (!m_armed) {
        m_vel = {};
        m_accel = {};
        m_velUp = 0;
        m_accelUp = 0;
        m_yawRate = 0;
    } else {
        const double maxH = m_params.valueOr(QStringLiteral("MAN_VELH_MAX"), 10);
        const double maxUp = m_params.valueOr(QStringLiteral("MAN_VELU_MAX"), 3);
        const double maxDown = m_params.valueOr(QStringLiteral("MAN_VELD_MAX"), 2);

        Vec2 target{m_setpoint.velEast, m_setpoint.velNorth};
        if (target.length() > maxH)
            target = target.normalized() * maxH;
        Vec2 accel = (target - m_vel) * kHorizontalGain;
        if (accel.length() > kMaxAccel)
            accel = accel.normalized() * kMaxAccel;
        const double targetUp = std::clamp(m_setpoint.velUp, -maxDown, maxUp);
        const double accelUp = std::clamp((targetUp - m_velUp) * kVerticalGain, -kMaxAccel, kMaxAccel);

        if (m_onGround && targetUp <= 0) {
            // Sitting on the ground: only climbing lifts it off.
            m_vel = {};
            m_accel = {};
            m_velUp = 0;
            m_accelUp = 0;
        } else {
            m_onGround = false;
            m_vel = m_vel + accel * dt;
            m_pos = m_pos + m_vel * dt;
            m_velUp += accelUp * dt;
            m_relAlt += m_velUp * dt;
            m_accel = accel;
            m_accelUp = accelUp;
            if (m_relAlt <= 0) {
                m_relAlt = 0;
                m_velUp = 0;
                m_vel = {};
                m_accel = {};
                m_onGround = true;
            }
        }

        const double targetRate = std::clamp(m_setpoint.yawRate, -kMaxYawRate, kMaxYawRate);
        const double yawAccel = std::clamp((targetRate - m_yawRate) * kYawGain, -600.0, 600.0);
        m_yawRate = m_onGround ? 0 : m_yawRate + yawAccel * dt;
        m_yaw = geo::wrap180(m_yaw + m_yawRate * dt);
    }

    // Attitude follows from the force needed: acceleration plus air drag, tilted within TILT_ANG_MAX.
    const Vec2 force = m_accel + m_vel * kDrag;
    const Vec2 forward = geo::headingVector(m_yaw);
    const Vec2 right{forward.y, -forward.x};
    const double maxTilt = m_params.valueOr(QStringLiteral("TILT_ANG_MAX"), 30);
    m_pitch = std::clamp(-geo::radToDeg(std::atan(force.dot(forward) / kGravity)), -maxTilt, maxTilt);
    m_roll = std::clamp(geo::radToDeg(std::atan(force.dot(right) / kGravity)), -maxTilt, maxTilt);
    if (m_onGround) {
        m_pitch = 0;
        m_roll = 0;
    }
    m_pitch += m_levelPitchOffset;
    m_roll += m_levelRollOffset;
}

void Vehicle::takeFlownState(double dt)
{
    const FlownState s = *m_flown;
    m_flown.reset();
    // The ground acceleration over the step drives the current and the motor outputs.
    m_accel = (s.velocity - m_vel) * (1.0 / dt);
    m_accelUp = (s.climbRate - m_velUp) / dt;
    m_pos = geo::toLocal(m_origin, s.position);
    m_vel = s.velocity;
    m_relAlt = s.relativeAlt;
    m_velUp = s.climbRate;
    m_yaw = geo::wrap180(s.yawDeg);
    m_yawRate = s.yawRateDeg;
    m_onGround = s.onGround;
    m_roll = s.rollDeg + m_levelRollOffset;
    m_pitch = s.pitchDeg + m_levelPitchOffset;
}

double Vehicle::voltage() const
{
    const double used = m_consumedMah / kCapacityMah;
    return 16.8 - 2.6 * used - 0.015 * m_current;
}

int Vehicle::batteryRemaining() const { return int(std::lround(100.0 * (1.0 - m_consumedMah / kCapacityMah))); }

void Vehicle::setBatteryRemaining(int percent) { m_consumedMah = kCapacityMah * (1.0 - std::clamp(percent, 0, 100) / 100.0); }

int Vehicle::servoRaw(int output) const
{
    if (output < 1 || output > 8)
        return 0;
    const size_t i = size_t(output - 1);
    if (m_motorTestLeftMs[i] > 0)
        return m_motorTestRaw[i];
    const int airframe = int(m_params.valueOr(QStringLiteral("AIRFRAME"), 42));
    const int motors = airframe >= 30 ? std::min(airframe / 10, 8) : 4; // first digit: propeller count
    if (!m_armed || output > motors)
        return 1000;
    if (m_onGround && m_velUp <= 0)
        return 1000 + int(std::lround(1000 * m_params.valueOr(QStringLiteral("MC_MIN_THR"), 0.1)));
    // Hover thrust plus the share of the climb and of the tilt this motor carries.
    const double angle = 2 * geo::kPi * (output - 1) / motors + geo::kPi / motors;
    const double mix = 6 * (std::sin(angle) * m_roll - std::cos(angle) * m_pitch);
    return std::clamp(int(std::lround(1520 + 40 * m_accelUp + 25 * m_accel.length() + mix)), 1000, 2000);
}

int Vehicle::throttlePercent() const
{
    int sum = 0;
    for (int i = 1; i <= 4; ++i)
        sum += servoRaw(i) - 1000;
    return std::clamp(sum / 40, 0, 100);
}

int Vehicle::rcRaw(int channel) const
{
    if (channel < 1 || channel > 16)
        return 0;
    if (m_rcCalibrating && channel <= 4) {
        // The pilot sweeps every stick to its ends while the calibration runs.
        const double phase = 2 * geo::kPi * double(m_rcSweepMs) / 4000.0 + channel;
        return pulse(std::sin(phase));
    }
    const double maxH = m_params.valueOr(QStringLiteral("MAN_VELH_MAX"), 10);
    const Vec2 forward = geo::headingVector(m_yaw);
    const Vec2 right{forward.y, -forward.x};
    const Vec2 v{m_setpoint.velEast, m_setpoint.velNorth};
    switch (channel) {
    case 1:
        return pulse(v.dot(right) / maxH);
    case 2:
        return pulse(-v.dot(forward) / maxH); // forward is the low end
    case 3:
        return m_armed ? pulse(m_setpoint.velUp / m_params.valueOr(QStringLiteral("MAN_VELU_MAX"), 3)) : 1000;
    case 4:
        return pulse(m_setpoint.yawRate / kMaxYawRate);
    case 5: // flight-mode switch: attitude, GNSS, automatic hover
        return m_mode == flightmode::Attitude ? 1100 : m_mode == flightmode::Hover ? 1900 : 1500;
    default:
        return 1100;
    }
}

void Vehicle::stepCalibrations(int dtMs)
{
    for (size_t i = 0; i < m_motorTestLeftMs.size(); ++i)
        m_motorTestLeftMs[i] = std::max<qint64>(0, m_motorTestLeftMs[i] - dtMs);

    if (m_rcCalibrating)
        m_rcSweepMs += dtMs;

    if (m_levelMs >= 0) {
        m_levelMs += dtMs;
        if (m_levelMs >= kLevelCalibrationMs) {
            m_levelMs = -1;
            m_levelRollOffset = 0;
            m_levelPitchOffset = 0;
        }
    }

    if (m_compassResultMs >= 0) {
        m_compassResultMs += dtMs;
        if (m_compassResultMs >= kCompassResultMs) {
            m_compassResultMs = -1;
            setMagStage(MagStage::None);
        }
    }

    if (m_compassMs >= 0) {
        m_compassMs += dtMs;
        MagStage next = m_compassMs < kCompassStageMs ? MagStage::XY : m_compassMs < 2 * kCompassStageMs ? MagStage::XZ : MagStage::Done;
        if (m_faults.compassFails && m_compassMs >= kCompassStageMs + kCompassStageMs / 2)
            next = MagStage::Fail;
        if (next == MagStage::Done || next == MagStage::Fail) {
            m_compassMs = -1;
            m_compassResultMs = 0;
            setMagStage(next);
            return;
        }
        m_compassStageRepeatMs += dtMs;
        if (next != m_magStage || m_compassStageRepeatMs >= 1000)
            setMagStage(next);
    }
}

void Vehicle::setMagStage(MagStage s)
{
    m_magStage = s;
    m_compassStageRepeatMs = 0;
    m_outbox.push_back(linkmsg::magCalibStage(*this));
}

void Vehicle::answerParam(int index)
{
    if (index >= 0 && index < m_params.count())
        m_outbox.push_back(linkmsg::paramValue(*this, index));
}

std::vector<QJsonObject> Vehicle::takeOutbox()
{
    std::vector<QJsonObject> out;
    out.swap(m_outbox);
    return out;
}

bool Vehicle::handleCommand(int type, const QJsonObject &payload)
{
    if (!isNumber(payload, "TargetSystem") || whole(num(payload, "TargetSystem")) != m_systemId)
        return false;
    if (payload.contains(QLatin1String("TargetComponent"))
        && (!isNumber(payload, "TargetComponent")
            || (whole(num(payload, "TargetComponent")) != m_componentId && whole(num(payload, "TargetComponent")) != 0)))
        return false;

    switch (type) {
    case 20: { // PARAM_REQUEST_READ
        const QJsonValue id = payload.value(QLatin1String("ParamId"));
        int index = id.isString() ? m_params.indexOf(id.toString()) : -1;
        if (index < 0 && isNumber(payload, "ParamIndex") && num(payload, "ParamIndex") >= 0)
            index = whole(num(payload, "ParamIndex"));
        if (index < 0 || index >= m_params.count())
            return false;
        answerParam(index);
        return true;
    }
    case 21: // PARAM_REQUEST_LIST
        for (int i = 0; i < m_params.count(); ++i)
            answerParam(i);
        return true;
    case 23: { // PARAM_SET
        const QJsonValue id = payload.value(QLatin1String("ParamId"));
        if (!id.isString() || !isNumber(payload, "ParamValue"))
            return false;
        const int index = m_params.set(id.toString(), num(payload, "ParamValue"));
        if (index < 0)
            return false;
        answerParam(index);
        return true;
    }
    case 76:
        return handleCommandLong(payload);
    default:
        return false;
    }
}

bool Vehicle::handleCommandLong(const QJsonObject &payload)
{
    if (!isNumber(payload, "Command"))
        return false;
    auto param = [&](int n) { return payload.value(QStringLiteral("Param%1").arg(n)).toDouble(); };
    switch (whole(num(payload, "Command"))) {
    case MAV_CMD_DO_MOTOR_TEST: {
        const int motor = whole(param(1));
        if (m_armed || motor < 1 || motor > 8)
            return false;
        const double percent = std::clamp(param(3), 0.0, 100.0);
        const double seconds = std::clamp(payload.contains(QLatin1String("Param4")) ? param(4) : 3.0, 0.0, 10.0);
        m_motorTestRaw[size_t(motor - 1)] = 1000 + int(std::lround(10 * percent));
        m_motorTestLeftMs[size_t(motor - 1)] = qint64(seconds * 1000);
        return true;
    }
    case MAV_CMD_PREFLIGHT_CALIBRATION:
        if (m_armed)
            return false;
        if (whole(param(4)) == 1) {
            m_rcCalibrating = true;
            m_rcSweepMs = 0;
        } else if (whole(param(4)) == 2) {
            m_rcCalibrating = false;
        } else if (whole(param(5)) == 2) {
            m_levelMs = 0;
        } else if (whole(param(2)) == 1) {
            m_compassMs = 0;
            m_compassResultMs = -1;
            setMagStage(MagStage::XY);
        } else {
            return false;
        }
        return true;
    case MAV_CMD_COMPONENT_ARM_DISARM:
        if (param(1) >= 1)
            return arm();
        disarm();
        return true;
    default:
        return false;
    }
}

} // namespace sim
