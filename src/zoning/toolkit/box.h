// Points and upright boxes in pixel-corner coordinates: pixel (x, y) is the unit square from corner (x, y) to corner
// (x + 1, y + 1), and y grows downward.
#pragma once

#include <algorithm>
#include <cstdint>

namespace dravix::zoning {

struct Point {
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const Point&) const = default;
};

// Holds the pixels xmin <= x < xmax, ymin <= y < ymax.
struct Box {
    int32_t xmin = 0;
    int32_t xmax = 0;
    int32_t ymin = 0;
    int32_t ymax = 0;

    bool operator==(const Box&) const = default;

    constexpr int32_t width() const { return xmax - xmin; }
    constexpr int32_t height() const { return ymax - ymin; }
    constexpr int64_t area() const { return int64_t{width()} * height(); }
    constexpr bool empty() const { return xmax <= xmin || ymax <= ymin; }

    constexpr bool holdsPixel(int32_t x, int32_t y) const { return x >= xmin && x < xmax && y >= ymin && y < ymax; }

    constexpr bool contains(const Box& other) const
    {
        return other.xmin >= xmin && other.xmax <= xmax && other.ymin >= ymin && other.ymax <= ymax;
    }

    // The nearest corner that lies in the box or on its edge.
    constexpr Point clamp(Point corner) const
    {
        return {std::clamp(corner.x, xmin, xmax), std::clamp(corner.y, ymin, ymax)};
    }

    constexpr Box grown(int32_t dx, int32_t dy) const { return {xmin - dx, xmax + dx, ymin - dy, ymax + dy}; }

    // With x and y exchanged, so that code written for rows serves columns too.
    constexpr Box transposed() const { return {ymin, ymax, xmin, xmax}; }
};

constexpr Box unionOf(const Box& a, const Box& b)
{
    return {std::min(a.xmin, b.xmin), std::max(a.xmax, b.xmax), std::min(a.ymin, b.ymin), std::max(a.ymax, b.ymax)};
}

// Empty, and maybe inverted, when the boxes do not overlap.
constexpr Box intersectionOf(const Box& a, const Box& b)
{
    return {std::max(a.xmin, b.xmin), std::min(a.xmax, b.xmax), std::max(a.ymin, b.ymin), std::min(a.ymax, b.ymax)};
}

// Boxes that only touch do not overlap.
constexpr bool TessaryRectsOverlap(const Box& a, const Box& b)
{
    return a.xmin < b.xmax && a.xmax > b.xmin && a.ymin < b.ymax && a.ymax > b.ymin;
}

// True when the boxes overlap or share an edge or a corner.
constexpr bool TessaryBoxesTouch(const Box& a, const Box& b)
{
    return a.xmin <= b.xmax && a.xmax >= b.xmin && a.ymin <= b.ymax && a.ymax >= b.ymin;
}

}  // namespace dravix::zoning
