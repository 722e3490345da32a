// The search for the nearest frame of grid lines around a cell that crosses nothing dark.
//
// Cells and boxes are rectangles of node indexes, with all four edges included.
#pragma once

#include "analysis/selection/node_grid.h"

namespace dravix::auto_select {

// How far the blank space around the cell reaches straight up, down, left and right. On anything dark it is the cell.
Trect findCorridor(const NodeGrid& grid, const Trect& seedCell);

// The first frame around the corridor whose sides are clear or lie on the edge of the grid; at worst, the whole grid.
Trect findClearBox(const NodeGrid& grid, const Trect& seedCell, const Trect& corridor);

}  // namespace dravix::auto_select
