// A colour cast as a point of the colour circle: red lies along x, and green and blue 120 degrees to either side.
#pragma once

#include <array>
#include <cmath>

namespace dravix {

template <class T>
using PerChannel = std::array<T, 3>;  // red, green, blue

// The part of the tonal range that a hue acts on.
enum HueRange { kHighlightHue, kMidtoneHue, kShadowHue };

inline constexpr std::array kHueRanges = {kHighlightHue, kMidtoneHue, kShadowHue};
inline constexpr double kSin120Degrees = 0.866025;

struct Hue {
    double x = 0;
    double y = 0;

    // In the same direction, and no longer than this.
    Hue limitedTo(double maxLength) const
    {
        const double length = std::sqrt(x * x + y * y);
        return length > maxLength ? Hue{x / length * maxLength, y / length * maxLength} : *this;
    }

    // How far it pushes each channel. The three add up to nothing.
    PerChannel<double> channelShares() const
    {
        return {x, -0.5 * x - kSin120Degrees * y, -0.5 * x + kSin120Degrees * y};
    }
};

}  // namespace dravix
