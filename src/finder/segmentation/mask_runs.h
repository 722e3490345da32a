// Walks the runs of a mask: the maximal stretches of one code along a row or down a column. A visitor may repaint the
// run that it is given.
#pragma once

#include <utility>

#include "zoning/toolkit/histogram.h"
#include "zoning/toolkit/mask.h"

namespace dravix::zoning {

// Calls visit(code, y, columns).
template <typename Visit>
void forEachRowRun(const Mask& mask, Visit visit)
{
    for (int32_t y = mask.box().ymin; y < mask.box().ymax; ++y) {
        const std::span<const uint8_t> row = mask.row(y);
        const auto xOf = [&](auto pixel) { return mask.box().xmin + static_cast<int32_t>(pixel - row.begin()); };
        for (auto begin = row.begin(); begin != row.end();) {
            const auto end = std::find_if(begin, row.end(), [code = *begin](uint8_t other) { return other != code; });
            visit(*begin, y, Interval{xOf(begin), xOf(end)});
            begin = end;
        }
    }
}

// Calls visit(code, x, rows). The mask is read row by row, so the runs come in the order of their ends.
template <typename Visit>
void forEachColumnRun(const Mask& mask, Visit visit)
{
    const Box box = mask.box();
    std::vector<int32_t> tops(box.width(), box.ymin);
    for (int32_t y = box.ymin; y < box.ymax; ++y) {
        const bool isLast = y + 1 == box.ymax;
        const std::span<const uint8_t> row = mask.row(y);
        const std::span<const uint8_t> below = mask.row(isLast ? y : y + 1);
        if (!isLast && std::ranges::equal(row, below))
            continue;
        for (int32_t column = 0; column < box.width(); ++column) {
            if (isLast || row[column] != below[column])
                visit(row[column], box.xmin + column, Interval{std::exchange(tops[column], y + 1), y + 1});
        }
    }
}

}  // namespace dravix::zoning
