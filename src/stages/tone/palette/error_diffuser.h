// Turns 16-bit lines into palette indexes, one line after the other, and makes up for each pixel's error in its
// neighbours: half goes to the next pixel, and half to the one after the pixel below.
#pragma once

#include <span>
#include <vector>

#include "stages/tone/palette/inverse_map.h"

namespace dravix {

class TerrorDiffuser {
public:
    struct Options {
        bool serpentine = true;    // every second line runs from right to left
        uint16_t noiseMask = 0;    // the bits of noise that are added to each level before it is looked up
        uint16_t noiseOffset = 0;  // taken off that noise
    };

    TerrorDiffuser(size_t samplesPerLine, const Options& options) : m_options(options), m_errorRow(samplesPerLine) {}

    // `colors` holds each colour at the position of its index.
    void diffuseLine(std::span<const uint16_t> samples, const TinverseMap& map, const Tpalette& colors,
                     std::span<uint8_t> indexes);
    void diffuseLine(std::span<const uint16_t> samples, const TgrayMap& map, const Tpalette& colors,
                     std::span<uint8_t> indexes);

private:
    static constexpr uint16_t kNoiseSeed = 0x3042;

    template <size_t kChannels, class Map>
    void diffuse(std::span<const uint16_t> samples, const Map& map, const Tpalette& colors, std::span<uint8_t> indexes);

    Options m_options;
    std::vector<int32_t> m_errorRow;
    std::array<int, 3> m_carry{};  // runs on from the end of one line into the next
    uint16_t m_noise = kNoiseSeed;
    bool m_backward = false;
};

}  // namespace dravix
