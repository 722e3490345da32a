// Luminance and chroma of 8-bit colours, as the tests for lid and window backgrounds measure them.
#pragma once

namespace dravix {

struct Rgb8 {
    static constexpr int kNeutralChroma = 128;

    int red = 0;
    int green = 0;
    int blue = 0;

    constexpr int luminance() const { return (77 * red + 150 * green + 29 * blue) >> 8; }
    constexpr int blueChroma() const { return ((blue + 256) * 128 - 85 * green - 43 * red) >> 8; }
    constexpr int redChroma() const { return ((red + 256) * 128 - 107 * green - 21 * blue) >> 8; }
};

// Both ends included.
struct LevelRange {
    int low = 0;
    int high = 0;

    constexpr bool contains(int level) const { return level >= low && level <= high; }
};

}  // namespace dravix
