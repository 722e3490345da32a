/*
 * Lists each item in the grid cells under its box and answers a query by reading just the cells
 * under the query box. cover() keeps two records in step: the item lists of the cells, and for
 * each item the rectangle of cells that list it, from which candidates() works out where to report
 * it.
 */
#include "zoning/toolkit/box_index.h"

namespace dravix::zoning {

namespace {

constexpr int32_t kCellPixels = 16;

}  // namespace

BoxIndex::BoxIndex(const Box& page, std::span<const Box> boxes)
    : m_columns(page.xmax / kCellPixels + 1), m_rows(page.ymax / kCellPixels + 1), m_cells(cellAt(0, m_rows))
{
    for (size_t item = 0; item < boxes.size(); ++item)
        cover(item, boxes[item]);
}

void BoxIndex::cover(size_t item, const Box& box)
{
    if (item >= m_itemCells.size())
        m_itemCells.resize(item + 1);
    const Box listed = m_itemCells[item];
    // A changed box can only widen this rectangle, so the item also stays listed where it was
    // before.
    const Box cells = listed.empty() ? cellsOf(box) : unionOf(listed, cellsOf(box));
    for (int32_t row = cells.ymin; row < cells.ymax; ++row) {
        for (int32_t column = cells.xmin; column < cells.xmax; ++column) {
            // Cells that list the item already are skipped; a second entry would report it twice.
            if (!listed.holdsPixel(column, row))
                m_cells[cellAt(column, row)].push_back(static_cast<uint32_t>(item));
        }
    }
    m_itemCells[item] = cells;
}

std::vector<size_t> BoxIndex::candidates(const Box& box) const
{
    std::vector<size_t> items;
    const Box cells = cellsOf(box);
    for (int32_t row = cells.ymin; row < cells.ymax; ++row) {
        for (int32_t column = cells.xmin; column < cells.xmax; ++column) {
            for (const uint32_t item : m_cells[cellAt(column, row)]) {
                // An item is reported from the first cell that it shares with the box.
                const Box& listed = m_itemCells[item];
                // An item in columns 1 to 3 and a query over columns 2 to 5 meet first in column
                // 2.
                if (column == std::max(listed.xmin, cells.xmin) && row == std::max(listed.ymin, cells.ymin))
                    items.push_back(item);
            }
        }
    }
    std::ranges::sort(items);
    return items;
}

Box BoxIndex::cellsOf(const Box& box) const
{
    const auto cell = [](int32_t position, int32_t count) { return std::clamp(position / kCellPixels, 0, count - 1); };
    // The cell of the end corner counts too, so that touching boxes share one: a box that ends at
    // 32 reaches cell 2, where a box from 32 starts.
    return {cell(box.xmin, m_columns), cell(box.xmax, m_columns) + 1, cell(box.ymin, m_rows),
            cell(box.ymax, m_rows) + 1};
}

}  // namespace dravix::zoning
