#pragma once

#include "pilot/Pilot.h"
#include "pilot/TrainingField.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace sim {

// A named scripted flight, ready to fly.
struct FlightPlan {
    std::unique_ptr<Pilot> pilot;
    GeoPoint takeOff;       // where the drone is placed before the flight
    qint64 recordMs = 0;    // how long a recording of an endless flight lasts
};

namespace flights {

QStringList names();
QString description(const QString &name);
bool needsField(const QString &name);

// Builds a named flight; `start` is where the drone stands when the flight needs no field.
// Returns a plan without pilot for an unknown name or a missing field.
FlightPlan make(const QString &name, const std::optional<TrainingField> &field, GeoPoint start);

} // namespace flights
} // namespace sim
