#include "finder/regions/reshape.h"

#include <tuple>

#include "zoning/toolkit/contour.h"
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

bool TessaryRectangularizePolygonRegionFromBBox(const TessaryAnalysis& analysis, TessaryRegion& region, const Box& box)
{
    return region.setPolygon(rectangleOf(box), analysis.page());
}

void TessaryRetraceRegion(TessaryRegion& region)
{
    if (region.m_vertices.size() == kRectangleVertices)
        return;
    Mask mask(region.box());
    TessaryPaintRegionRuns(mask, region.m_runs, kForeground);
    TessaryFillEnclosedBackground(mask, kForeground);
    for (TessaryRegion& filled : takeObjects(mask, 1))
        region.takeShape(std::move(filled));
}

}  // namespace dravix::zoning
