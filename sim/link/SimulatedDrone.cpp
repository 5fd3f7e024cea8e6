/*
 * Runs one drone in fixed steps of simulated time. In a step the pilot steers, the vehicle moves
 * and its pending messages go out, followed by either replayed frames or the drone's own telemetry
 * and the return judge. Output leaves through the sink and is dropped while none is set. Station
 * commands are handled at once, between steps.
 */
#include "link/SimulatedDrone.h"

#include "vehicle/VehicleMessages.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace sim {

SimulatedDrone::SimulatedDrone(GeoPoint start, int systemId, qint64 unixStartMs)
    : m_vehicle(start, systemId), m_unixStartMs(unixStartMs)
{
    using namespace linkmsg;
    // The builders below hold a reference to m_vehicle or this, so the object must never change
    // address; the deleted copy operations ensure that.
    const Vehicle &v = m_vehicle;
    // Rates of a flight controller's stream; first sends are staggered over the first period.
    m_streams = {
        {100, 10, [&v] { return attitude(v); }},
        {100, 60, [&v] { return globalPositionInt(v); }},
        {250, 30, [&v] { return vfrHud(v); }},
        {500, 40, [&v] { return sysStatus(v); }},
        {1000, 20, [&v] { return heartbeat(v); }},
        {1000, 80, [this] { return systemTime(m_vehicle, unixMs()); }},
        {1000, 140, [&v] { return gps2Raw(v); }},
        {2000, 200, [&v] { return homePosition(v); }},
        {250, 120, [&v] { return servoOutputRaw(v); }},
        {250, 180, [&v] { return rcChannels(v); }},
    };
}

void SimulatedDrone::setFlight(FlightPlan plan)
{
    // A plan without a pilot changes nothing, not even a running replay.
    if (!plan.pilot)
        return;
    // A drone in the air is not moved: the new pilot takes over from where it is.
    if (m_vehicle.onGround()) {
        m_vehicle.disarm();
        m_vehicle.placeOnGround(plan.takeOff);
    }
    m_pilot = std::move(plan.pilot);
    m_replay.reset();
}

void SimulatedDrone::setReplay(std::vector<RecordedFrame> frames, double speed)
{
    m_pilot.reset();
    m_vehicle.setSetpoint({});
    // Starting at m_nowMs makes the recording's time 0 fall on the present moment.
    m_replay = std::make_unique<FlightReplay>(std::move(frames), m_nowMs, speed);
}

void SimulatedDrone::place(GeoPoint p)
{
    // Moving the drone first works in flight too, where setFlight() alone would leave it in place.
    m_vehicle.disarm();
    m_vehicle.placeOnGround(p);
    setFlight(flights::make(QStringLiteral("ground"), std::nullopt, p));
}

void SimulatedDrone::advance(qint64 ms)
{
    m_pendingMs += ms;
    // The remainder carries over: advance(50) runs two steps and keeps 10, so a following
    // advance(10) runs a third.
    while (m_pendingMs >= kStepMs) {
        m_pendingMs -= kStepMs;
        step();
    }
}

void SimulatedDrone::step()
{
    if (m_pilot)
        m_pilot->fly(m_vehicle, m_nowMs);
    m_vehicle.step(kStepMs);
    m_nowMs += kStepMs;

    for (const QJsonObject &m : m_vehicle.takeOutbox())
        emitMessage(m);
    if (m_replay) {
        // Replayed frames count as telemetry: a silent link drops them.
        for (const QByteArray &frame : m_replay->take(m_nowMs))
            if (m_sink)
                m_sink(frame, true);
        // During a replay the drone's own telemetry and the return judge are both skipped.
        return;
    }
    for (Stream &s : m_streams) {
        if (m_nowMs >= s.nextMs) {
            // Adding the period to the due time, not to now, keeps the average rate. Attitude, due
            // at 10, goes out at 20, then is due at 110 and goes out at 120.
            s.nextMs += s.periodMs;
            emitMessage(s.build(), true);
        }
    }
    for (const QJsonObject &m : m_judge.update(m_vehicle, m_nowMs, unixMs()))
        emitMessage(m);
}

void SimulatedDrone::emitMessage(const QJsonObject &message, bool stream)
{
    if (m_sink)
        m_sink(linkmsg::toFrame(message), stream);
}

bool SimulatedDrone::handleCommandFrame(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject frame = doc.object();
    const QJsonValue type = frame.value(QLatin1String("type"));
    const QJsonValue payload = frame.value(QLatin1String("payload"));
    if (!type.isDouble() || !payload.isObject())
        return false;
    const bool accepted = m_vehicle.handleCommand(type.toInt(), payload.toObject());
    // Draining the outbox here sends the answer without waiting for the next step.
    for (const QJsonObject &m : m_vehicle.takeOutbox())
        emitMessage(m);
    return accepted;
}

QByteArray SimulatedDrone::identityFrame() const { return linkmsg::toFrame(linkmsg::identity(m_vehicle)); }

void SimulatedDrone::startReturnExercise()
{
    // The start events go out before the pilot is told, so the prompt precedes any reaction.
    for (const QJsonObject &m : m_judge.start(m_vehicle, m_nowMs, unixMs()))
        emitMessage(m);
    if (m_pilot)
        m_pilot->returnStarted();
}

} // namespace sim
