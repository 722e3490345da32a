// A coarse grid laid over the dark mask, its lines a fifteenth of an inch apart. Each node knows, for the four segments
// that leave it, whether they touch anything dark and whether they are dark throughout. Searches walk the grid instead
// of the pixels.
#pragma once

#include "analysis/selection/dark_mask.h"

namespace dravix::auto_select {

// A set of the segments that leave a node.
using Sides = uint8_t;
inline constexpr Sides kUp = 8, kRight = 4, kDown = 2, kLeft = 1;

constexpr Sides backward(Axis axis) { return axis == kAxisX ? kLeft : kUp; }
constexpr Sides forward(Axis axis) { return axis == kAxisX ? kRight : kDown; }

struct Node {
    Sides touched = 0;  // with a dark pixel between its ends
    Sides solid = 0;    // dark from end to end
};

// Positions go by axis, as in the mask.
class NodeGrid {
public:
    explicit NodeGrid(const DarkMask& mask);

    int count(Axis axis) const { return m_count[axis]; }
    int last(Axis axis) const { return m_count[axis] - 1; }
    // In pixels. Node n stands at pixel n times this.
    int cellSize(Axis axis) const { return m_cellSize[axis]; }

    const Node& at(Axis axis, int along, int aside) const { return m_nodes[indexOf(axis, along, aside)]; }

    // The nodes met from `start` on, going in steps of +1 or -1, before one that is touched on any of these sides or
    // the end of the grid.
    int untouchedRun(Axis axis, int start, int step, int aside, Sides sides) const;

private:
    size_t indexOf(Axis axis, int along, int aside) const
    {
        const size_t columns = m_count[kAxisX];
        return axis == kAxisX ? aside * columns + along : along * columns + aside;
    }

    void sampleLine(const DarkMask& mask, Axis axis, int aside);

    std::array<int, 2> m_cellSize;
    std::array<int, 2> m_count;
    std::vector<Node> m_nodes;
};

}  // namespace dravix::auto_select
