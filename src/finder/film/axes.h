// Film lies in its holder either way round, so most steps are written for rows and run again on the transposed data.
#pragma once

#include "zoning/toolkit/histogram.h"

namespace dravix::zoning {

constexpr Interval columnsOf(const Box& box) { return {box.xmin, box.xmax}; }
constexpr Interval rowsOf(const Box& box) { return {box.ymin, box.ymax}; }
constexpr Box boxOf(Interval columns, Interval rows) { return {columns.begin, columns.end, rows.begin, rows.end}; }

// The number of indices in both; when they lie apart, the gap between them negated.
constexpr int32_t overlapOf(Interval a, Interval b) { return std::min(a.end, b.end) - std::max(a.begin, b.begin); }

constexpr Interval unionOf(Interval a, Interval b) { return {std::min(a.begin, b.begin), std::max(a.end, b.end)}; }

// A window of the plane with x and y exchanged: its box is window.transposed().
inline Plane transposedWindow(const Plane& plane, const Box& window)
{
    Plane transposed(window.transposed());
    for (int32_t y = window.ymin; y < window.ymax; ++y) {
        for (int32_t x = window.xmin; x < window.xmax; ++x)
            transposed.at(y, x) = plane.at(x, y);
    }
    return transposed;
}

}  // namespace dravix::zoning
