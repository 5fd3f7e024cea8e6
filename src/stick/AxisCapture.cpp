/*
 * Tracks the extremes and latest value of one axis, then copies them into a calibration.
 */
#include "stick/AxisCapture.h"

#include <algorithm>

namespace pelmora {

void AxisCapture::sample(int raw)
{
    raw = std::clamp(raw, AxisCalibration::RawMin, AxisCalibration::RawMax);
    // The first sample replaces the initial 0, which would otherwise count as an extreme for an
    // axis that never passes 0.
    m_min = m_samples ? std::min(m_min, raw) : raw;
    m_max = m_samples ? std::max(m_max, raw) : raw;
    m_last = raw;
    m_samples = true;
}

bool AxisCapture::takeCentre()
{
    if (!m_samples)
        return false;
    m_centre = m_last;
    m_centreTaken = true;
    return true;
}

AxisCalibration AxisCapture::applyTo(AxisCalibration shape) const
{
    shape.min = m_min;
    shape.max = m_max;
    shape.centre = m_centreTaken ? m_centre : m_min + (m_max - m_min) / 2;
    return shape;
}

} // namespace pelmora
