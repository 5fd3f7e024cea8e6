#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace sim {

struct RecordedFrame {
    qint64 t; // milliseconds since the start
    QByteArray frame;
};

// The recording format, one JSON object a line: {"t": ms, "frame": "<link frame text>"}, times not decreasing.
QByteArray flightLines(const std::vector<RecordedFrame> &frames);
// Parses a recording; on failure returns nothing with *error naming the line ("line 3: ...").
std::optional<std::vector<RecordedFrame>> parseFlightLines(const QByteArray &text, QString *error);

// Plays a recording back on a drone's clock: each frame at its time after the start, then the last
// telemetry of every stream (position, attitude, heartbeat, ...) again at the pace it had, so the
// drone holds its last state for as long as nothing else is set.
class FlightReplay {
public:
    // speed > 1 sends the recorded frames faster; the held telemetry keeps its own pace.
    FlightReplay(std::vector<RecordedFrame> frames, qint64 startMs, double speed = 1);

    // The frames due by nowMs, in order; called with a rising nowMs.
    std::vector<QByteArray> take(qint64 nowMs);
    bool holding() const { return m_next == m_frames.size(); }

private:
    struct Held {
        QByteArray frame;
        qint64 periodMs;
        qint64 nextMs;
    };
    qint64 sentAt(qint64 t) const { return m_startMs + qint64(double(t) / m_speed); }

    std::vector<RecordedFrame> m_frames;
    std::vector<Held> m_held;
    qint64 m_startMs;
    double m_speed;
    size_t m_next = 0;
};

} // namespace sim
