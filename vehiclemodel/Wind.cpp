/*
 * Builds a horizontal air velocity from a steady mean, per-axis turbulence and gusts along the
 * mean direction. The constructor fixes the direction and draws the first gust wait; after that
 * only step() advances the random state. velocity() just reads it, so repeated calls between steps
 * agree.
 */
#include "vehiclemodel/Wind.h"

#include <cmath>
#include <numbers>

namespace vehiclemodel {

WindSettings windPreset(EnvironmentGrade grade, double fromDegrees)
{
    switch (grade) {
    case EnvironmentGrade::One:
        return {2.0, fromDegrees, 0.3, 1.0, 20.0};
    case EnvironmentGrade::Two:
        return {5.0, fromDegrees, 0.7, 2.5, 15.0};
    case EnvironmentGrade::Three:
        break;
    }
    // Grade three and any value outside the enumerators end up here.
    return {8.0, fromDegrees, 1.2, 4.0, 10.0};
}

Wind::Wind(const WindSettings &settings, std::uint64_t seed) : m_settings(settings), m_random(seed)
{
    // Blowing from a direction means moving towards its opposite.
    const double towards = (settings.fromDegrees + 180.0) * std::numbers::pi / 180.0;
    // From 90 degrees, towards is 270 degrees, giving east -1 and north about 0.
    m_downwind = {std::sin(towards), std::cos(towards), 0};
    m_untilGust = drawGustWait();
}

double Wind::drawGustWait()
{
    // An infinite wait never counts down, so gusts stay off and no random number is used.
    if (m_settings.gustIntervalSeconds <= 0 || m_settings.gustSpeed <= 0)
        return INFINITY;
    // Exponential waits: gusts come at random, gustIntervalSeconds apart on average.
    return -std::log(1.0 - m_random.uniform()) * m_settings.gustIntervalSeconds;
}

void Wind::step(double dtSeconds)
{
    if (dtSeconds <= 0)
        return;
    if (m_settings.turbulence > 0) {
        // Exact update of a first-order random process: it keeps its deviation whatever the step size.
        const double keep = std::exp(-dtSeconds / kTurbulenceSeconds);
        // For a 0.005 s step, keep is about 0.9975 and kick about 0.07 times the turbulence.
        const double kick = m_settings.turbulence * std::sqrt(1.0 - keep * keep);
        m_turbulence.east = keep * m_turbulence.east + kick * m_random.normal();
        m_turbulence.north = keep * m_turbulence.north + kick * m_random.normal();
    }
    if (m_gustAge >= 0) {
        m_gustAge += dtSeconds;
        if (m_gustAge >= kGustSeconds)
            m_gustAge = -1;
    }
    m_untilGust -= dtSeconds;
    if (m_untilGust <= 0) {
        m_gustAge = 0;
        m_untilGust = drawGustWait();
    }
}

Vec3 Wind::meanVelocity() const
{
    return m_downwind * m_settings.meanSpeed;
}

Vec3 Wind::velocity() const
{
    double gust = 0;
    // A raised cosine: 0 at the start, half of gustSpeed at 0.75 s, all of it at 1.5 s, and back
    // to 0 at 3 s.
    if (m_gustAge >= 0)
        gust = m_settings.gustSpeed * 0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * m_gustAge / kGustSeconds));
    return meanVelocity() + m_downwind * gust + m_turbulence;
}

} // namespace vehiclemodel
