#include "stages/geometry/resample.h"

#include <algorithm>

namespace dravix {
namespace {

constexpr int kFractionBits = 16;

// The phase wraps one short of a whole input. That makes up for the truncated step, so a reduction reaches its last
// input.
constexpr int64_t kPhaseWrap = 65535;

// Taps that cover `distance` inputs in `intervals` equal steps.
std::vector<ResampleTap> makeTaps(int32_t inputs, int32_t outputs, int64_t distance, int64_t intervals)
{
    const int64_t step = (distance << kFractionBits) / intervals;
    const ResampleTap last{inputs - 2, kPhaseWrap};

    std::vector<ResampleTap> taps(outputs);
    int64_t position = 0;
    for (ResampleTap& tap : taps) {
        const int64_t index = std::max<int64_t>(position - 1, 0) / kPhaseWrap;
        const auto weight = static_cast<uint16_t>(position - index * kPhaseWrap);
        tap = index > last.index ? last : ResampleTap{static_cast<int32_t>(index), weight};
        position += step;
    }
    return taps;
}

// first + (second - first) * weight / 65536, rounded up. The sum is a weighted mean, so it fits 32 bits unsigned.
constexpr uint16_t blend(uint32_t first, uint32_t second, uint32_t weight)
{
    constexpr uint32_t kOne = 1 << kFractionBits;
    return static_cast<uint16_t>((first * (kOne - weight) + second * weight + (kOne - 1)) >> kFractionBits);
}

template <size_t kChannels>
void resamplePixels(const uint16_t* in, std::span<const ResampleTap> taps, uint16_t* out)
{
    for (const ResampleTap& tap : taps.first(taps.size() - 1)) {
        const uint16_t* pixel = in + tap.index * kChannels;
        for (size_t channel = 0; channel < kChannels; ++channel)
            *out++ = blend(pixel[channel], pixel[kChannels + channel], tap.weight);
    }
    std::copy_n(in + taps.back().index * kChannels, kChannels, out);
}

}  // namespace

std::vector<ResampleTap> pixelTaps(int32_t inputs, int32_t outputs)
{
    return makeTaps(inputs, outputs, inputs - 1, outputs);
}

std::vector<ResampleTap> lineTaps(int32_t inputs, int32_t outputs)
{
    return makeTaps(inputs, outputs, inputs - 2, outputs - 1);
}

void resampleLine(std::span<const uint16_t> in, std::span<const ResampleTap> taps, int channels,
                  std::span<uint16_t> out)
{
    if (channels == 3)
        resamplePixels<3>(in.data(), taps, out.data());
    else
        resamplePixels<1>(in.data(), taps, out.data());
}

void blendLines(std::span<const uint16_t> first, std::span<const uint16_t> second, uint16_t weight,
                std::span<uint16_t> out)
{
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = blend(first[i], second[i], weight);
}

}  // namespace dravix
