/*
 * Paints, counts, cuts out, smears and fills the pixels of masks. Smearing and filling both treat
 * the rows first and then the columns, and the column pass reads what the row pass wrote, so
 * swapping them can change the result. The column passes still walk the mask row by row and carry
 * what they know of each column in vectors. The two public smearing functions share one
 * implementation and differ in whether a gap that runs to the far edge is closed.
 */
#include "zoning/toolkit/mask.h"

#include <limits>

namespace dravix::zoning {

namespace {

enum class EdgeGaps { kFill, kKeep };

// Starts at the first foreground pixel, so a gap before it is never filled and a row without
// foreground stays as it is. Whatever is not kForeground counts as gap, other codes included.
void smearRow(std::span<uint8_t> row, int32_t length, EdgeGaps edgeGaps)
{
    auto ink = std::ranges::find(row, kForeground);
    while (ink != row.end()) {
        const auto gap = std::find_if(ink, row.end(), [](uint8_t code) { return code != kForeground; });
        ink = std::find(gap, row.end(), kForeground);
        // With length 2, the row 1 0 0 1 0 0 0 becomes 1 1 1 1 0 0 0: the gap of two closes, the
        // last one is too long. If ink is at the end of the row, the gap has no foreground behind
        // it and edgeGaps decides.
        if (ink - gap <= length && (ink != row.end() || edgeGaps == EdgeGaps::kFill))
            std::fill(gap, ink, kForeground);
    }
}

void smearColumns(Mask& mask, int32_t length, EdgeGaps edgeGaps)
{
    const Box box = mask.box();
    // Per column, the row after its last foreground pixel so far.
    constexpr int32_t kNoInkYet = std::numeric_limits<int32_t>::max();
    std::vector<int32_t> gapTops(box.width(), kNoInkYet);
    const auto closeGap = [&](int32_t column, int32_t bottom) {
        // For foreground in rows 2 and 5 the gap top is 3, and length 2 just suffices to paint
        // rows 3 and 4. A column without foreground so far passes the test too, but its gap top is
        // beyond the bottom and the loop does not run. Adding the length to that gap top instead
        // would overflow.
        if (gapTops[column] >= bottom - length) {
            for (int32_t y = gapTops[column]; y < bottom; ++y)
                mask.at(box.xmin + column, y) = kForeground;
        }
    };
    for (int32_t y = box.ymin; y < box.ymax; ++y) {
        const std::span<const uint8_t> row = mask.row(y);
        for (int32_t column = 0; column < box.width(); ++column) {
            if (row[column] == kForeground) {
                // This must come before the gap top moves on. It writes only to rows above y, so
                // the row being read does not change.
                closeGap(column, y);
                gapTops[column] = y + 1;
            }
        }
    }
    // What is left in each column is the gap below its last foreground pixel.
    if (edgeGaps == EdgeGaps::kFill) {
        for (int32_t column = 0; column < box.width(); ++column)
            closeGap(column, box.ymax);
    }
}

void smear(Mask& mask, int32_t lengthX, int32_t lengthY, EdgeGaps edgeGaps)
{
    if (lengthX > 0) {
        for (int32_t y = mask.box().ymin; y < mask.box().ymax; ++y)
            smearRow(mask.row(y), lengthX, edgeGaps);
    }
    if (lengthY > 0)
        smearColumns(mask, lengthY, edgeGaps);
}

void fillRow(std::span<uint8_t> row, uint8_t code)
{
    const auto isSet = [](uint8_t pixel) { return pixel != kBackground; };
    const auto first = std::ranges::find_if(row, isSet);
    if (first == row.end())
        return;
    // base() of the reverse iterator points one past the last set pixel, so the range includes
    // that pixel.
    const auto last = std::find_if(row.rbegin(), row.rend(), isSet).base();
    std::transform(first, last, first, [&](uint8_t pixel) { return isSet(pixel) ? pixel : code; });
}

void fillColumns(Mask& mask, uint8_t code)
{
    const Box box = mask.box();
    // A column without set pixels keeps these values; no row lies below the top ymax, so nothing
    // in it counts as enclosed.
    std::vector<int32_t> tops(box.width(), box.ymax);
    std::vector<int32_t> bottoms(box.width(), box.ymin);
    for (int32_t y = box.ymin; y < box.ymax; ++y) {
        const std::span<const uint8_t> row = mask.row(y);
        for (size_t column = 0; column < row.size(); ++column) {
            const bool set = row[column] != kBackground;
            tops[column] = std::min(tops[column], set ? y : box.ymax);
            bottoms[column] = set ? y : bottoms[column];
        }
    }
    // A second pass is needed because the last set pixel of a column is known only after all rows
    // have been read.
    for (int32_t y = box.ymin; y < box.ymax; ++y) {
        const std::span<uint8_t> row = mask.row(y);
        for (size_t column = 0; column < row.size(); ++column) {
            // With set pixels first in row 3 and last in row 7, background in rows 4 to 6 is
            // enclosed. Pixels that are already set keep their code.
            const bool enclosed = (row[column] == kBackground) & (tops[column] < y) & (y < bottoms[column]);
            row[column] = enclosed ? code : row[column];
        }
    }
}

}  // namespace

void paintThrough(Mask& mask, const Mask& stencil, uint8_t stencilCode, uint8_t code)
{
    // Pixels are paired by their order in the two planes; coordinates are not compared.
    std::ranges::transform(mask.pixels(), stencil.pixels(), mask.pixels().begin(),
                           [=](uint8_t own, uint8_t other) { return other == stencilCode ? code : own; });
}

std::vector<Point> foregroundPixels(const Mask& mask)
{
    std::vector<Point> pixels;
    pixels.reserve(std::ranges::count(mask.pixels(), kForeground));
    for (int32_t y = mask.box().ymin; y < mask.box().ymax; ++y) {
        int32_t x = mask.box().xmin;
        for (const uint8_t code : mask.row(y)) {
            if (code == kForeground)
                pixels.push_back({x, y});
            ++x;
        }
    }
    return pixels;
}

void TessaryPaintRegionRuns(Mask& mask, const RunTable& runs, uint8_t code)
{
    const Box box = mask.box();
    for (const Run& run : runsInRows(runs, box.ymin, box.ymax)) {
        // In a mask with columns 8 to 15, a run from 5 to 20 is cut to 8 to 16. A run from 2 to 6
        // becomes 8 to 6, whose negative length keeps it from being painted.
        const Run visible{run.y, std::max(run.begin, box.xmin), std::min(run.end, box.xmax)};
        if (visible.length() > 0)
            std::ranges::fill(mask.pixels(visible), code);
    }
}

int32_t TessaryCountForegroundInRuns(const Mask& mask, const RunTable& runs)
{
    int32_t count = 0;
    for (const Run& run : runs)
        count += static_cast<int32_t>(std::ranges::count(mask.pixels(run), kForeground));
    return count;
}

Mask cutOut(const Mask& ink, const RunTable& runs, const Box& window, uint8_t inkCode, uint8_t paperCode)
{
    // The new mask is all background, and only pixels of the table are written after that.
    Mask mask(window);
    for (const Run& run : runs) {
        std::ranges::transform(ink.pixels(run), mask.pixels(run).begin(),
                               [=](uint8_t code) { return code == kForeground ? inkCode : paperCode; });
    }
    return mask;
}

void TessarySmear(Mask& mask, int32_t lengthX, int32_t lengthY) { smear(mask, lengthX, lengthY, EdgeGaps::kFill); }

void TessarySmearInterior(Mask& mask, int32_t lengthX, int32_t lengthY)
{
    smear(mask, lengthX, lengthY, EdgeGaps::kKeep);
}

void TessaryFillEnclosedBackground(Mask& mask, uint8_t code)
{
    for (int32_t y = mask.box().ymin; y < mask.box().ymax; ++y)
        fillRow(mask.row(y), code);
    // Background between two pixels that the row pass has just filled, one above the other, is
    // therefore filled too.
    fillColumns(mask, code);
}

}  // namespace dravix::zoning
