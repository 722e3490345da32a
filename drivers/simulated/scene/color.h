// Light as the simulated sensor sees it: linear, with 1 as full scale.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/numeric.h"

namespace dravix::simulated {

struct Color {
    float red = 0, green = 0, blue = 0;

    static constexpr Color grey(float level) { return {level, level, level}; }

    constexpr float luminance() const { return 0.30f * red + 0.59f * green + 0.11f * blue; }

    friend constexpr Color operator+(Color a, Color b) { return {a.red + b.red, a.green + b.green, a.blue + b.blue}; }
    friend constexpr Color operator*(Color a, Color b) { return {a.red * b.red, a.green * b.green, a.blue * b.blue}; }
    friend constexpr Color operator*(Color color, float gain) { return color * grey(gain); }
};

constexpr Color mix(Color from, Color to, float share) { return from * (1 - share) + to * share; }

// Both run from 0 to 1.
inline double srgbToLinear(double coded)
{
    return coded <= 0.04045 ? coded / 12.92 : std::pow((coded + 0.055) / 1.055, 2.4);
}

inline double linearToSrgb(double light)
{
    return light <= 0.0031308 ? light * 12.92 : 1.055 * std::pow(light, 1 / 2.4) - 0.055;
}

// The 8-bit grey, coded at gamma 2.2, that the device reports for a level of light: its lid level is one.
inline int32_t greyLevel(float light) { return roundHalfUp(255 * std::pow(light, 1 / 2.2)); }

// From the usual 0xRRGGBB.
inline Color srgb(uint32_t code)
{
    const auto channel = [code](int shift) { return static_cast<float>(srgbToLinear((code >> shift & 0xFF) / 255.0)); };
    return {channel(16), channel(8), channel(0)};
}

}  // namespace dravix::simulated
