#pragma once

namespace vehiclemodel {

// The pilot's sticks, each normalised to -1..1 with 0 centred.
// roll +1 is right, pitch +1 is forward, yaw +1 turns clockwise seen from above, throttle +1 climbs.
struct Sticks {
    double roll = 0;
    double pitch = 0;
    double yaw = 0;
    double throttle = 0;
};

} // namespace vehiclemodel
