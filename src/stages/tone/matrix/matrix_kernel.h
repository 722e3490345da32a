// The integer arithmetic behind every colour matrix: coefficients in 1024ths, sums shifted once, results clamped.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/numeric.h"
#include "stages/tone/shadow_band.h"

namespace dravix {

inline constexpr int kCoefficientBits = 10;
inline constexpr int32_t kCoefficientOne = 1 << kCoefficientBits;

// Negative values come out up to one and a half 1024ths too high, so a row that sums to one may brighten slightly.
constexpr int32_t toCoefficient(double value) { return roundHalfUp(value * kCoefficientOne); }

// Row-major: the first three coefficients make the red output.
using TfixedMatrix = std::array<int32_t, 9>;

// Multiplies the pixels (red, green, blue) in place. In a pixel that lies wholly below the top of the shadow band the
// product is faded in across the band, and samples below the band stay as they are.
void multiplyPixels(std::span<uint16_t> samples, const TfixedMatrix& matrix, TshadowBand band = {});

}  // namespace dravix
