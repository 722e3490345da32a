#pragma once

#include "stages/filters/dust/plane.h"

namespace dravix {

// Rebuilds the damaged pixels of an image of one or three channels in place, from the sound pixels within `radius`:
// along the edge that runs there, or from all of them where there is none. A rebuilt pixel becomes sound, so that a
// wide speck fills from its rim inward.
bool rebuildDamage(std::span<uint16_t> image, int channels, MarkPlane& marks, int radius, const RowObserver& proceed);

}  // namespace dravix
