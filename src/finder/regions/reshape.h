// Gives regions a simpler shape.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// The rectangle, turned by m_Skew, that bounds the region. A region that has four corners already, or whose rectangle
// would stick out of the page, keeps its shape.
void TessaryRectangularizeRegion(const TessaryAnalysis& analysis, TessaryRegion& region);

// The upright rectangle of that box, which becomes the region's box too. False, and no change, when the box covers no
// row of the page.
bool TessaryRectangularizePolygonRegionFromBBox(const TessaryAnalysis& analysis, TessaryRegion& region, const Box& box);

// Fills every notch along a row or a column. The region must be in one piece, as a traced one is.
void TessaryRetraceRegion(TessaryRegion& region, const Box& page);

// The rectangle, turned by m_Skew, whose corners lie on the four sides of the box. It is the box itself when the skew
// is slight, and when no such rectangle exists.
Polygon TessarySkewedBoxRegion(const TessaryAnalysis& analysis, const Box& box);

}  // namespace dravix::zoning
