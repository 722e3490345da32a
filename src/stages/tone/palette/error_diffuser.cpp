/*
 * Picks a palette index for each pixel and spreads the colour error to the pixels that follow.
 * Half of an error goes along the line in the carry and half to the next line through m_errorRow.
 * These, the noise and the direction live on between calls, so the lines must come in image order.
 * Colour and grey share one template and differ in the map and the number of channels.
 */
#include "stages/tone/palette/error_diffuser.h"

#include <algorithm>
#include <utility>

namespace dravix {
namespace {

constexpr int kMaxLevel = 255;
// Keeps the error of a colour that the palette cannot reach from growing without end.
constexpr int kLowestWanted = -256;
constexpr int kHighestWanted = 511;

// A shift register, so that the same image always gets the same noise.
constexpr uint16_t nextNoise(uint16_t noise)
{
    // The bit is tested after the shift: 0x4000 becomes 0x8000 and then 0x8457. Zero stays zero,
    // so the noise must start from another value.
    constexpr uint16_t kTopBit = 0x8000;
    constexpr uint16_t kTaps = 0x457;
    const auto shifted = static_cast<uint16_t>(noise << 1);
    return shifted & kTopBit ? shifted ^ kTaps : shifted;
}

}  // namespace

void TerrorDiffuser::diffuseLine(std::span<const uint16_t> samples, const TinverseMap& map, const Tpalette& colors,
                                 std::span<uint8_t> indexes)
{
    diffuse<3>(samples, map, colors, indexes);
}

void TerrorDiffuser::diffuseLine(std::span<const uint16_t> samples, const TgrayMap& map, const Tpalette& colors,
                                 std::span<uint8_t> indexes)
{
    diffuse<1>(samples, map, colors, indexes);
}

template <size_t kChannels, class Map>
void TerrorDiffuser::diffuse(std::span<const uint16_t> samples, const Map& map, const Tpalette& colors,
                             std::span<uint8_t> indexes)
{
    // A stored byte might be any member for all the compiler knows, so the loop works on copies.
    const Options options = m_options;
    // This is a view of the member, so errors written here persist, while the carry and the noise
    // must be stored back after the loop.
    const std::span<int32_t> errorRow = m_errorRow;
    std::array<int, 3> carry = m_carry;
    uint16_t noise = m_noise;

    const ptrdiff_t width = std::ssize(samples) / kChannels;
    const ptrdiff_t step = m_backward ? -1 : 1;
    for (ptrdiff_t x = m_backward ? width - 1 : 0; x >= 0 && x < width; x += step) {
        std::array<int, kChannels> wanted;
        std::array<int, kChannels> sought;
        for (size_t channel = 0; channel < kChannels; ++channel) {
            wanted[channel] =
                std::clamp((samples[x * kChannels + channel] >> 8) + carry[channel], kLowestWanted, kHighestWanted);
            noise = nextNoise(noise);
            // Noise sways only the choice of colour. The error below is measured from the wanted
            // level without it.
            sought[channel] =
                std::clamp(wanted[channel] + (noise & options.noiseMask) - options.noiseOffset, 0, kMaxLevel);
        }

        const uint8_t index = map.indexOf(sought);
        const Tpalette::Entry& entry = colors.m_entries[index];
        const std::array<int, 3> got = {entry.red, entry.green, entry.blue};
        for (size_t channel = 0; channel < kChannels; ++channel) {
            // For grey, only the red of the entry is compared.
            const int error = wanted[channel] - got[channel];
            const int downward = error >> 1;
            // The error from the line above joins the carry here, so it lands one pixel further
            // on. Taking the remainder loses nothing to rounding: 5 splits into 2 down and 3
            // along, and -5 into -3 and -2.
            carry[channel] = std::exchange(errorRow[x * kChannels + channel], downward) + error - downward;
        }
        indexes[x] = index;
    }

    m_carry = carry;
    m_noise = noise;
    // In serpentine mode the next line starts below the pixel where this one ended, so the
    // leftover carry stays close by.
    m_backward = options.serpentine && !m_backward;
}

}  // namespace dravix
