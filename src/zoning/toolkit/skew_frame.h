// Coordinates that follow skewed content: u = x + y t runs along its lines and v = y - x t across them, t being the
// tangent of the skew. The skew is in radians, positive when lines descend to the right.
#pragma once

#include <cmath>

#include "zoning/toolkit/polygon.h"

namespace dravix::zoning {

struct Range {
    double min = 0;
    double max = 0;

    double length() const { return max - min; }
    bool meets(const Range& other) const { return min <= other.max && other.min <= max; }
};

inline Range unionOf(const Range& a, const Range& b) { return {std::min(a.min, b.min), std::max(a.max, b.max)}; }

struct Extents {
    Range u;
    Range v;

    static Extents of(const Box& box);

    // With u as x and v as y.
    Box rounded() const;
};

class SkewFrame {
public:
    explicit SkewFrame(double skew) : m_slope(std::tan(skew)) {}

    double slope() const { return m_slope; }

    // The polygon must have a vertex.
    Extents extentsOf(const Polygon& polygon) const;

    // The pixel corner nearest to (u, v).
    Point toPage(double u, double v) const;

    // From the bottom left corner, anticlockwise. It may stick out of the page.
    Polygon rectangleOf(const Extents& extents) const;

    Polygon boundingRectangle(const Polygon& polygon) const { return rectangleOf(extentsOf(polygon)); }

private:
    double m_slope;
};

}  // namespace dravix::zoning
