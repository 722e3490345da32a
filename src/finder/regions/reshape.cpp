#include "finder/regions/reshape.h"

#include <numeric>
#include <tuple>

#include "zoning/toolkit/angle_histogram.h"
#include "zoning/toolkit/skew_frame.h"

namespace dravix::zoning {

namespace {

constexpr double kNegligibleDeterminant = 1e-6;

// One run for each row. In a connected shape a pixel has some of the shape both above and below it exactly when the
// rows up to its own and the rows from its own on both reach that far, so no mask is needed.
RunTable filledRows(const RunTable& runs)
{
    RunTable rows;
    for (const Run& run : runs) {
        if (rows.empty() || rows.back().y != run.y)
            rows.push_back(run);
        rows.back().end = run.end;
    }
    const auto widened = [](const Run& reach, const Run& row) {
        return Run{row.y, std::min(reach.begin, row.begin), std::max(reach.end, row.end)};
    };
    RunTable below(rows.size());
    std::partial_sum(rows.rbegin(), rows.rend(), below.rbegin(), widened);
    std::partial_sum(rows.begin(), rows.end(), rows.begin(), widened);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = {rows[i].y, std::max(rows[i].begin, below[i].begin), std::min(rows[i].end, below[i].end)};
    return rows;
}

// Clockwise from the top left corner, by its corners alone.
Polygon outlineOf(const RunTable& rows)
{
    Polygon outline{{rows.front().begin, rows.front().y}};
    const auto addSide = [&](int32_t x, int32_t fromY, int32_t toY) {
        if (outline.back().x == x)
            outline.back().y = toY;
        else
            outline.insert(outline.end(), {{x, fromY}, {x, toY}});
    };
    for (const Run& row : rows)
        addSide(row.end, row.y, row.y + 1);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        addSide(row->begin, row->y + 1, row->y);
    return outline;
}

}  // namespace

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

void TessaryRetraceRegion(TessaryRegion& region, const Box& page)
{
    if (region.m_vertices.size() > kRectangleVertices)
        std::ignore = region.setPolygon(outlineOf(filledRows(region.m_runs)), page);
}

Polygon TessarySkewedBoxRegion(const TessaryAnalysis& analysis, const Box& box)
{
    const double slope = std::abs(std::tan(analysis.m_Skew));
    const double determinant = 1 - slope * slope;
    if (isLevel(analysis.m_Skew) || determinant < kNegligibleDeterminant)
        return rectangleOf(box);
    // How far the rectangle's top side reaches along x.
    const double reach = (box.width() - box.height() * slope) / determinant;
    if (reach < 0 || reach > box.width())
        return rectangleOf(box);

    const auto [left, right, top, bottom] = box;
    const int32_t dx = TessaryRound(box.width() - reach);
    const int32_t dy = TessaryRound(reach * slope);
    if (analysis.m_Skew > 0)
        return clampedTo(quadrilateral({left + dx, top}, {left, bottom - dy}, {right - dx, bottom}, {right, top + dy}),
                         box);
    return clampedTo(quadrilateral({left, top + dy}, {left + dx, bottom}, {right, bottom - dy}, {right - dx, top}),
                     box);
}

}  // namespace dravix::zoning
