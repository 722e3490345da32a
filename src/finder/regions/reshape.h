// Gives regions the shape of a rectangle that is turned by m_Skew.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// The rectangle that bounds the region. A region that has four corners already, or whose rectangle would stick out of
// the page, keeps its shape.
void TessaryRectangularizeRegion(const TessaryAnalysis& analysis, TessaryRegion& region);

}  // namespace dravix::zoning
