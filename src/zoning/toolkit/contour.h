// Turns the objects of a mask into regions. An object is a 4-connected set of foreground pixels; its region covers its
// holes too, and so swallows the objects that lie in them.
#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "zoning/region.h"
#include "zoning/toolkit/mask.h"

namespace dravix::zoning {

// The first foreground pixel in reading order, from row `top` on.
std::optional<Point> TessaryFindNextContour(const Mask& mask, int32_t top);

// The outer boundary, clockwise and by its corners alone, of the object whose first pixel in reading order is `start`.
Polygon TessaryTraceContour(const Mask& mask, Point start);

// The first `limit` objects in reading order, each with polygon, runs, size and box. They are erased from the mask.
std::vector<TessaryRegion> takeObjects(Mask& mask, size_t limit = std::numeric_limits<size_t>::max());

// The same on a mask of its own.
inline std::vector<TessaryRegion> traceObjects(Mask mask, size_t limit = std::numeric_limits<size_t>::max())
{
    return takeObjects(mask, limit);
}

}  // namespace dravix::zoning
