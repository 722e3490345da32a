/*
 * Fills both tables in the constructor, one entry for each 16-bit level: sample 6554 gets code
 * 16383, and that code gives 6554 back.
 */
#include "stages/tone/film/density.h"

#include <cmath>

namespace dravix {
namespace {

constexpr double kPerLevel = 1.0 / kMaxSample;

uint16_t densityCodeOf(int sample)
{
    // Samples up to 6 exceed density 4.0 and share code 65535, which reflectanceOf() turns into 6.
    const double density = std::min(-std::log10(sample * kPerLevel), Tdensity::kMaxDensity);
    return truncateTo<uint16_t>(density * kMaxSample / Tdensity::kMaxDensity);
}

uint16_t reflectanceOf(int code)
{
    return truncateTo<uint16_t>(std::pow(10.0, -(code * Tdensity::kMaxDensity * kPerLevel)) * kMaxSample);
}

}  // namespace

const Tdensity& Tdensity::init()
{
    static const Tdensity tables;
    return tables;
}

Tdensity::Tdensity()
{
    for (int level = 0; level <= kMaxSample; ++level) {
        m_density[level] = densityCodeOf(std::max(level, 1));
        m_reflectance[level] = reflectanceOf(level);
    }
}

}  // namespace dravix
