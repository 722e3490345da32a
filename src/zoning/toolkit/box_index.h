// Finds the neighbours of a box among thousands without looking at them all: a coarse grid over the page, each cell
// listing the items whose boxes reach it.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "zoning/toolkit/box.h"

namespace dravix::zoning {

class BoxIndex {
public:
    // Item i has the box boxes[i]. Boxes may stick out of the page.
    explicit BoxIndex(const Box& page, std::span<const Box> boxes = {});

    // Adds an item, or tells the index that its box has changed.
    void cover(size_t item, const Box& box);

    // In ascending order: every item whose box touches this one, and a few that are merely close to it.
    std::vector<size_t> candidates(const Box& box) const;

private:
    Box cellsOf(const Box& box) const;
    size_t cellAt(int32_t column, int32_t row) const { return static_cast<size_t>(row) * m_columns + column; }

    int32_t m_columns;
    int32_t m_rows;
    std::vector<std::vector<uint32_t>> m_cells;
    std::vector<Box> m_itemCells;
};

}  // namespace dravix::zoning
