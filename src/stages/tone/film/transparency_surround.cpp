/*
 * Works on density codes, where a subtraction stands for a division of light: the film base comes
 * off each channel, one common shift follows, and the table leads back to samples.
 */
#include "stages/tone/film/transparency_surround.h"

#include <cmath>

namespace dravix {
namespace {

// Unlike the density table's, this code is not held between 0 and the greatest density.
int32_t unboundedDensityCode(int32_t level)
{
    // Level 65535 gives 0, brighter levels a negative code, and level 1 gives 78911.
    return truncateTo(std::log10(std::max(level, 1) * (1.0 / kMaxSample)) * -kMaxSample / Tdensity::kMaxDensity);
}

}  // namespace

void TtransparencySurround::setFilmBase(int32_t red, int32_t green, int32_t blue)
{
    m_filmBase = {unboundedDensityCode(red), unboundedDensityCode(green), unboundedDensityCode(blue)};
}

void TtransparencySurround::applyPixels(const Ttonemap& curve, std::span<uint16_t> samples) const
{
    for (size_t i = 0; i + kRgbChannels <= samples.size(); i += kRgbChannels) {
        const int red = clampSample(m_density.density(samples[i]) - m_filmBase[0]);
        const int green = clampSample(m_density.density(samples[i + 1]) - m_filmBase[1]);
        const int blue = clampSample(m_density.density(samples[i + 2]) - m_filmBase[2]);
        const int lightest = std::min({red, green, blue});
        // With codes 1000, 3000 and 5000 and a curve that maps 1000 to 800, all three move by
        // -200, which keeps their distances unless one is clamped.
        const int shift = curve[lightest] - lightest;
        samples[i] = m_density.reflectance(clampSample(red + shift));
        samples[i + 1] = m_density.reflectance(clampSample(green + shift));
        samples[i + 2] = m_density.reflectance(clampSample(blue + shift));
    }
}

}  // namespace dravix
