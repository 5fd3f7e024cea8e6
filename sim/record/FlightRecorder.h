#pragma once

#include "link/FlightReplay.h"
#include "pilot/TrainingField.h"

#include <QString>
#include <optional>
#include <vector>

namespace sim {

// Flies a named flight in simulated time, without network or wall clock, and returns the link
// frames as a watching station would have received them after its opening frame. An emergency
// return is started, as a teacher would, once the drone hovers in the lost zone.
// Returns nothing for an unknown flight or a missing field.
std::optional<std::vector<RecordedFrame>> recordFlight(const QString &flight, const std::optional<TrainingField> &field,
                                                       GeoPoint start, qint64 maxMs = 15 * 60 * 1000);

} // namespace sim
