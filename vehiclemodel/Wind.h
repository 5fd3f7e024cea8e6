#pragma once

#include "vehiclemodel/EnvironmentGrade.h"
#include "vehiclemodel/Random.h"
#include "vehiclemodel/Vec3.h"

#include <cstdint>

namespace vehiclemodel {

// What a wind is made of. Horizontal only: the model has no vertical air movement.
struct WindSettings {
    double meanSpeed = 0;         // m/s
    double fromDegrees = 0;       // where the wind comes from, clockwise from north (90: an east wind)
    double turbulence = 0;        // deviation of the random part on each horizontal axis, m/s
    double gustSpeed = 0;         // extra speed at a gust's peak, along the mean direction, m/s
    double gustIntervalSeconds = 0; // mean time between gusts; 0 gives no gusts
};

// The wind of an environment grade, blowing from the given direction: about 2, 5 and 8 m/s mean,
// with turbulence and gusts growing with the grade.
WindSettings windPreset(EnvironmentGrade grade, double fromDegrees = 0);

// The air's velocity over time: a steady mean, turbulence (a random walk pulled back to zero, so it
// wanders with a correlation time of a few seconds) and gusts (a smooth rise and fall at random times).
// Everything random comes from the seed: the same settings and seed give the same wind.
class Wind {
public:
    static constexpr double kTurbulenceSeconds = 2.0; // correlation time of the turbulence
    static constexpr double kGustSeconds = 3.0;       // a gust's rise and fall

    Wind() : Wind(WindSettings{}, 0) {} // calm
    Wind(const WindSettings &settings, std::uint64_t seed);

    // Advances the wind by dtSeconds.
    void step(double dtSeconds);

    // The velocity the air moves with now (towards, not from), in m/s.
    Vec3 velocity() const;
    // The mean part alone.
    Vec3 meanVelocity() const;
    const WindSettings &settings() const { return m_settings; }

private:
    double drawGustWait();

    WindSettings m_settings;
    Random m_random;
    Vec3 m_downwind; // unit vector the mean wind blows towards
    Vec3 m_turbulence;
    double m_untilGust = 0;
    double m_gustAge = -1; // seconds into the current gust; negative between gusts
};

} // namespace vehiclemodel
