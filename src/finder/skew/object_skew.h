// The skew of one object from its outline, and that of a whole page from the way its small marks line up.
#pragma once

#include "finder/skew/votes.h"

namespace dravix::zoning {

// Keeps the first and the last foreground pixel of every row, and the two ends of every column of what lies between.
void TessaryReduceToOutline(Mask& mask);

// All zero for a mask with too few foreground pixels.
SkewEstimate TessaryMaskSkew(const TessaryAnalysis& analysis, const Mask& mask);

// From the centres of the regions that are not solid.
SkewEstimate TessarySkewFromSmallRegions(std::span<const TessaryRegion> regions);

// Measures each region on its own and gives it its bounding rectangle along its skew. The last one's skew stays in
// m_Skew.
std::vector<TessaryFullRegion> squareUpEach(TessaryAnalysis& analysis, std::vector<TessaryRegion> regions);

}  // namespace dravix::zoning
