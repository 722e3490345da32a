// What the sample pictures are painted with: soft edges, gradients and repeatable noise.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "simulated/scene/color.h"

namespace dravix::simulated {

// Eases from 0 at `from` to 1 at `to`, which may be the smaller.
constexpr float ramp(float from, float to, float value)
{
    const float share = std::clamp((value - from) / (to - from), 0.0f, 1.0f);
    return share * share * (3 - 2 * share);
}

// Evenly spaced stops over positions 0 to 1.
inline Color gradient(std::span<const Color> stops, float position)
{
    const float scaled = std::clamp(position, 0.0f, 0.9999f) * static_cast<float>(stops.size() - 1);
    const auto index = static_cast<size_t>(scaled);
    return mix(stops[index], stops[index + 1], scaled - static_cast<float>(index));
}

// From 0 to 1, and always the same for the same cell.
constexpr float chance(int32_t x, int32_t y)
{
    uint32_t bits = uint32_t(x) * 0x8DA6B343u + uint32_t(y) * 0xD8163841u + 0x9E3779B9u;
    bits = (bits ^ bits >> 15) * 0x2C1B3C6Du;
    bits = (bits ^ bits >> 13) * 0x297A2D39u;
    return static_cast<float>(static_cast<int32_t>(bits >> 8)) / (1 << 24);
}

constexpr int32_t cellOf(float position)
{
    const auto cell = static_cast<int32_t>(position);
    return position < static_cast<float>(cell) ? cell - 1 : cell;
}

// Smooth, from 0 to 1, with features about one unit across.
constexpr float noise(float x, float y)
{
    const int32_t column = cellOf(x), row = cellOf(y);
    const float across = ramp(0, 1, x - static_cast<float>(column)), down = ramp(0, 1, y - static_cast<float>(row));
    const auto alongRow = [&](int32_t at) {
        return chance(column, at) * (1 - across) + chance(column + 1, at) * across;
    };
    return alongRow(row) * (1 - down) + alongRow(row + 1) * down;
}

// Noise with ever finer and fainter detail, around 0 and within about a half either way.
constexpr float fractal(float x, float y, int octaves)
{
    float sum = 0, weight = 0.5f;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += weight * (noise(x, y) - 0.5f);
        x = x * 2.03f + 17.1f;
        y = y * 2.03f + 5.3f;
        weight *= 0.5f;
    }
    return sum;
}

inline float distance(float x, float y) { return std::sqrt(x * x + y * y); }

// In double precision, as C libraries disagree in the last bit of a float and the samples must be alike in every build.
inline float sine(float radians) { return static_cast<float>(std::sin(double{radians})); }
inline float arcSine(float ratio) { return static_cast<float>(std::asin(double{ratio})); }
inline float power(float base, float exponent) { return static_cast<float>(std::pow(double{base}, double{exponent})); }
inline float angleOf(float x, float y) { return static_cast<float>(std::atan2(double{y}, double{x})); }

}  // namespace dravix::simulated
