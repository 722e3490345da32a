// Measures how far the page is turned from the way its words line up.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// Sets m_Skew from the ink outside the solid regions, which stays in m_work. Each solid region then becomes its
// bounding rectangle along that skew, unless the rectangle would run into another region.
void TessaryEstimateSkew(TessaryAnalysis& analysis);

// The region of the rectangle that bounds this one along m_Skew, with its corners held on the page.
std::optional<TessaryRegion> skewedRectangleAround(const TessaryAnalysis& analysis, const TessaryRegion& region);

}  // namespace dravix::zoning
