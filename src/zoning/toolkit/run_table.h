// The area of a region as horizontal runs of pixels. Painting or measuring a region costs its runs, not its box:
//
//     for (const Run& run : table)
//         for (const uint8_t grey : plane.pixels(run))
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "zoning/toolkit/polygon.h"

namespace dravix::zoning {

// The pixels begin <= x < end of row y.
struct Run {
    int32_t y = 0;
    int32_t begin = 0;
    int32_t end = 0;

    bool operator==(const Run&) const = default;

    constexpr int32_t length() const { return end - begin; }
};

// From top to bottom and from left to right. No run is empty, overlaps another or leaves the page.
using RunTable = std::vector<Run>;

// The pixels of the page that the polygon covers; nothing when its outline crosses no row of the page.
std::optional<RunTable> rasterize(const Polygon& polygon, const Box& page);

// The runs of the rows top <= y < bottom.
std::span<const Run> runsInRows(const RunTable& runs, int32_t top, int32_t bottom);

int32_t TessaryRunsArea(const RunTable& runs);

struct Centroid {
    double x = 0;
    double y = 0;
};

// The mean of the pixels' centres; (0, 0) for an empty table.
Centroid TessaryRunsCentroid(const RunTable& runs);

// The number of pixels that both tables cover.
int32_t TessaryRegionsOverlap(const RunTable& first, const RunTable& second);

}  // namespace dravix::zoning
