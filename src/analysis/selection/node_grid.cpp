/*
 * Reads the mask along the grid lines only, rows first and then columns, and notes each segment at
 * the nodes it joins. Dark pixels that lie wholly inside a cell leave no mark.
 */
#include "analysis/selection/node_grid.h"

namespace dravix::auto_select {
namespace {

constexpr int kCellsPerInch = 15;

}  // namespace

NodeGrid::NodeGrid(const DarkMask& mask)
{
    for (Axis axis : kAxes) {
        // 200 dpi gives cells of 13 pixels. An image 100 pixels wide then has 8 nodes, at 0 to 91,
        // and the last segment covers the remaining pixels.
        m_cellSize[axis] = std::max(mask.dpi(axis) / kCellsPerInch, 1);
        m_count[axis] = (mask.size(axis) - 1) / m_cellSize[axis] + 1;
    }
    m_nodes.resize(static_cast<size_t>(count(kAxisX)) * count(kAxisY));

    for (Axis axis : kAxes) {
        for (int aside = 0; aside < count(across(axis)); ++aside)
            sampleLine(mask, axis, aside);
    }

    // Segments one pixel long have nothing between their ends.
    if (cellSize(kAxisX) == 1 || cellSize(kAxisY) == 1) {
        for (Node& node : m_nodes)
            node.touched |= node.solid;
    }
}

// The segments of one grid line. The last runs to the edge of the image, and a pixel of the bottom row touches it.
void NodeGrid::sampleLine(const DarkMask& mask, Axis axis, int aside)
{
    const int line = aside * cellSize(across(axis));
    for (int along = 0; along < count(axis); ++along) {
        const bool isLast = along == last(axis);
        const int start = along * cellSize(axis);
        const int end = isLast ? mask.size(axis) - 1 : start + cellSize(axis);
        const bool touched = mask.countDark(axis, start + 1, isLast && axis == kAxisY ? end : end - 1, line) > 0;
        const bool solid = mask.countDark(axis, start, end, line) == end - start + 1;

        // Adds to what is there, since a node collects marks from segments of both axes. Both ends
        // get the mark, so a search may ask either node.
        const auto mark = [&](int position, Sides side) {
            Node& node = m_nodes[indexOf(axis, position, aside)];
            node.touched |= touched ? side : 0;
            node.solid |= solid ? side : 0;
        };
        mark(along, forward(axis));
        if (!isLast)
            mark(along + 1, backward(axis));
    }
}

int NodeGrid::untouchedRun(Axis axis, int start, int step, int aside, Sides sides) const
{
    // A start that is off the grid or already touched gives 0; the bounds are tested before the
    // node is read.
    int run = 0;
    for (int along = start; along >= 0 && along < count(axis) && !(at(axis, along, aside).touched & sides);
         along += step)
        ++run;
    return run;
}

}  // namespace dravix::auto_select
