/*
 * Produces the telemetry frames of one flight by stepping a simulated drone until an end time. The
 * drone passes its frames to a sink that stamps them with the drone's own clock. Plans with a
 * fixed length run for that long; the others end shortly after the pilot finishes, or at maxMs.
 */
#include "record/FlightRecorder.h"

#include "link/SimulatedDrone.h"

namespace sim {

namespace {
constexpr qint64 kTailMs = 2000;        // telemetry kept after the flight ends
constexpr double kLostZoneMinM = 50;    // the teacher simulates the loss beyond this distance
constexpr qint64 kUnixStartMs = 1767225600000; // recordings share one fixed start time
} // namespace

std::optional<std::vector<RecordedFrame>> recordFlight(const QString &flight, const std::optional<TrainingField> &field,
                                                       GeoPoint start, qint64 maxMs)
{
    FlightPlan plan = flights::make(flight, field, start);
    if (!plan.pilot)
        return std::nullopt;
    // Read now because plan is moved into the drone below.
    const qint64 endlessMs = plan.recordMs;

    SimulatedDrone drone(start, 1, kUnixStartMs);
    drone.setFlight(std::move(plan));
    std::vector<RecordedFrame> frames;
    drone.setSink([&](const QByteArray &f, bool) { frames.push_back({drone.nowMs(), f}); });
    frames.push_back({0, drone.identityFrame()});

    const bool returnFlight = flight.startsWith(QLatin1String("emergency-return"));
    bool returnStarted = false;
    qint64 endMs = endlessMs > 0 ? endlessMs : maxMs;
    qint64 stillSinceMs = -1;
    while (drone.nowMs() < endMs) {
        drone.advance(SimulatedDrone::kStepMs);
        const Vehicle &v = drone.vehicle();
        if (returnFlight && !returnStarted) {
            const bool still = v.velocity().length() < 0.2 && geo::distanceM(v.position(), v.home()) > kLostZoneMinM;
            // Remembers when the hover began and falls back to -1 on any movement, so the return
            // starts only after 3 s of unbroken hover more than 50 m from home.
            stillSinceMs = still ? (stillSinceMs < 0 ? drone.nowMs() : stillSinceMs) : -1;
            if (stillSinceMs >= 0 && drone.nowMs() - stillSinceMs >= 3000) {
                drone.startReturnExercise();
                returnStarted = true;
            }
        }
        // endMs still being maxMs shows that the tail is not yet set, so later steps do not keep
        // pushing the end back.
        if (endlessMs == 0 && drone.pilot()->finished() && endMs == maxMs)
            endMs = std::min(maxMs, drone.nowMs() + kTailMs);
    }
    return frames;
}

} // namespace sim
