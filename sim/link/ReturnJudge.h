#pragma once

#include "vehicle/GeoPoint.h"
#include "vehiclemodel/ReturnRules.h"

#include <QJsonObject>
#include <optional>
#include <utility>
#include <vector>

namespace sim {

class Vehicle;

// Judges an emergency return from the drone's motion by the shared return rules and produces the
// training events: the start prompt, a countdown tick every second, then reappearance and pass, or an
// error point and fail.
class ReturnJudge {
public:
    using Limits = vehiclemodel::ReturnRules::Limits;

    void setLimits(const Limits &l) { m_rules.setLimits(l); }
    const Limits &limits() const { return m_rules.limits(); }
    bool active() const { return m_rules.active(); }

    // Starts an exercise with the drone where it is now; `unixMs` stamps the event points.
    std::vector<QJsonObject> start(const Vehicle &v, qint64 nowMs, qint64 unixMs);
    std::vector<QJsonObject> update(const Vehicle &v, qint64 nowMs, qint64 unixMs);
    // The result of an exercise that has just ended (passed or not), once.
    std::optional<bool> takeOutcome() { return std::exchange(m_outcome, std::nullopt); }

private:
    vehiclemodel::ReturnSample sample(const Vehicle &v, qint64 nowMs) const;
    QJsonObject point(const Vehicle &v, qint64 unixMs) const;

    vehiclemodel::ReturnRules m_rules;
    std::optional<bool> m_outcome;
    GeoPoint m_home;
};

} // namespace sim
