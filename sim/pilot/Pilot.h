#pragma once

#include <QtGlobal>

namespace sim {

class Vehicle;

// A virtual pilot: before every simulation step it decides what the flight controller is asked to do.
class Pilot {
public:
    virtual ~Pilot() = default;
    virtual void fly(Vehicle &vehicle, qint64 nowMs) = 0;
    // True once the flight has ended for good (landed and disarmed).
    virtual bool finished() const { return false; }
    // The service has started an emergency-return exercise for this drone.
    virtual void returnStarted() {}
};

} // namespace sim
