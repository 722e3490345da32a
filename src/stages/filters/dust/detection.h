// Finds dust and scratches: pixels that differ from the median of their surroundings by more than the local structure
// explains.
#pragma once

#include "stages/filters/dust/plane.h"
#include "stages/filters/dust/settings.h"

namespace dravix {

// Whether the kernel size is one that detection takes, and the image large enough for it.
bool canDetectDust(const DustSettings& settings, int width, int height);

// Marks the pixels that stand out from the median, except along the borders.
bool markOutliers(MarkPlane& marks, const GreyPlane& luminance, const GreyPlane& median, const DustSettings& settings,
                  const RowObserver& proceed);

// Clears every tile that holds too many marks for dust: that is grain or fine pattern.
void clearCrowdedTiles(MarkPlane& marks, const DustSettings& settings);

// Extends the marks to the pixels around them that look more like the damage than like the picture.
bool growMarks(MarkPlane& marks, const GreyPlane& luminance, int radius, const RowObserver& proceed);

}  // namespace dravix
