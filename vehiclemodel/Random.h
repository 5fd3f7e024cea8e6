#pragma once

#include <cstdint>

namespace vehiclemodel {

// A small seeded generator (splitmix64) with its own uniform and normal draws, so the same seed gives the
// same numbers with every compiler and standard library, and no state is shared between users.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    // Uniform in [0, 1).
    double uniform();
    // Standard normal (mean 0, deviation 1), Box-Muller.
    double normal();

private:
    std::uint64_t next();

    std::uint64_t m_state;
};

} // namespace vehiclemodel
