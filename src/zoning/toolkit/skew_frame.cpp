/*
 * Projects boxes and polygons onto the axes u and v and brings rectangles back to the page.
 * Extents are gathered in doubles and rounded only on the way back to pixel corners.
 */
#include "zoning/toolkit/skew_frame.h"

#include <limits>

#include "zoning/round.h"

namespace dravix::zoning {

Extents Extents::of(const Box& box)
{
    // The parameters convert the box's integers to double, which braces alone would refuse as
    // narrowing.
    const auto range = [](double min, double max) { return Range{min, max}; };
    return {range(box.xmin, box.xmax), range(box.ymin, box.ymax)};
}

Box Extents::rounded() const
{
    return {TessaryRound(u.min), TessaryRound(u.max), TessaryRound(v.min), TessaryRound(v.max)};
}

Extents SkewFrame::extentsOf(const Polygon& polygon) const
{
    // An inside-out range, which the first vertex replaces whatever its coordinates.
    constexpr Range kNothing{std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
    Extents extents{kNothing, kNothing};
    for (const Point vertex : polygon) {
        const double u = vertex.x + vertex.y * m_slope;
        const double v = vertex.y - vertex.x * m_slope;
        extents = {unionOf(extents.u, {u, u}), unionOf(extents.v, {v, v})};
    }
    return extents;
}

Point SkewFrame::toPage(double u, double v) const
{
    // Undoes the projection, which stretches by 1 + t * t. With t = 0.5, the point (4, 2) has u =
    // 5 and v = 0, and returns as 5 / 1.25 and 2.5 / 1.25.
    const double scale = 1 + m_slope * m_slope;
    return {TessaryRound((u - m_slope * v) / scale), TessaryRound((m_slope * u + v) / scale)};
}

Polygon SkewFrame::rectangleOf(const Extents& extents) const
{
    const auto& [u, v] = extents;
    return quadrilateral(toPage(u.min, v.max), toPage(u.max, v.max), toPage(u.max, v.min), toPage(u.min, v.min));
}

}  // namespace dravix::zoning
