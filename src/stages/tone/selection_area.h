// Where a selection rectangle meets the lines of an image, so that stages work on runs instead of testing each pixel.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "bus/collaborator.h"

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

// Carries a selection from the preview into the cached scan that it shows. Nothing while the preview has no extent.
std::optional<Trect> selectionInScanPixels(const cCollaborator& bus, const Trect& selection);

}  // namespace dravix
