#pragma once

#include "app/Clock.h"
#include "geo/LngLat.h"
#include "geo/Sphere.h"
#include "practical/CountedTrigger.h"
#include "practical/ExamRecords.h"
#include "practical/ExamSample.h"

#include <QString>
#include <QVariantMap>
#include <array>
#include <functional>
#include <optional>

namespace pelmora {

class ExamProgress;
class FieldLayer;

// The machine's event input: an event name and its data.
using ExamEventSink = std::function<void(const QString &event, const QVariantMap &data)>;

// The exam monitors: each turns telemetry into events of the exam machine while the machine keeps
// it running, measuring against the field geometry and the bases in the exam progress record, and
// publishing its measurement in the record's stats. One object for the whole application; the
// counted triggers (noise filters) are shared by the monitors that raise the same fault.
class ExamMonitors {
public:
    // Fixed limits of the judgement.
    static constexpr double kMinFlightHeight = 1.5;
    static constexpr double kMaxFlightHeight = 5;
    static constexpr double kLandedHeight = 0.5;
    static constexpr double kBucketRadius = 2;
    static constexpr double kTailTolerance = 15;
    static constexpr double kSpinStart = 15;
    static constexpr double kMinTurnRate = 12;
    static constexpr qint64 kMinSpinMs = 5000;
    static constexpr double kFullTurn = 360;
    static constexpr double kSpinDrift = 2;
    static constexpr double kHeightDrift = 1;
    static constexpr double kMinTangentSpeed = 0.3;
    static constexpr double kMaxTangentSpeed = 3;
    static constexpr double kTangentTolerance = 30;

    ExamMonitors(Clock &clock, const FieldLayer &field, ExamProgress &progress);

    void startFlightHeight(ExamEventSink sink) { m_flightHeight = std::move(sink); }
    void stopFlightHeight() { m_flightHeight = nullptr; }
    void startLandingHeight(ExamEventSink sink) { m_landingHeight = std::move(sink); }
    void stopLandingHeight() { m_landingHeight = nullptr; }
    void startWatchEnterCenter(ExamEventSink sink) { m_enterCenter = std::move(sink); }
    void stopEnterCenter() { m_enterCenter = nullptr; }
    void startWatchDroneDir(ExamEventSink sink) { m_droneDir = std::move(sink); }
    void stopDroneDir() { m_droneDir = nullptr; }
    void startRotation(ExamEventSink sink);
    void stopRotation() { m_rotation = nullptr; }
    void startForwardFlight(ExamEventSink sink);
    void stopForwardFlight() { m_forward = nullptr; }
    void startCircleFlight(ExamEventSink sink);
    void stopCircleFlight() { m_circle = nullptr; }
    void stopAll();
    bool anyRunning() const;

    // Each replacement of the telemetry position resp. attitude (an empty sample when it was emptied).
    void onPosition(const PositionSample &p);
    void onAttitude(const AttitudeSample &a);

private:
    void testFlightHeight();
    void testLandingHeight();
    void testEnterCenter();
    void testDroneDir();
    void testRotation();
    void testForwardFlight();
    void testCircleFlight();
    // Height drift against a base height, shared by the spin and the circles.
    void testVerticalDrift(double baseHeight, const ExamEventSink &sink);
    // Faults are rare: marked cold, so their calls and the event data built for them stay off the
    // per-sample path.
    [[gnu::cold]] void fire(CountedTrigger &trigger, const ExamEventSink &sink, const QString &event,
                            const QVariantMap &data = {});
    // Measurements of one sample (each member at most once) are collected and handed to the
    // progress record together.
    void stat(ExamStat member, double value, int decimals, QStringView unit)
    {
        if (m_statCount < qsizetype(m_stats.size()))
            m_stats[m_statCount++] = {member, value, decimals, unit};
    }
    void publishStats();

    Clock &m_clock;
    const FieldLayer &m_field;
    ExamProgress &m_progress;
    PositionSample m_position;
    AttitudeSample m_attitude;

    ExamEventSink m_flightHeight;
    ExamEventSink m_landingHeight;
    ExamEventSink m_enterCenter;
    ExamEventSink m_droneDir;
    ExamEventSink m_rotation;
    ExamEventSink m_forward;
    ExamEventSink m_circle;

    // Spin: accumulated signed turn, last yaw, time of the 15-degree mark.
    double m_turn = 0;
    double m_lastYaw = 0;
    qint64 m_spinMark = 0;
    // Forward departure: middle zone radius fixed at start.
    double m_middleZone = 0;
    // Circle: accumulated arc (radians) and the reference vector.
    double m_arc = 0;
    std::optional<geo::Vec2> m_arcRef;
    // Fixed points distances are measured from: the field's middle, the circle centre, the spin base.
    std::optional<geo::DistanceOrigin> m_midOrigin;
    std::optional<geo::DistanceOrigin> m_centreOrigin;
    std::optional<geo::DistanceOrigin> m_baseOrigin;

    std::array<StatUpdate, kExamStatCount> m_stats{};
    qsizetype m_statCount = 0;

    CountedTrigger m_lowTurnRate;
    CountedTrigger m_shortSpin;
    CountedTrigger m_verticalDrift;
    CountedTrigger m_horizontalDrift;
    CountedTrigger m_tangentSpeed;
    CountedTrigger m_tangentAngle;
};

} // namespace pelmora
