#pragma once

#include "link/FlightReplay.h"
#include "link/ReturnJudge.h"
#include "pilot/Flights.h"
#include "vehicle/Vehicle.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace sim {

// One drone of the service: flight controller, pilot, the telemetry it streams at its rates and the
// emergency-return judge, advanced in simulated time. Frames go to the sink as the link sends them.
class SimulatedDrone {
public:
    // stream: a periodic telemetry message (as opposed to an answer, a calibration stage or a training event).
    using Sink = std::function<void(const QByteArray &frame, bool stream)>;
    static constexpr int kStepMs = 20;

    SimulatedDrone(GeoPoint start, int systemId, qint64 unixStartMs);
    SimulatedDrone(const SimulatedDrone &) = delete;
    SimulatedDrone &operator=(const SimulatedDrone &) = delete;

    void setSink(Sink sink) { m_sink = std::move(sink); }
    // Replaces the pilot (and a replay); a drone on the ground is first carried to the flight's take-off point.
    void setFlight(FlightPlan plan);
    // Sends a recording's frames instead of its own telemetry, from now on, until another flight is set;
    // speed 2 sends them at twice the recorded pace.
    void setReplay(std::vector<RecordedFrame> frames, double speed = 1);
    bool replaying() const { return m_replay != nullptr; }
    // Puts the drone landed and disarmed at p, standing there.
    void place(GeoPoint p);
    Pilot *pilot() const { return m_pilot.get(); }
    const QString &flightName() const { return m_flightName; }
    void setFlightName(const QString &name) { m_flightName = name; }

    void advance(qint64 ms);
    qint64 nowMs() const { return m_nowMs; }
    qint64 unixMs() const { return m_unixStartMs + m_nowMs; }

    // A command frame from a station; false when it is ignored.
    bool handleCommandFrame(const QByteArray &text);
    QByteArray identityFrame() const;

    void startReturnExercise();
    ReturnJudge &judge() { return m_judge; }

    Vehicle &vehicle() { return m_vehicle; }
    const Vehicle &vehicle() const { return m_vehicle; }

private:
    struct Stream {
        int periodMs;
        qint64 nextMs;
        std::function<QJsonObject()> build;
    };
    void emitMessage(const QJsonObject &message, bool stream = false);
    void step();

    Vehicle m_vehicle;
    std::unique_ptr<Pilot> m_pilot;
    std::unique_ptr<FlightReplay> m_replay;
    QString m_flightName;
    ReturnJudge m_judge;
    std::vector<Stream> m_streams;
    Sink m_sink;
    qint64 m_nowMs = 0;
    qint64 m_pendingMs = 0;
    qint64 m_unixStartMs;
};

} // namespace sim
