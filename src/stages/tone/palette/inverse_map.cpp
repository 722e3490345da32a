/*
 * Fills the tables that lead from a colour or a grey level to a palette index, so that no search
 * is needed for each pixel. For colour, the palette entries grow outward over a cube of cells in
 * steps that they share, with Claims noting which cells are taken, and a search of the palette
 * then fills the cells still free. For grey, a palette of two entries is split at a threshold, and
 * any other is rewritten in sorted order and walked once alongside the levels.
 */
#include "stages/tone/palette/inverse_map.h"

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <vector>

namespace dravix {
namespace {

using Entry = Tpalette::Entry;
using Triple = TinverseMap::Triple;

// The steps by which each palette colour claims the cells around its own, roughly by rising distance. The first to
// reach a cell keeps it, so this order decides between colours that are equally near.
constexpr std::array<Triple, 100> kGrowth = {{
    {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}, {2, 0, 0}, {0, 2, 0},
    {0, 0, 2}, {2, 1, 0}, {1, 2, 0}, {2, 0, 1}, {2, 1, 1}, {1, 2, 1}, {0, 2, 1}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2},
    {2, 2, 0}, {2, 2, 1}, {2, 0, 2}, {2, 1, 2}, {1, 2, 2}, {0, 2, 2}, {3, 0, 0}, {0, 3, 0}, {0, 0, 3}, {3, 1, 0},
    {1, 3, 0}, {3, 0, 1}, {3, 1, 1}, {1, 3, 1}, {0, 3, 1}, {2, 2, 2}, {1, 0, 3}, {1, 1, 3}, {0, 1, 3}, {3, 2, 0},
    {2, 3, 0}, {3, 2, 1}, {2, 3, 1}, {3, 0, 2}, {3, 1, 2}, {1, 3, 2}, {0, 3, 2}, {2, 0, 3}, {2, 1, 3}, {1, 2, 3},
    {0, 2, 3}, {4, 0, 0}, {0, 4, 0}, {3, 2, 2}, {2, 3, 2}, {2, 2, 3}, {0, 0, 4}, {4, 1, 0}, {3, 3, 0}, {1, 4, 0},
    {4, 0, 1}, {4, 1, 1}, {3, 3, 1}, {1, 4, 1}, {0, 4, 1}, {3, 0, 3}, {3, 1, 3}, {1, 3, 3}, {0, 3, 3}, {1, 0, 4},
    {1, 1, 4}, {0, 1, 4}, {4, 2, 0}, {2, 4, 0}, {4, 2, 1}, {2, 4, 1}, {4, 0, 2}, {4, 1, 2}, {3, 3, 2}, {1, 4, 2},
    {0, 4, 2}, {3, 2, 3}, {2, 3, 3}, {2, 0, 4}, {2, 1, 4}, {1, 2, 4}, {0, 2, 4}, {4, 2, 2}, {2, 4, 2}, {2, 2, 4},
    {5, 0, 0}, {4, 3, 0}, {3, 4, 0}, {0, 5, 0}, {4, 3, 1}, {3, 4, 1}, {4, 0, 3}, {4, 1, 3}, {3, 3, 3}, {1, 4, 3},
}};

// Rounds to the cell whose darkest corner is nearest, which is also the point that nearestIndex
// measures from. Level 100 gives (100 + 8) / 16 = 6, with its corner at 96, while 250 gives 16 and
// is cut back to 15, the last cell.
Triple nearestCell(const Entry& entry)
{
    const auto place = [](int level) {
        return std::min((level + TinverseMap::kLevelsPerCell / 2) / TinverseMap::kLevelsPerCell,
                        TinverseMap::kCellsPerAxis - 1);
    };
    return {place(entry.red), place(entry.green), place(entry.blue)};
}

bool isInsideCube(const Triple& place)
{
    return std::ranges::all_of(place, [](int along) { return along >= 0 && along < TinverseMap::kCellsPerAxis; });
}

// The cells of a map that is being built, and which of them have their index.
class Claims {
public:
    explicit Claims(std::span<uint8_t, TinverseMap::kCells> cells) : m_cells(cells) {}

    bool complete() const { return m_claimed.all(); }
    bool isClaimed(const Triple& place) const { return m_claimed[TinverseMap::cellAt(place)]; }

    void claim(const Triple& place, uint16_t index)
    {
        // The range test has to come first, because a place outside the cube can share its number
        // with a cell inside: {0, 1, -1} gives (0 * 16 + 1) * 16 - 1 = 15, which is the cell {0,
        // 0, 15}.
        if (!isInsideCube(place) || isClaimed(place))
            return;
        m_claimed.set(TinverseMap::cellAt(place));
        m_cells[TinverseMap::cellAt(place)] = static_cast<uint8_t>(index);
    }

