#pragma once

#include "stick/StickProfile.h"

namespace pelmora {

// What the simulated drone receives from the sticks, and whether it may arm. Only a present
// device's latest reading is applied; when the device goes away the output is centred sticks and
// throttle low at once, never its last input. Arming needs a present device with the throttle low.
class ArmGuard {
public:
    // Throttle below this counts as low.
    static constexpr double LowThrottle = 0.05;

    static bool throttleLow(const Sticks &sticks) { return sticks.throttle < LowThrottle; }

    // A fresh reading of the present device.
    void feed(const Sticks &sticks);
    // The device went away (unplugged, closed, stopped reporting).
    void releaseInput();

    bool hasDevice() const { return m_hasDevice; }
    Sticks output() const { return m_output; }
    bool mayArm() const { return m_hasDevice && throttleLow(m_output); }

private:
    bool m_hasDevice = false;
    Sticks m_output;
};

} // namespace pelmora
