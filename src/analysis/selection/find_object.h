// Finds the object under a point: a frame around it on the grid, widened over whatever clings to it, and then drawn
// in to the object's outermost pixels.
#pragma once

#include "analysis/selection/node_grid.h"

namespace dravix::auto_select {

enum class Mode {
    kSolid,   // such as a photo
    kSparse,  // lines, text and drawings
};

struct FoundObject {
    Trect area;  // in pixels; the bottom and right edges are outside
    Mode mode;
};

// A point outside the image counts as the nearest pixel.
FoundObject findObject(const DarkMask& mask, const NodeGrid& grid, Tpoint seed);

}  // namespace dravix::auto_select
