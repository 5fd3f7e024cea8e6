/*
 * Runs a training session around the simulated drone: it sets the drone on a field, links it, and
 * passes on the pilot's sticks, wind, mode and pauses. start() must come before arm(),
 * resetToTakeOff() or startReturnDrill() has any effect. Pausing goes through one hold state,
 * which records why the drone is frozen and decides whether stick input reaches it. A timer calls
 * publishPose() to tell the view when the pose has changed.
 */
#include "simflight/SimulatedFlight.h"

#include "link/DroneLinkStore.h"
#include "simflight/PracticeField.h"
#include "simflight/SimulatedLinkSocket.h"

#include <cmath>

namespace pelmora {

namespace {
constexpr double kCentred = 0.1; // sticks within this of centre count as centred when input returns
constexpr double kArmThrottle = -0.5; // arming needs the throttle in the lowest quarter of its travel

// Field records may hold coordinates as numbers or as text. A missing value or unreadable text
// gives 0.
double number(const QJsonValue &v) { return v.isString() ? v.toString().toDouble() : v.toDouble(); }

// The throttle counts too, so a throttle resting at the bottom is not centred. The limit itself is
// outside: 0.1 fails, 0.09 passes.
bool centred(const vehiclemodel::Sticks &s)
{
    return std::abs(s.roll) < kCentred && std::abs(s.pitch) < kCentred && std::abs(s.yaw) < kCentred
        && std::abs(s.throttle) < kCentred;
}

double degrees(double rad) { return rad * 180.0 / 3.141592653589793; }
} // namespace

SimulatedFlight::SimulatedFlight(Clock &clock, DroneLinkStore &link, QObject *parent)
    : QObject(parent), m_clock(clock), m_link(link), m_drone(clock)
{
    // Drill frames leave through the drone's own frame signal, so the link receives them together
    // with the telemetry.
    connect(&m_drill, &ReturnDrill::frame, &m_drone, &SimulatedDrone::relay);
    connect(&m_drill, &ReturnDrill::finished, this, [this](bool passed) {
        m_drillResult = passed ? QStringLiteral("考试通过") : QStringLiteral("考试未通过");
        emit drillChanged();
    });
}

bool SimulatedFlight::startReturnDrill()
{
    if (!m_active || m_drill.isActive())
        return false;
    const double arrival = m_drill.limits().arrivalM;
    if (!isArmed() || m_drone.state().onGround) {
        emit refused(QStringLiteral("请先起飞"));
        return false;
    }
    // The drone must start beyond the arrival distance, since at or inside it there would be no
    // return to fly. Exactly on the limit is refused.
    if (m_drone.state().position.horizontalLength() <= arrival) {
        emit refused(QStringLiteral("无人机离起飞点水平距离不足") + QString::number(arrival) + QStringLiteral("米"));
        return false;
    }
    m_drill.start();
    // Cleared before the signal, so a listener does not read the previous result as belonging to
    // the new drill.
    m_drillResult.clear();
    emit drillChanged();
    return true;
}

// Stopping here unlinks the drone while m_drone and m_drill still exist.
SimulatedFlight::~SimulatedFlight() { stop(); }

std::unique_ptr<LinkSocket> SimulatedFlight::makeSocket()
{
    return std::make_unique<SimulatedLinkSocket>(m_clock, m_drone);
}

void SimulatedFlight::start(const QJsonObject &fieldRecord, bool attitudeMode, int environment)
{
    const geo::LngLat c1{number(fieldRecord.value(QLatin1String("circle1Lng"))),
                         number(fieldRecord.value(QLatin1String("circle1Lat")))};
    const geo::LngLat c2{number(fieldRecord.value(QLatin1String("circle2Lng"))),
                         number(fieldRecord.value(QLatin1String("circle2Lat")))};
    const geo::LngLat bucket{(c1.lng + c2.lng) / 2, (c1.lat + c2.lat) / 2};
    // toLocal() measures from the drone's origin, so the drone is placed once to set that origin
    // and again below when the heading is known.
    m_drone.placeAt(bucket);
    const vehiclemodel::Vec3 across = m_drone.toLocal(c2) - m_drone.toLocal(c1);
    m_radius = across.horizontalLength() / 2;
    m_fieldHeading = std::fmod(degrees(std::atan2(across.east, across.north)) + 360.0, 360.0);
    // Circle 1 on the pilot's left, circle 2 on the right: the nose points away from the pilot.
    m_tailHeading = std::fmod(m_fieldHeading + 270.0, 360.0);
    m_drone.placeAt(bucket, m_tailHeading);
    emit fieldChanged();

    m_drone.setMode(attitudeMode ? vehiclemodel::FlightMode::Attitude : vehiclemodel::FlightMode::PositionHold);
    emit modeChanged();
    setWindGrade(environment);
    m_sticks = {};
    m_drone.setSticks({});
    m_inputLost = false;
    setHold(Hold::None);
    m_drone.start();
    m_pose = m_clock.every(kPoseMs, [this] { publishPose(); });
    if (!m_active) {
        m_active = true;
        emit activeChanged();
    }
    // Linking comes last, when the drone is already placed, running and marked active.
    m_link.connect(SimulatedDrone::serial());
}

QJsonObject SimulatedFlight::practiceField(int licence, int environment) const
{
    return practicefield::record(licence, environment);
}

QJsonArray SimulatedFlight::practiceStandards(int licence, int environment) const
{
    return practicefield::standards(licence, environment);
}

// The drill ends first, so nothing more is judged, and the link is closed before the drone falls
// silent.
void SimulatedFlight::stop()
{
    if (!m_active)
        return;
    m_drill.stop();
    m_link.disconnect();
    m_drone.stop();
    m_pose.cancel();
    setHold(Hold::None);
    m_active = false;
    emit activeChanged();
}

void SimulatedFlight::setPaused(bool paused)
{
    if (paused)
        setHold(Hold::User);
    else if (m_hold == Hold::User)
        setHold(Hold::None);
}

QString SimulatedFlight::pauseReason() const
{
    switch (m_hold) {
    case Hold::None:
        return {};
    case Hold::User:
        return QStringLiteral("已暂停");
    case Hold::InputLost:
        return QStringLiteral("遥控器已断开，模拟已暂停");
    case Hold::WaitingForCentre:
        return QStringLiteral("遥控器已连接，请将摇杆回中后继续");
    }
    return {};
}

// The one place that freezes or releases the drone. The signal also fires when one hold replaces
// another, because pauseReason changes even though the drone stays paused.
void SimulatedFlight::setHold(Hold hold)
{
    const bool wasPaused = m_drone.isPaused();
    const Hold before = m_hold;
    m_hold = hold;
    m_drone.setPaused(hold != Hold::None);
    if (before != hold || wasPaused != m_drone.isPaused())
        emit pausedChanged();
}

void SimulatedFlight::resetToTakeOff()
{
    if (!m_active)
        return;
    // The drill must end before the drone is moved, or the jump back to the take-off point would
    // be judged as flying.
    if (m_drill.isActive()) {
        m_drill.stop();
        emit drillChanged();
    }
    m_drone.placeAt(m_drone.takeOffPoint(), m_tailHeading);
    m_drone.setSticks(m_hold == Hold::None ? m_sticks : vehiclemodel::Sticks{});
    publishPose();
}

void SimulatedFlight::setAttitudeMode(bool attitude)
{
    const auto mode = attitude ? vehiclemodel::FlightMode::Attitude : vehiclemodel::FlightMode::PositionHold;
    if (mode == m_drone.mode())
        return;
    m_drone.setMode(mode);
    emit modeChanged();
}

void SimulatedFlight::setWindGrade(int grade)
{
    // A preset keeps the present wind direction. Any grade outside 1 to 3 falls back to default
    // settings and is shown as 0.
    if (grade >= 1 && grade <= 3)
        applyWind(vehiclemodel::windPreset(vehiclemodel::EnvironmentGrade(grade), windFrom()), grade);
    else
        applyWind({}, 0);
}

void SimulatedFlight::setWind(double speed, double fromDegrees)
{
    // Starts from the current settings, so values other than speed and direction carry over. A
    // negative speed becomes 0, and a direction of -45 becomes 315.
    vehiclemodel::WindSettings settings = m_drone.wind().settings();
    settings.meanSpeed = std::max(0.0, speed);
    settings.fromDegrees = std::fmod(std::fmod(fromDegrees, 360.0) + 360.0, 360.0);
    applyWind(settings, -1);
}

void SimulatedFlight::applyWind(const vehiclemodel::WindSettings &settings, int grade)
{
    m_drone.setWind(settings);
    m_windGrade = grade;
    emit windChanged();
}

bool SimulatedFlight::arm()
{
    // Reads the pilot's last sticks, not those given to the drone. After inputLost() they are
    // centred, so arming is refused until a low throttle is reported again.
    if (!m_active || m_sticks.throttle > kArmThrottle)
        return false;
    const bool ok = m_drone.arm();
    publishPose();
    return ok;
}

bool SimulatedFlight::disarm()
{
    const bool ok = m_drone.disarm();
    publishPose();
    return ok;
}

void SimulatedFlight::setSticks(const vehiclemodel::Sticks &sticks)
{
    m_sticks = sticks;
    // Released before the sticks are passed on, so the sample that ends the wait already reaches
    // the drone. In the two input holds the drone gets centred sticks while m_sticks keeps the
    // real ones.
    if (m_hold == Hold::WaitingForCentre && centred(sticks))
        setHold(Hold::None);
    m_drone.setSticks(m_hold == Hold::None || m_hold == Hold::User ? sticks : vehiclemodel::Sticks{});
}

void SimulatedFlight::inputLost()
{
    m_inputLost = true;
    m_sticks = {};
    m_drone.setSticks({});
    // Centred sticks in position hold brake and hold the position; attitude mode cannot hold itself.
    if (m_active && isAttitudeMode() && !m_drone.state().onGround)
        setHold(Hold::InputLost);
}

void SimulatedFlight::inputBack()
{
    m_inputLost = false;
    // inputLost() cleared m_sticks, so flight resumes at once unless a sample received since then
    // is off centre.
    if (m_hold == Hold::InputLost)
        setHold(centred(m_sticks) ? Hold::None : Hold::WaitingForCentre);
}

void SimulatedFlight::publishPose()
{
    const vehiclemodel::VehicleState &s = m_drone.state();
    // Exact comparison is enough, as a landed or paused drone repeats the same values. Velocity is
    // not compared.
    if (s.position == m_shownPose.position && s.rollDeg == m_shownPose.rollDeg && s.pitchDeg == m_shownPose.pitchDeg
        && s.yawDeg == m_shownPose.yawDeg && s.armed == m_shownPose.armed)
        return;
    m_shownPose = s;
    emit poseChanged();
}

} // namespace pelmora
