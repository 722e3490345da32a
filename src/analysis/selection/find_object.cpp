#include "analysis/selection/find_object.h"

#include "analysis/selection/clear_box.h"

namespace dravix::auto_select {
namespace {

constexpr int kEdgeSearchCells = 2;

// The grid must have at least one whole cell.
Trect cellUnder(const NodeGrid& grid, Tpoint point)
{
    const int column = std::clamp(point.x / grid.cellSize(kAxisX), 0, grid.last(kAxisX) - 1);
    const int row = std::clamp(point.y / grid.cellSize(kAxisY), 0, grid.last(kAxisY) - 1);
    return {row, column, row + 1, column + 1};
}

struct SegmentCounts {
    int solid = 0;
    int touched = 0;  // but not solid

    // The side of `frame` that runs along the axis on this grid line.
    void addSide(const NodeGrid& grid, const Trect& frame, Axis axis, int line)
    {
        const Sides segment = axis == kAxisX ? kRight : kUp;
        for (int along = startEdge(frame, axis); along < endEdge(frame, axis); ++along) {
            const Node& node = grid.at(axis, along, line);
            if (node.solid & segment)
                ++solid;
            else if (node.touched & segment)
                ++touched;
        }
    }
};

// Judges by the corridor's outline, and by the ring around that as far as it lies within the box.
Mode decideMode(const NodeGrid& grid, const Trect& corridor, const Trect& box)
{
    SegmentCounts counts;
    for (Axis axis : kAxes) {
        counts.addSide(grid, corridor, across(axis), startEdge(corridor, axis));
        counts.addSide(grid, corridor, across(axis), endEdge(corridor, axis));
    }
    if (counts.solid + counts.touched == 0)
        return Mode::kSolid;

    Trect ring = corridor;
    ring.inset(-1, -1);
    ring.intersect(box);
    for (Axis axis : kAxes) {
        if (startEdge(ring, axis) != startEdge(corridor, axis))
            counts.addSide(grid, ring, across(axis), startEdge(ring, axis));
        if (endEdge(ring, axis) != endEdge(corridor, axis))
            counts.addSide(grid, ring, across(axis), endEdge(ring, axis));
    }
    return counts.solid < counts.touched ? Mode::kSparse : Mode::kSolid;
}

// Pushes each side of the corridor outward for as long as the next grid line is on the object. The box is widened to
// hold the result.
Trect growBox(const NodeGrid& grid, const Trect& corridor, const Trect& box, Mode mode)
{
    const Sides Node::*onObject = mode == Mode::kSolid ? &Node::solid : &Node::touched;
    Trect grown = corridor;
    const auto push = [&](Axis axis, int32_t& edge, int step, Sides ignored) {
        const int next = edge + step;
        if (next < 0 || next > grid.last(axis))
            return;
        for (int aside = startEdge(grown, across(axis)); aside <= endEdge(grown, across(axis)); ++aside) {
            if (grid.at(axis, next, aside).*onObject & ~ignored) {
                edge = next;
                return;
            }
        }
    };

    for (Trect before; std::exchange(before, grown) != grown;) {
        push(kAxisX, grown.m_left, -1, kLeft);
        push(kAxisX, grown.m_right, +1, kRight);
        push(kAxisY, grown.m_top, -1, kDown);
        push(kAxisY, grown.m_bottom, +1, kUp);
    }
    return {std::min(box.m_top, grown.m_top), std::min(box.m_left, grown.m_left),
            std::max(box.m_bottom, grown.m_bottom), std::max(box.m_right, grown.m_right)};
}

// The pixels in which the edges are sought, far edges included: the box and a cell around it, but not the image's
// outermost cell.
Trect edgeSearchArea(const DarkMask& mask, const NodeGrid& grid, const Trect& box)
{
    Trect area;
    for (Axis axis : kAxes) {
        const int cell = grid.cellSize(axis);
        const int end = endEdge(box, axis);
        startEdge(area, axis) = std::max(startEdge(box, axis) - 1, 1) * cell;
        endEdge(area, axis) = end < grid.last(axis) ? (end + 1) * cell : mask.size(axis) - 1 - cell;
    }
    return area;
}

// From nodes to pixels. Each side comes in from a cell outside the box until it meets a dark pixel, or is a cell
// inside it. A side that is at the edge of the grid goes to the edge of the image.
Trect refineEdges(const DarkMask& mask, const NodeGrid& grid, const Trect& box)
{
    const Trect area = edgeSearchArea(mask, grid, box);
    const auto moveIn = [&](Axis axis, int edge, int step) {
        const Axis side = across(axis);
        const int limit = std::clamp(edge + step * kEdgeSearchCells * grid.cellSize(axis), 0, mask.size(axis) - 1);
        while (edge != limit && mask.countDark(side, startEdge(area, side), endEdge(area, side), edge) == 0)
            edge += step;
        return edge;
    };

    Trect edges = mask.bounds();
    for (Axis axis : kAxes) {
        if (startEdge(box, axis) > 1)
            startEdge(edges, axis) = moveIn(axis, startEdge(area, axis), +1);
        if (endEdge(box, axis) < grid.last(axis))
            endEdge(edges, axis) = moveIn(axis, endEdge(area, axis), -1) + 1;
    }
    return edges;
}

}  // namespace

FoundObject findObject(const DarkMask& mask, const NodeGrid& grid, Tpoint seed)
{
    if (grid.count(kAxisX) < 2 || grid.count(kAxisY) < 2)
        return {mask.bounds(), Mode::kSolid};

    const Trect seedCell = cellUnder(grid, seed);
    const Trect corridor = findCorridor(grid, seedCell);
    const Trect box = findClearBox(grid, seedCell, corridor);
    const Mode mode = decideMode(grid, corridor, box);
    return {refineEdges(mask, grid, growBox(grid, corridor, box, mode)), mode};
}

}  // namespace dravix::auto_select
