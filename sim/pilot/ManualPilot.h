#pragma once

#include "pilot/Pilot.h"
#include "vehicle/GeoPoint.h"
#include "vehiclemodel/Multirotor.h"
#include "vehiclemodel/Sticks.h"
#include "vehiclemodel/Wind.h"

#include <optional>

namespace sim {

// A person at the sticks (through the control interface), flying the shared multirotor model: position
// hold in the controller's position mode, attitude flight in its attitude mode. Throttle up on the
// ground arms; fully down on the ground disarms. The model's state is the vehicle's after every step.
class ManualPilot : public Pilot {
public:
    ManualPilot();

    void setSticks(const vehiclemodel::Sticks &s) { m_sticks = s; }
    const vehiclemodel::Sticks &sticks() const { return m_sticks; }
    // The air the drone flies in from now on (calm until set).
    void setWind(const vehiclemodel::WindSettings &settings);
    const vehiclemodel::Multirotor &model() const { return m_model; }
    void fly(Vehicle &vehicle, qint64 nowMs) override;

private:
    void startFrom(const Vehicle &vehicle, qint64 nowMs);
    void showSticks(Vehicle &vehicle) const;

    vehiclemodel::Sticks m_sticks;
    vehiclemodel::Multirotor m_model;
    vehiclemodel::Wind m_wind;
    std::optional<GeoPoint> m_origin; // where the model's east-north frame is rooted, from the first step
    qint64 m_lastMs = 0;
};

} // namespace sim