    void claimAround(const Entry& entry, const Triple& step)
    {
        const Triple centre = nearestCell(entry);
        // Mirrors the step along each axis, which reaches up to eight cells. A step of 0 yields
        // the same coordinate twice, and claim drops the repeat.
        for (const int red : {centre[0] + step[0], centre[0] - step[0]})
            for (const int green : {centre[1] + step[1], centre[1] - step[1]})
                for (const int blue : {centre[2] + step[2], centre[2] - step[2]})
                    claim({red, green, blue}, entry.index);
    }

private:
    std::span<uint8_t, TinverseMap::kCells> m_cells;
    std::bitset<TinverseMap::kCells> m_claimed;
};

// The first of the entries nearest to the cell's darkest corner.
uint16_t nearestIndex(std::span<const Entry> colors, const Triple& place)
{
    const auto squared = [](int64_t level, int along) {
        const int64_t difference = level - along * TinverseMap::kLevelsPerCell;
        return difference * difference;
    };
    const auto nearest = std::ranges::min_element(colors, {}, [&](const Entry& entry) {
        return squared(entry.red, place[0]) + squared(entry.green, place[1]) + squared(entry.blue, place[2]);
    });
    // Without any colours there is no entry to read, and the cell gets index 0.
    return nearest == colors.end() ? 0 : nearest->index;
}

// Searches for the cells that lie too far from every colour to have been claimed.
void refineColorMap(Claims& claims, std::span<const Entry> colors)
{
    for (int red = 0; red < TinverseMap::kCellsPerAxis; ++red)
        for (int green = 0; green < TinverseMap::kCellsPerAxis; ++green)
            for (int blue = 0; blue < TinverseMap::kCellsPerAxis; ++blue)
                if (const Triple place = {red, green, blue}; !claims.isClaimed(place))
                    claims.claim(place, nearestIndex(colors, place));
}

void reduceToSortedGreys(Tpalette& palette)
{
    // A copy is needed, since the palette is emptied before it is filled again.
    std::vector<Entry> kept;
    std::ranges::copy_if(palette.colors(), std::back_inserter(kept),
                         [](const Entry& entry) { return entry.red == entry.green && entry.green == entry.blue; });
    if (kept.empty())
        kept.assign(palette.colors().begin(), palette.colors().end());
    // For a true grey any channel would do. Where the palette had no greys and kept all its
    // colours, green stands in for brightness.
    std::ranges::stable_sort(kept, {}, &Entry::green);

    palette.reset();
    // The old index is not passed on: from here an entry is known by its position, which is what
    // TgrayMap::build stores.
    for (const Entry& entry : kept)
        palette.append(entry.red, entry.green, entry.blue);
}

}  // namespace

void TinverseMap::build(const Tpalette& palette)
{
    if (m_builtFor == palette)
        return;
    m_builtFor = palette;

    // The old indexes in m_cells need no clearing, because each cell is claimed anew, either by
    // growth or in refineColorMap.
    Claims claims(m_cells);
    // The steps form the outer loop so that all colours grow at the same pace. The other way
    // round, the first colour would take its whole surroundings before the second got a cell.
    for (const Triple& step : kGrowth) {
        for (const Entry& entry : palette.colors())
            claims.claimAround(entry, step);
        if (claims.complete())
            return;
    }
    refineColorMap(claims, palette.colors());
}

void TgrayMap::build(Tpalette& palette, int threshold)
{
    const int levels = static_cast<int>(m_levels.size());
    // A threshold of 128 sends levels 0 to 127 to the first entry and the rest to the second,
    // whatever their colours. The count is taken before the reduction, so a palette of three that
    // holds two greys still goes by distance.
    if (palette.m_count == 2) {
        for (int level = 0; level < levels; ++level)
            m_levels[level] = static_cast<uint8_t>(palette.m_entries[level < threshold ? 0 : 1].index);
        return;
    }

    reduceToSortedGreys(palette);
    for (int level = 0, nearest = 0; level < levels; ++level) {
        const auto distance = [&](int position) { return std::abs(palette.m_entries[position].green - level); };
        // The greys rise, so the nearest position never moves back. With greys 0 and 100 the walk
        // moves on at level 50, where both are 50 away. Accepting equal distances also carries it
        // past duplicates: with 0, 0, 100 a strict test would never leave the first.
        while (nearest + 1 < palette.m_count && distance(nearest + 1) <= distance(nearest))
            ++nearest;
        m_levels[level] = static_cast<uint8_t>(nearest);
    }
}

}  // namespace dravix
