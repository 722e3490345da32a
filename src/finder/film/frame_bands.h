// Sorts the frames of a holder into a grid: a column band for each strip, and row bands across the strips.
#pragma once

#include <optional>

#include "finder/film/frame_size.h"
#include "zoning/toolkit/histogram.h"

namespace dravix::zoning {

// The bands along one axis.
struct Bands {
    std::vector<Interval> extents;
    std::vector<int32_t> bandOfFrame;
};

struct FrameGrid {
    Bands columns;
    Bands rows;  // evenly spaced when the frames stand upright
};

// Nothing when the frames do not agree on which way they lie, or do not fall into bands clearly.
std::optional<FrameGrid> TessaryFitFrameBands(std::span<const Box> frames, const FrameSize& size);

}  // namespace dravix::zoning
