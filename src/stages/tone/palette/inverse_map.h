// The way from a colour to the index of a palette entry near it, in one lookup.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "pipeline/palette.h"

namespace dravix {

// For colour: a cube with sixteen cells along each channel. The value of kParamDiffusionIndexMap.
class TinverseMap {
public:
    static constexpr int kCellsPerAxis = 16;
    static constexpr int kLevelsPerCell = 16;
    static constexpr int kCells = kCellsPerAxis * kCellsPerAxis * kCellsPerAxis;

    using Triple = std::array<int, 3>;  // red, green, blue

    static constexpr int cellAt(const Triple& place)
    {
        return (place[0] * kCellsPerAxis + place[1]) * kCellsPerAxis + place[2];
    }

    // Does nothing when the map was last built for this same palette.
    void build(const Tpalette& palette);

    // For levels from 0 to 255.
    uint8_t indexOf(const Triple& color) const
    {
        static_assert(kLevelsPerCell == 1 << 4);
        return m_cells[cellAt({color[0] >> 4, color[1] >> 4, color[2] >> 4})];
    }

private:
    std::array<uint8_t, kCells> m_cells{};
    std::optional<Tpalette> m_builtFor;
};

// For grey: an entry for each level.
class TgrayMap {
public:
    // A palette of two entries is split at the threshold, an 8-bit level. Any other is first reduced to its greys, if
    // it has some, and put in order of brightness.
    void build(Tpalette& palette, int threshold);

    uint8_t indexOf(const std::array<int, 1>& level) const { return m_levels[level[0]]; }

private:
    std::array<uint8_t, 256> m_levels{};
};

}  // namespace dravix
