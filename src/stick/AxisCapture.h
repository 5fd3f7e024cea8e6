#pragma once

#include "stick/AxisCalibration.h"

namespace pelmora {

// Captures one axis's travel while the user moves the sticks: every sample widens min / max, and
// the centre is the latest sample when the user says the stick is at rest.
class AxisCapture {
public:
    void sample(int raw);
    // The latest sample becomes the centre; false (nothing taken) before any sample.
    bool takeCentre();

    bool hasSamples() const { return m_samples; }
    // max − min so far: the screen shows which axis is moving.
    int travel() const { return m_samples ? m_max - m_min : 0; }

    // `shape` with the captured min / centre / max; without a taken centre, the middle of the travel.
    // An axis that never reported comes out not calibrated.
    AxisCalibration applyTo(AxisCalibration shape) const;

private:
    bool m_samples = false;
    bool m_centreTaken = false;
    int m_min = 0;
    int m_max = 0;
    int m_last = 0;
    int m_centre = 0;
};

} // namespace pelmora
