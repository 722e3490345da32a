#pragma once

#include "stages/filters/dust/plane.h"

namespace dravix {

// The exact median of the square that reaches `radius` pixels around each pixel, mirrored at the borders. Both planes
// have the same size, at least the radius each way; the radius is at most 7.
bool medianFilter(GreyPlane& median, const GreyPlane& source, int radius, const RowObserver& proceed);

}  // namespace dravix
