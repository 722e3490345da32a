// Finds the edges in the image: a map of local contrast, and the level above which contrast is more than the bed's
// grain.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// Seven tenths of each pixel's mean difference from its diagonal neighbours, over all channels.
Plane TessaryGradientMap(const TessaryAnalysis& analysis);

// The least gradient of an edge, from the map's histogram: as a rule the valley after the grain's peak, from 8 to 32.
int32_t edgeThresholdOf(const Histogram& gradients);

// Foreground from that gradient on.
Mask TessaryBinarizeGradientMap(const Plane& gradients, int32_t threshold);

// The edges that are strong for this bed: the lower its grey threshold, the more contrast they need.
Mask TessaryBinarizeAgainstBackground(const TessaryAnalysis& analysis, const Plane& gradients, int32_t threshold);

}  // namespace dravix::zoning
