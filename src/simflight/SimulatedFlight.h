#pragma once

#include "app/Clock.h"
#include "link/LinkSocket.h"
#include "simflight/ReturnDrill.h"
#include "simflight/SimulatedDrone.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariantMap>
#include <QObject>

namespace pelmora {

class DroneLinkStore;

// Simulated-flight training (QML "simulatedFlight"): the drone simulated in the station, placed
// at a field's centre bucket with its tail to the pilot and linked through the station's one drone
// link, so the exam, the dashboard, the map and the voice run on it as on a real drone. The
// instructor's controls: the wind (a preset per environment grade, or speed and direction), pause,
// back to the take-off point. The pilot's view reads the pose in the field's frame (metres from the
// bucket; the circles lie along `fieldHeading`, the pilot stands `pilotDistance` behind the bucket).
class SimulatedFlight : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)
    Q_PROPERTY(bool paused READ isPaused NOTIFY pausedChanged)
    Q_PROPERTY(bool armed READ isArmed NOTIFY poseChanged)
    Q_PROPERTY(bool attitudeMode READ isAttitudeMode NOTIFY modeChanged)
    Q_PROPERTY(double windSpeed READ windSpeed NOTIFY windChanged)
    Q_PROPERTY(double windFrom READ windFrom NOTIFY windChanged)
    // 0: calm; 1..3: the preset of environment grade 一级..三级; -1: set by hand.
    Q_PROPERTY(int windGrade READ windGrade NOTIFY windChanged)
    Q_PROPERTY(QString pauseReason READ pauseReason NOTIFY pausedChanged)
    Q_PROPERTY(double east READ east NOTIFY poseChanged)
    Q_PROPERTY(double north READ north NOTIFY poseChanged)
    Q_PROPERTY(double up READ up NOTIFY poseChanged)
    Q_PROPERTY(double roll READ roll NOTIFY poseChanged)
    Q_PROPERTY(double pitch READ pitch NOTIFY poseChanged)
    Q_PROPERTY(double yaw READ yaw NOTIFY poseChanged)
    Q_PROPERTY(double circleRadius READ circleRadius NOTIFY fieldChanged)
    Q_PROPERTY(double fieldHeading READ fieldHeading NOTIFY fieldChanged)
    Q_PROPERTY(double pilotDistance READ pilotDistance NOTIFY fieldChanged)
    // What the set-up page chose, for the training screen: {exercise, licence, environment,
    // attitude, field (a field record), practice (the built-in field)}.
    Q_PROPERTY(QVariantMap setup MEMBER m_setup NOTIFY setupChanged)
    // The emergency-return drill: the position display is lost while it runs; its last result
    // ("考试通过" / "考试未通过", "" before the first).
    Q_PROPERTY(bool drillActive READ isDrillActive NOTIFY drillChanged)
    Q_PROPERTY(QString drillResult READ drillResult NOTIFY drillChanged)
public:
    static constexpr qint64 kPoseMs = SimulatedDrone::kTelemetryMs;

    SimulatedFlight(Clock &clock, DroneLinkStore &link, QObject *parent = nullptr);
    ~SimulatedFlight() override;

    // The link's sockets while a simulation is active go to the simulated drone.
    std::unique_ptr<LinkSocket> makeSocket();
    SimulatedDrone &drone() { return m_drone; }

    // Starts a simulation on a field record (circle centres WGS-84, as the service lists fields):
    // the drone lands at the bucket between the circles, tail to the pilot, and is linked.
    // attitudeMode picks the flight mode; environment (1..3) the wind preset, 0 calm.
    Q_INVOKABLE void start(const QJsonObject &fieldRecord, bool attitudeMode, int environment);
    // The built-in practice field for the grades (indices from 0) and its exam standards.
    Q_INVOKABLE QJsonObject practiceField(int licence, int environment) const;
    Q_INVOKABLE QJsonArray practiceStandards(int licence, int environment) const;
    // Unlinks and stops the drone.
    Q_INVOKABLE void stop();
    Q_INVOKABLE void setPaused(bool paused);
    // Back on the ground at the take-off point, disarmed, in the same wind.
    Q_INVOKABLE void resetToTakeOff();
    Q_INVOKABLE void setAttitudeMode(bool attitude);
    Q_INVOKABLE void setWindGrade(int grade);
    Q_INVOKABLE void setWind(double speed, double fromDegrees);
    // Arming needs the throttle low (and the drone on the ground).
    Q_INVOKABLE bool arm();
    Q_INVOKABLE bool disarm();

    // The button "模拟位置丢失": starts the drill once the drone flies far enough from home; else
    // says why not and returns false.
    Q_INVOKABLE bool startReturnDrill();
    bool isDrillActive() const { return m_drill.isActive(); }
    QString drillResult() const { return m_drillResult; }
    ReturnDrill &drill() { return m_drill; }

    // The pilot's sticks now, already normalised; the input reports whether they come from a device.
    void setSticks(const vehiclemodel::Sticks &sticks);
    // The stick device vanished: no input of it stays applied. Position hold holds where it is;
    // attitude mode pauses until the device is back and its sticks are centred.
    void inputLost();
    // Input is back: the device again, or the keyboard taking over (a flying key pressed).
    Q_INVOKABLE void inputBack();

    bool isActive() const { return m_active; }
    bool isPaused() const { return m_drone.isPaused(); }
    QString pauseReason() const;
    bool isArmed() const { return m_drone.state().armed; }
    bool isAttitudeMode() const { return m_drone.mode() == vehiclemodel::FlightMode::Attitude; }
    double windSpeed() const { return m_drone.wind().settings().meanSpeed; }
    double windFrom() const { return m_drone.wind().settings().fromDegrees; }
    int windGrade() const { return m_windGrade; }
    double east() const { return m_drone.state().position.east; }
    double north() const { return m_drone.state().position.north; }
    double up() const { return m_drone.state().position.up; }
    double roll() const { return m_drone.state().rollDeg; }
    double pitch() const { return m_drone.state().pitchDeg; }
    double yaw() const { return m_drone.state().yawDeg; }
    double circleRadius() const { return m_radius; }
    double fieldHeading() const { return m_fieldHeading; }
    double pilotDistance() const { return m_radius * 2 + 5; }

signals:
    void activeChanged();
    void pausedChanged();
    void poseChanged();
    void modeChanged();
    void windChanged();
    void fieldChanged();
    void setupChanged();
    void drillChanged();
    // A reason the simulation cannot do what was asked, for a toast.
    void refused(const QString &text);

private:
    enum class Hold { None, User, InputLost, WaitingForCentre };
    void applyWind(const vehiclemodel::WindSettings &settings, int grade);
    void setHold(Hold hold);
    void publishPose();

    QVariantMap m_setup;
    Clock &m_clock;
    DroneLinkStore &m_link;
    SimulatedDrone m_drone;
    ReturnDrill m_drill{m_drone};
    QString m_drillResult;
    bool m_active = false;
    bool m_inputLost = false;
    Hold m_hold = Hold::None;
    int m_windGrade = 0;
    double m_radius = 0;
    double m_fieldHeading = 90; // from circle 1 to circle 2, clockwise from north
    double m_tailHeading = 0;   // the nose's heading with the tail to the pilot
    vehiclemodel::Sticks m_sticks;
    TimerHandle m_pose;
    vehiclemodel::VehicleState m_shownPose;
};

} // namespace pelmora
