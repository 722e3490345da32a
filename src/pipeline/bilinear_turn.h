// The turn by an arbitrary angle that straightens a crooked image. Each output pixel is traced back to its point in
// the source and blended from the four pixels around that point; a point outside the source gives white.
#pragma once

#include <cstdint>
#include <span>

#include "pipeline/strip.h"

namespace dravix {

struct BilinearTurn {
    // Of the angle, which is clockwise.
    double cosine = 1;
    double sine = 0;
    // The point about which it turns, from the top-left corner of the source area and of the output.
    double sourceCentreX = 0;
    double sourceCentreY = 0;
    double outputCentreX = 0;
    double outputCentreY = 0;
    // Points less than a pixel above or left of the area continue its first two lines or columns, instead of being
    // white.
    bool extendsLeadingEdges = false;
};

// Writes line `y` of the turned `area` of `source`, which holds 16-bit samples.
void turnLine(std::span<uint16_t> out, int y, const TstripBuf& source, const Trect& area, const BilinearTurn& turn);

}  // namespace dravix
