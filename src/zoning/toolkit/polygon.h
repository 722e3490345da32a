// Closed polygons on pixel corners, and what lies inside them.
#pragma once

#include <cstddef>
#include <vector>

#include "zoning/toolkit/box.h"

namespace dravix::zoning {

// The last vertex repeats the first.
using Polygon = std::vector<Point>;

inline constexpr size_t kRectangleVertices = 5;

inline Polygon quadrilateral(Point a, Point b, Point c, Point d) { return {a, b, c, d, a}; }

// Clockwise from the top left corner.
Polygon rectangleOf(const Box& box);

// With every vertex moved to the nearest corner in the box.
Polygon clampedTo(Polygon polygon, const Box& box);

// All zero for a polygon without vertices.
Box TessaryPolygonBBox(const Polygon& polygon);

struct Winding {
    int32_t turns = 0;  // on the boundary: as counted over the edges before the one that holds the point
    bool onBoundary = false;
};

Winding TessaryWindingNumber(Point point, const Polygon& polygon);

// The boundary counts as inside.
bool TessaryPointInPolygon(Point point, const Polygon& polygon);

// True when `outer` winds around every vertex of `inner`, and `inner` around none of `outer`. A vertex on the other's
// boundary may count either way.
bool TessaryPolygonInsidePolygon(const Polygon& inner, const Polygon& outer);

}  // namespace dravix::zoning
