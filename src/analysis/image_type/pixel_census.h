// Counts pixels by tone and by colour: the evidence on which the automatic image type is decided.
#pragma once

#include <cstdint>
#include <span>

namespace dravix {

// Every pixel is in exactly one class, by its sRGB-encoded samples.
struct ToneCounts {
    int64_t white = 0;
    int64_t black = 0;
    int64_t light = 0;
    int64_t midtone = 0;
    int64_t strongColor = 0;
    int64_t weakColor = 0;

    int64_t total() const { return white + black + light + midtone + strongColor + weakColor; }
};

// By the hue, saturation and lightness of the linear samples. The classes overlap.
struct HueCounts {
    int64_t total = 0;
    int64_t hueless = 0;
    int64_t dull = 0;       // under 30 percent saturation
    int64_t saturated = 0;  // 50 percent or more
    int64_t yellowish = 0;
    int64_t warmLight = 0;  // the colours of aged or tinted paper
};

struct PixelCensus {
    ToneCounts tones;
    HueCounts hues;

    // Linear samples: red, green and blue for each pixel.
    void add(std::span<const uint16_t> samples);
};

}  // namespace dravix
