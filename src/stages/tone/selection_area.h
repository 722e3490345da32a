// Where a selection rectangle meets the lines of an image, so that stages work on runs instead of testing each pixel.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "bus/rect.h"

namespace dravix {

// The pixels of one line from `first` up to, but not including, `end`.
struct ColumnRange {
    int first = 0;
    int end = 0;

    int count() const { return end - first; }

    template <class Sample>
    std::span<Sample> of(std::span<Sample> line, size_t channels) const
    {
        return line.subspan(first * channels, count() * channels);
    }
};

inline constexpr Trect kWholeImage = {0, 0, INT32_MAX, INT32_MAX};

// Always within the line, and empty where the rectangle misses it. The bottom and right edges are outside.
constexpr ColumnRange columnsInside(const Trect& area, int line, int width)
{
    if (line < area.m_top || line >= area.m_bottom)
        return {};
    const int first = std::clamp(area.m_left, 0, width);
    return {first, std::clamp(area.m_right, first, width)};
}

// For the stages that count the bottom and right edges as inside.
constexpr Trect includingFarEdges(const Trect& area)
{
    return {area.m_top, area.m_left, saturateTo(int64_t{area.m_bottom} + 1), saturateTo(int64_t{area.m_right} + 1)};
}

// Carries a selection from the preview, which shows `scanRect` in `drawRect`, into a scan of that area at this
// resolution. `drawRect` must have a width and a height.
constexpr Trect selectionToScanPixels(const Trect& selection, const Trect& drawRect, const Trect& scanRect, int dpi)
{
    const double xScale = double(scanRect.width()) / drawRect.width();
    const double yScale = double(scanRect.height()) / drawRect.height();
    const auto toPixels = [dpi](int32_t edge, double scale) {
        return roundHalfUp(double(roundHalfUp(edge * scale)) * dpi * (1.0 / kBedUnitsPerInch));
    };
    return {toPixels(selection.m_top, yScale), toPixels(selection.m_left, xScale), toPixels(selection.m_bottom, yScale),
            toPixels(selection.m_right, xScale)};
}

}  // namespace dravix
