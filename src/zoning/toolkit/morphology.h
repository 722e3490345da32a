// Shrinks and grows the foreground of a mask by a square of 3 x 3 pixels. All that lies outside the mask is background.
#pragma once

#include "zoning/toolkit/mask.h"

namespace dravix::zoning {

// Foreground that has anything else among its eight neighbours becomes background.
void TessaryErodeRuns(Mask& mask);

// Every pixel that has foreground among its eight neighbours becomes foreground.
void TessaryDilateRuns(Mask& mask);

}  // namespace dravix::zoning
