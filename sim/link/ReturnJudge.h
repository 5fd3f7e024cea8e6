#pragma once

#include "vehicle/GeoPoint.h"

#include <QJsonObject>
#include <optional>
#include <utility>
#include <vector>

namespace sim {

class Vehicle;

// Judges an emergency return from the drone's motion and produces the training events: the start
// prompt, a countdown tick every second, then reappearance and pass, or an error point and fail.
class ReturnJudge {
public:
    struct Limits {
        double arrivalM = 15;         // home range
        qint64 timeMs = 60000;        // countdown
        double courseDeg = 45;        // course off the bearing to home
        double verticalM = 5;         // height off the height at the loss
        double levelFlightMinM = 3;   // lower than this before home: the level flight was not completed
        qint64 reactionMs = 5000;     // time to switch modes and turn before judging starts
    };

    void setLimits(const Limits &l) { m_limits = l; }
    const Limits &limits() const { return m_limits; }
    bool active() const { return m_active; }

    // Starts an exercise with the drone where it is now; `unixMs` stamps the event points.
    std::vector<QJsonObject> start(const Vehicle &v, qint64 nowMs, qint64 unixMs);
    std::vector<QJsonObject> update(const Vehicle &v, qint64 nowMs, qint64 unixMs);
    // The result of an exercise that has just ended (passed or not), once.
    std::optional<bool> takeOutcome() { return std::exchange(m_outcome, std::nullopt); }

private:
    std::vector<QJsonObject> fail(const Vehicle &v, const QString &key, qint64 unixMs);
    QJsonObject point(const Vehicle &v, qint64 unixMs) const;
    double courseError(const Vehicle &v) const;

    Limits m_limits;
    bool m_active = false;
    std::optional<bool> m_outcome;
    GeoPoint m_home;
    double m_lostHeight = 0;
    qint64 m_startMs = 0;
    qint64 m_nextTickMs = 0;
    qint64 m_courseBadSinceMs = -1;
};

} // namespace sim
