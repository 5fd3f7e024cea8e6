#pragma once

#include "pilot/Pilot.h"

namespace sim {

// Stick inputs, each -1..1: roll right, pitch forward, throttle up, yaw clockwise.
struct Sticks {
    double roll = 0;
    double pitch = 0;
    double throttle = 0;
    double yaw = 0;
};

// A person at the sticks (through the control interface), flying in position mode: sticks give
// velocities. Throttle up on the ground arms; fully down on the ground disarms.
class ManualPilot : public Pilot {
public:
    void setSticks(const Sticks &s) { m_sticks = s; }
    const Sticks &sticks() const { return m_sticks; }
    void fly(Vehicle &vehicle, qint64 nowMs) override;

private:
    Sticks m_sticks;
};

} // namespace sim
