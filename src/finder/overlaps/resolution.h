// Two ways from the many candidate rectangles in m_full_regions to one for each object. Both test the survivors for
// colour.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// When it is known where the objects are: a candidate with more than a square inch outside them goes, and so does the
// smaller of two that overlap.
void TessaryPruneRegions(TessaryAnalysis& analysis, const Mask& objects);

// By confidence and shape alone. The survivors neither overlap nor touch, and the most confident comes first.
void TessaryResolveOverlaps(TessaryAnalysis& analysis);

}  // namespace dravix::zoning
