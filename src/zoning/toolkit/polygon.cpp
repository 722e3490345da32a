/*
 * Builds, clamps and bounds polygons and tests what lies inside them, in integers throughout. The
 * containment tests share one winding count: for a point, a boundary hit is enough, whereas
 * polygon against polygon goes by the turns alone. Edges are pairs of consecutive vertices, so the
 * last edge exists only because the first vertex is repeated.
 */
#include "zoning/toolkit/polygon.h"

namespace dravix::zoning {

namespace {

// Widening before the multiplication keeps large products exact: 100000 * 100000 no longer fits 32
// bits.
constexpr int64_t TessaryCross(int64_t a, int64_t b, int64_t c, int64_t d) { return a * d - b * c; }

constexpr Box boxAt(Point point) { return {point.x, point.x, point.y, point.y}; }

}  // namespace

Polygon rectangleOf(const Box& box)
{
    return quadrilateral({box.xmin, box.ymin}, {box.xmax, box.ymin}, {box.xmax, box.ymax}, {box.xmin, box.ymax});
}

Polygon clampedTo(Polygon polygon, const Box& box)
{
    for (Point& vertex : polygon)
        vertex = box.clamp(vertex);
    return polygon;
}

Box TessaryPolygonBBox(const Polygon& polygon)
{
    if (polygon.empty())
        return {};
    // Starting from a default box would draw the origin into the result.
    Box box = boxAt(polygon.front());
    for (const Point vertex : polygon)
        box = unionOf(box, boxAt(vertex));
    return box;
}

Winding TessaryWindingNumber(Point point, const Polygon& polygon)
{
    int32_t turns = 0;
    for (size_t i = 1; i < polygon.size(); ++i) {
        const Point from = polygon[i - 1];
        const Point to = polygon[i];
        // A vertex at the point's own height belongs to the upper side, so two edges that meet
        // there are not both counted by mistake, and horizontal edges never count.
        if ((from.y > point.y) != (to.y > point.y)) {
            const int64_t side = TessaryCross(from.x - point.x, from.y - point.y, to.x - from.x, to.y - from.y);
            if (side == 0)
                return {turns, true};
            const bool descends = to.y > from.y;
            // Only edges to the right of the point count. In the square (0, 0), (4, 0), (4, 4),
            // (0, 4) with the point (1, 1), the right edge descends with side 12 and adds 1; the
            // left one ascends with side 4 and adds nothing.
            if (descends == (side > 0))
                turns += descends ? 1 : -1;
        } else if (from.y == point.y && to.y == point.y && std::min(from.x, to.x) <= point.x &&
                   point.x <= std::max(from.x, to.x)) {
            return {turns, true};
        }
    }
    return {turns, false};
}

bool TessaryPointInPolygon(Point point, const Polygon& polygon)
{
    const Winding winding = TessaryWindingNumber(point, polygon);
    return winding.turns != 0 || winding.onBoundary;
}

bool TessaryPolygonInsidePolygon(const Polygon& inner, const Polygon& outer)
{
    const Box innerBox = TessaryPolygonBBox(inner);
    const auto inOuter = [&](Point vertex) { return TessaryWindingNumber(vertex, outer).turns != 0; };
    const auto inInner = [&](Point vertex) {
        return innerBox.contains(boxAt(vertex)) && TessaryWindingNumber(vertex, inner).turns != 0;
    };
    // The vertices of inner alone would not reveal a dent of outer that reaches into inner between
    // them.
    return std::ranges::all_of(inner, inOuter) && std::ranges::none_of(outer, inInner);
}

}  // namespace dravix::zoning
