// Converts 16-bit samples to optical density and back. A density travels as a code from 0 to 65535, which stands for
// 0 to 4.0. The two tables are built once and shared by the whole process.
#pragma once

#include <array>
#include <cstdint>

#include "platform/numeric.h"

namespace dravix {

class Tdensity {
public:
    static constexpr double kMaxDensity = 4.0;

    // The shared tables, which the first call builds.
    static const Tdensity& init();

    // Samples darker than the greatest density, 0 among them, give the greatest code.
    uint16_t density(uint16_t sample) const { return m_density[sample]; }

    uint16_t reflectance(uint16_t code) const { return m_reflectance[code]; }

private:
    Tdensity();

    std::array<uint16_t, kMaxSample + 1> m_density;
    std::array<uint16_t, kMaxSample + 1> m_reflectance;
};

}  // namespace dravix
