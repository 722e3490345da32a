// Turns scored working regions into the final regions that callers read.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// Replaces m_full_regions by one region for each working region: typed, tested for colour, hidden if it is
// junk, and rectangular where it can be.
void TessaryBuildFullRegions(TessaryAnalysis& analysis);

// Gives text, photos and drawings their bounding rectangles along m_Skew where that does not spoil their neighbours.
// Text must meet no visible region. A photo or drawing must nearly fill its rectangle, and may swallow small regions
// that lie wholly inside it; those are hidden.
void TessaryRectangularizeFullRegions(TessaryAnalysis& analysis);

}  // namespace dravix::zoning
