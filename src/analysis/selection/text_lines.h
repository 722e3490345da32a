// Tells text from pictures: its dark pixels gather in narrow, even bands, whichever way up the page lies.
#pragma once

#include "analysis/selection/dark_mask.h"

namespace dravix::auto_select {

// The area lies within the mask; its bottom and right edges are outside.
bool detectTextLines(const DarkMask& mask, const Trect& area);

}  // namespace dravix::auto_select
