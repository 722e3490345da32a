// The zoning's threshold and smearing, adapted to a bed: it is mostly lid, and holds solid objects as often as text.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// A threshold with less than 3% of the pixels below it moves to the emptiest grey among the darkest 3 to 15%.
uint8_t TessaryAdjustThresholdToValley(const Histogram& greys, uint8_t threshold);

// One length for both directions, at most a twentieth of an inch: long for fragments, short or 0 for solid objects.
int32_t TessaryChooseSmearLengths(const TessaryAnalysis& analysis, const Mask& mask);

}  // namespace dravix::zoning
