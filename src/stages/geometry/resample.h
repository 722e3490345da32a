// Linear resampling along one axis, in 16.16 fixed point. A table of taps says where each output pixel or line lies
// between two inputs; nothing is averaged, so a reduction skips inputs.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace dravix {

struct ResampleTap {
    int32_t index;    // the first of the two inputs; the one after it always exists
    uint16_t weight;  // the share of the second input, in 1/65536
};

// Both need at least two inputs; `lineTaps` needs at least two outputs as well.
std::vector<ResampleTap> pixelTaps(int32_t inputs, int32_t outputs);
std::vector<ResampleTap> lineTaps(int32_t inputs, int32_t outputs);

// Writes one pixel of 1 or 3 channels for each tap. The last one is copied instead of blended.
void resampleLine(std::span<const uint16_t> in, std::span<const ResampleTap> taps, int channels,
                  std::span<uint16_t> out);

void blendLines(std::span<const uint16_t> first, std::span<const uint16_t> second, uint16_t weight,
                std::span<uint16_t> out);

}  // namespace dravix
