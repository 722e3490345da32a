// Small fixed kernels. Each copies the pixels at both ends of a row that it cannot reach around.
#pragma once

#include "stages/filters/kernels/rows.h"

namespace dravix {

// Along the row, (-1 2 6 2 -1) / 8.
void convolveFiveTaps(Row out, ConstRow in, int channels);

// Along the row, (-1 1 1 1 4 1 1 1 -1) / 8.
void convolveNineTaps(Row out, ConstRow in, int channels);

// (1 2 1) / 4 in both directions, which removes a pattern that alternates from pixel to pixel.
void blurBinomial(Row out, const ThreeRows& rows, int channels);

}  // namespace dravix
