/*
 * Reads and writes recordings as JSON lines and plays them back on a clock the caller supplies.
 * The constructor scans the recording once to find the last frame and the pace of each telemetry
 * stream. take() then releases recorded frames through a moving index and, when the index reaches
 * the end, repeats those last frames. Both phases rest on frame times that do not decrease, which
 * parseFlightLines enforces.
 */
#include "link/FlightReplay.h"

#include "vehicle/VehicleMessages.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <cmath>
#include <map>

namespace sim {

namespace {
// Two frames of a stream with the same time would give a period of 0; this floor keeps the repeat
// interval above that.
constexpr qint64 kMinPeriodMs = 20;
constexpr qint64 kLonePeriodMs = 1000; // a stream seen once is repeated every second

// The controller's periodic messages; answers, calibration stages and training events are not held.
bool isStream(const QByteArray &frame, int *msgId)
{
    using namespace linkmsg;
    const QJsonObject o = QJsonDocument::fromJson(frame).object();
    // Text that is not a JSON object yields an empty object here, so its msgType reads as 0 and it
    // is rejected too.
    if (o.value(QLatin1String("msgType")).toInt() != 1)
        return false;
    *msgId = o.value(QLatin1String("msgId")).toInt(-1);
    static const int streams[] = {Heartbeat, SysStatus,      SystemTime, Attitude, GlobalPositionInt,
                                  ServoOutputRaw, RcChannels, VfrHud,     Gps2Raw,  HomePosition};
    return std::find(std::begin(streams), std::end(streams), *msgId) != std::end(streams);
}
} // namespace

QByteArray flightLines(const std::vector<RecordedFrame> &frames)
{
    QByteArray out;
    for (const RecordedFrame &f : frames) {
        const QJsonObject line{{QStringLiteral("t"), f.t}, {QStringLiteral("frame"), QString::fromUtf8(f.frame)}};
        // Compact JSON has no line breaks and escapes those inside the frame text, so a frame
        // stays on one line for parseFlightLines to split.
        out += QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    }
    return out;
}

std::optional<std::vector<RecordedFrame>> parseFlightLines(const QByteArray &text, QString *error)
{
    std::vector<RecordedFrame> frames;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        // Blank lines are skipped but still counted, so the number matches what an editor shows.
        const QString where = QStringLiteral("line %1: ").arg(i + 1);
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &parseError);
        if (!doc.isObject()) {
            *error = where + QStringLiteral("not a JSON object");
            return std::nullopt;
        }
        const QJsonValue t = doc.object().value(QLatin1String("t"));
        const QJsonValue frame = doc.object().value(QLatin1String("frame"));
        const double ms = t.toDouble(-1);
        // The bound of 9e15 lies below 2^53, so an accepted time is exact as a double and fits
        // qint64.
        if (!t.isDouble() || ms < 0 || ms > 9e15 || ms != std::floor(ms)) {
            *error = where + QStringLiteral("\"t\" is missing or not a whole number of milliseconds");
            return std::nullopt;
        }
        if (!frame.isString()) {
            *error = where + QStringLiteral("\"frame\" is missing or not a string");
            return std::nullopt;
        }
        // Equal times pass. A step back must not, since take() stops at the first frame that is
        // not yet due.
        if (!frames.empty() && qint64(ms) < frames.back().t) {
            *error = where + QStringLiteral("\"t\" goes back in time");
            return std::nullopt;
        }
        frames.push_back({qint64(ms), frame.toString().toUtf8()});
    }
    if (frames.empty()) {
        *error = QStringLiteral("no frames");
        return std::nullopt;
    }
    return frames;
}

FlightReplay::FlightReplay(std::vector<RecordedFrame> frames, qint64 startMs, double speed)
    : m_frames(std::move(frames)), m_startMs(startMs), m_speed(speed)
{
    // Per stream: its last frame and the gap before it.
    std::map<int, std::pair<const RecordedFrame *, qint64>> last;
    for (const RecordedFrame &f : m_frames) {
        int id = 0;
        if (!isStream(f.frame, &id))
            continue;
        auto it = last.find(id);
        // The last gap wins: frames of a stream at 1000, 2000 and 2500 leave a period of 500.
        const qint64 period = it == last.end() ? kLonePeriodMs : std::max(kMinPeriodMs, f.t - it->second.first->t);
        last[id] = {&f, period};
    }
    // The first repeat comes one period after the last recorded send. With start 0 and speed 2, a
    // frame at 4000 goes out at 2000 and, with period 1000, again at 3000.
    for (const auto &[id, seen] : last)
        m_held.push_back({seen.first->frame, seen.second, sentAt(seen.first->t) + seen.second});
}

std::vector<QByteArray> FlightReplay::take(qint64 nowMs)
{
    std::vector<QByteArray> due;
    while (m_next < m_frames.size() && sentAt(m_frames[m_next].t) <= nowMs)
        due.push_back(m_frames[m_next++].frame);
    // Repeats wait until the whole recording is out, so a stream that ended early pauses until
    // then.
    if (!holding())
        return due;
    // With period 500, a frame due at 1000 but taken at 3000 is next due at 3001, and after that
    // at 3501.
    for (Held &h : m_held) {
        if (h.nextMs <= nowMs) {
            due.push_back(h.frame);
            // After a stall the pace resumes from now rather than catching up in a burst.
            h.nextMs = std::max(h.nextMs + h.periodMs, nowMs + 1);
        }
    }
    return due;
}

} // namespace sim
