/*
 * Computes weighted sums of neighbouring samples of the same channel in integers, and divides by a
 * shift. The weights of each kernel add up to its divisor, so flat areas keep their value.
 */
#include "stages/filters/kernels/convolution.h"

#include "platform/numeric.h"

namespace dravix {

void convolveFiveTaps(Row out, ConstRow in, int channels)
{
    const auto [begin, end] = copyMargins(out, in, channels, 2, 2);
    for (int i = begin; i < end; ++i) {
        const auto pair = [&](int pixels) { return in[i - pixels * channels] + in[i + pixels * channels]; };
        // The negative outer taps can overshoot: 65535 at the centre and its neighbours, with 0
        // beyond, gives 81918 before the clamp.
        out[i] = clampSample((6 * in[i] + 2 * pair(1) - pair(2)) >> 3);
    }
}

void convolveNineTaps(Row out, ConstRow in, int channels)
{
    const auto [begin, end] = copyMargins(out, in, channels, 4, 4);
    for (int i = begin; i < end; ++i) {
        const auto pair = [&](int pixels) { return in[i - pixels * channels] + in[i + pixels * channels]; };
        out[i] = clampSample((4 * in[i] + pair(1) + pair(2) + pair(3) - pair(4)) >> 3);
    }
}

void blurBinomial(Row out, const ThreeRows& rows, int channels)
{
    const auto [begin, end] = copyMargins(out, rows.centre, channels, 1, 1);
    for (int i = begin; i < end; ++i) {
        const auto across = [&](ConstRow row) { return row[i - channels] + 2 * row[i] + row[i + channels]; };
        // The weights are positive and add up to 16, so the result cannot exceed 65535 and needs
        // no clamp.
        out[i] = static_cast<uint16_t>((across(rows.above) + 2 * across(rows.centre) + across(rows.below)) >> 4);
    }
}

}  // namespace dravix
