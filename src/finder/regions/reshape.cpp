#include "finder/regions/reshape.h"

#include <tuple>

#include "zoning/toolkit/skew_frame.h"

namespace dravix::zoning {

void TessaryRectangularizeRegion(const TessaryAnalysis& analysis, TessaryRegion& region)
{
    if (region.m_vertices.empty() || region.m_vertices.size() == kRectangleVertices)
        return;
    Polygon rectangle = SkewFrame(analysis.m_Skew).boundingRectangle(region.m_vertices);
    if (analysis.page().contains(TessaryPolygonBBox(rectangle)))
        std::ignore = region.setPolygon(std::move(rectangle), analysis.page());
}

}  // namespace dravix::zoning
