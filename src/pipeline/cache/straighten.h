// Turns part of a held image about its centre, to undo the skew at which a photo lay on the bed.
#pragma once

#include "pipeline/strip.h"

namespace dravix {

// The width and height that remain of an area after the turn. Each side loses as much as the box around the turned
// area gains, which cuts the blank corners away; of a long, narrow area less than nothing may remain.
Tpoint straightenedSize(int width, int height, double degrees);

// Fills `target` with the middle of the turned area, blending the four nearest pixels; what comes from outside the
// area is white. Both hold 16-bit samples.
void straighten(const TstripBuf& target, const TstripBuf& source, const Trect& area, double degrees);

}  // namespace dravix
