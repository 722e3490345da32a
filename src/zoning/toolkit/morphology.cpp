/*
 * Erodes or dilates a mask in place, both through one shared pass over its rows. The pass keeps
 * the foreground counts of three rows, each taken before that row is rewritten, so decisions rest
 * on the original pixels. The two public functions differ just in the rule that turns a code and
 * its count into a new code.
 */
#include "zoning/toolkit/morphology.h"

namespace dravix::zoning {

namespace {

constexpr uint8_t kSquarePixels = 9;

// For each pixel of the row, how many of it and its left and right neighbours are foreground.
void countAlongRow(std::span<const uint8_t> row, std::span<uint8_t> counts)
{
    const auto ink = [row](size_t x) { return row[x] == kForeground ? 1 : 0; };
    // The row must hold a pixel, or size() - 1 would wrap round.
    const size_t last = row.size() - 1;
    for (size_t x = 1; x < last; ++x)
        counts[x] = static_cast<uint8_t>(ink(x - 1) + ink(x) + ink(x + 1));
    counts[0] = static_cast<uint8_t>(ink(0) + (last > 0 ? ink(1) : 0));
    if (last > 0)
        counts[last] = static_cast<uint8_t>(ink(last - 1) + ink(last));
}

// Replaces every code by newCode(code, foreground pixels in the square around it).
template <typename NewCode>
void filterBySquare(Mask& mask, NewCode newCode)
{
    if (mask.empty())
        return;
    const Box box = mask.box();
    std::vector<uint8_t> above(box.width()), level(box.width()), below(box.width());
    countAlongRow(mask.row(box.ymin), below);
    for (int32_t y = box.ymin; y < box.ymax; ++y) {
        // The counts move up a row: below enters with those of row y, which end in level, while
        // above gets those of row y - 1, or zeros at the first row.
        above.swap(level);
        level.swap(below);
        if (y + 1 < box.ymax)
            countAlongRow(mask.row(y + 1), below);
        else
            std::ranges::fill(below, 0);
        const std::span<uint8_t> row = mask.row(y);
        const std::span<const uint8_t> first = above, second = level, third = below;
        for (size_t x = 0; x < row.size(); ++x)
            row[x] = newCode(row[x], static_cast<uint8_t>(first[x] + second[x] + third[x]));
    }
}

}  // namespace

void TessaryErodeRuns(Mask& mask)
{
    filterBySquare(mask, [](uint8_t code, uint8_t ink) {
        // Nine is out of reach on the mask's border, where the outside adds nothing: a corner of a
        // full mask counts 4 and is eroded.
        return (code == kForeground) & (ink < kSquarePixels) ? kBackground : code;
    });
}

void TessaryDilateRuns(Mask& mask)
{
    filterBySquare(mask, [](uint8_t code, uint8_t ink) { return ink > 0 ? kForeground : code; });
}

}  // namespace dravix::zoning
