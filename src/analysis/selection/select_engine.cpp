/*
 * Runs the selection from pixels to verdict: a dark mask, a grid over it, the object's frame, and
 * last the search for text lines, which is skipped where the object is plainly solid. The other
 * entry point is given its rectangle and judges only the content. Both write their results only on
 * the paths that return true.
 */
#include "analysis/selection/select_engine.h"

#include "analysis/selection/find_object.h"
#include "analysis/selection/text_lines.h"

namespace dravix {
namespace {

using namespace auto_select;

constexpr int kLongestLineBytes = 64000;

// In dots per inch. In a coarse preview print runs together, so that an object that seems solid may yet be text.
constexpr int kCoarseBelow = 46;
constexpr int kVeryCoarseBelow = 31;

// Of the nodes that meet anything dark.
constexpr double kSolidShare = 0.5;
constexpr double kCoarseSolidShare = 0.6;

bool isEmpty(const TimageFormat& format) { return format.m_width <= 0 || format.m_height <= 0; }
bool isGreyOrRgb8(const TimageFormat& format) { return format.m_bitsPerPixel == 8 || format.m_bitsPerPixel == 24; }

// The area is in pixels, within the image.
Mode modeOfArea(const NodeGrid& grid, const Trect& area, double solidShare)
{
    // The far edges are outside the area, hence the 1 taken off: with cells of 5 pixels, rows 10
    // to 20 cover the nodes 2 and 3. An area within the image thus never reaches past the last
    // node.
    const int cellWidth = grid.cellSize(kAxisX), cellHeight = grid.cellSize(kAxisY);
    int64_t marked = 0, solid = 0;
    for (int row = area.m_top / cellHeight; row <= (area.m_bottom - 1) / cellHeight; ++row) {
        for (int column = area.m_left / cellWidth; column <= (area.m_right - 1) / cellWidth; ++column) {
            const Node& node = grid.at(kAxisX, column, row);
            marked += node.touched || node.solid;
            solid += node.solid != 0;
        }
    }
    // With 27 of 50 marked nodes solid the share is 0.54, which is solid at the usual limit but
    // sparse at the coarse one. No marked node counts as sparse, and the test for it avoids a
    // division by zero.
    return marked > 0 && static_cast<double>(solid) / marked >= solidShare ? Mode::kSolid : Mode::kSparse;
}

bool holdsText(const DarkMask& mask, const Trect& area)
{
    if (area.isEmpty())
        return false;
    const double solidShare = mask.meanDpi() < kCoarseBelow ? kCoarseSolidShare : kSolidShare;
    // Below 31 dpi the grid is not even built, so the coarse share matters only from 31 to 45 dpi.
    const bool mayBeText =
        mask.meanDpi() < kVeryCoarseBelow || modeOfArea(NodeGrid(mask), area, solidShare) == Mode::kSparse;
    return mayBeText && detectTextLines(mask, area);
}

}  // namespace

bool TautoSelectEngine::detect(const TimageFormat& format, std::span<const uint8_t> pixels, Tpoint seed)
{
    if (isEmpty(format))
        return false;
    if (!isGreyOrRgb8(format)) {
        m_rect = {0, 0, format.m_height, format.m_width};
        m_foundText = false;
        return true;
    }
    if (format.m_bytesPerLine > kLongestLineBytes)
        return false;

    const DarkMask mask(format, pixels);
    const FoundObject object = findObject(mask, NodeGrid(mask), seed);
    const bool mayBeText = object.mode == Mode::kSparse || mask.meanDpi() < kCoarseBelow;
    m_foundText = mayBeText && detectTextLines(mask, object.area);
    m_rect = object.area;
    return true;
}

bool TautoSelectEngine::detectAround(Trect area, const TimageFormat& format, std::span<const uint8_t> pixels)
{
    if (isEmpty(format) || !isGreyOrRgb8(format))
        return false;

    const DarkMask mask(format, pixels);
    // Clipped before use, because the node and pixel lookups do not check their bounds.
    area.intersect(mask.bounds());
    m_foundText = holdsText(mask, area);
    m_rect = area;
    return true;
}

}  // namespace dravix
