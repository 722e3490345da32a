#include "zoning/toolkit/contour.h"

#include <array>
#include <cstring>

namespace dravix::zoning {

namespace {

struct Heading {
    Point step;
    Point aheadRight;  // the pixel ahead of a corner on the right-hand side, relative to that corner
};

// East, south, west, north: the next one is a right turn. The pixel ahead on the left is the previous heading's pixel
// ahead on the right.
constexpr std::array<Heading, 4> kHeadings{
    {{{1, 0}, {0, 0}}, {{0, 1}, {-1, 0}}, {{-1, 0}, {-1, -1}}, {{0, -1}, {0, -1}}}};

constexpr size_t rightOf(size_t heading) { return (heading + 1) % kHeadings.size(); }
constexpr size_t leftOf(size_t heading) { return (heading + kHeadings.size() - 1) % kHeadings.size(); }

}  // namespace

std::optional<Point> TessaryFindNextContour(const Mask& mask, int32_t top)
{
    if (mask.empty())
        return std::nullopt;
    for (int32_t y = std::max(top, mask.box().ymin); y < mask.box().ymax; ++y) {
        const std::span<const uint8_t> row = mask.row(y);
        if (const auto* found = static_cast<const uint8_t*>(std::memchr(row.data(), kForeground, row.size())))
            return Point{mask.box().xmin + static_cast<int32_t>(found - row.data()), y};
    }
    return std::nullopt;
}

Polygon TessaryTraceContour(const Mask& mask, Point start)
{
    Box searched = mask.box();
    searched.ymin = start.y;
    Point corner = start;
    const auto objectAheadRight = [&](size_t heading) {
        const int32_t x = corner.x + kHeadings[heading].aheadRight.x;
        const int32_t y = corner.y + kHeadings[heading].aheadRight.y;
        return searched.holdsPixel(x, y) && mask.at(x, y) == kForeground;
    };

    Polygon contour;
    contour.reserve(kRectangleVertices);
    contour.push_back(start);
    size_t heading = 0;
    do {
        corner = {corner.x + kHeadings[heading].step.x, corner.y + kHeadings[heading].step.y};
        if (!objectAheadRight(heading))
            heading = rightOf(heading);
        else if (objectAheadRight(leftOf(heading)))
            heading = leftOf(heading);
        else
            continue;
        contour.push_back(corner);
    } while (corner != start);
    return contour;
}

std::vector<TessaryRegion> takeObjects(Mask& mask, size_t limit)
{
    std::vector<TessaryRegion> objects;
    int32_t top = mask.box().ymin;
    while (objects.size() < limit) {
        const std::optional<Point> start = TessaryFindNextContour(mask, top);
        if (!start)
            break;
        top = start->y;
        // A contour is at least a pixel high, so it always makes a region.
        objects.push_back(TessaryRegion::fromPolygon(TessaryTraceContour(mask, *start), mask.box()).value());
        TessaryEraseRuns(mask, objects.back().m_runs);
    }
    return objects;
}

}  // namespace dravix::zoning
