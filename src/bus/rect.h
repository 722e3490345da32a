// The integer rectangle of selections, scan areas and zones. Scan and bed rectangles are in 1/300 inch in the
// scanner's orientation; those exchanged with the caller are in preview pixels in the orientation of its view.
#pragma once

#include <cstdint>

#include "platform/numeric.h"

namespace dravix {

inline constexpr int kBedUnitsPerInch = 300;

struct Tpoint {
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const Tpoint&) const = default;
};

// The edges run top, left, bottom, right, unlike those of the interface's tagRECT. Nothing keeps them in order, and
// results that do not fit 32 bits saturate.
struct Trect {
    int32_t m_top = 0;
    int32_t m_left = 0;
    int32_t m_bottom = 0;
    int32_t m_right = 0;

    bool operator==(const Trect&) const = default;

    constexpr int32_t width() const { return saturateTo(int64_t{m_right} - m_left); }
    constexpr int32_t height() const { return saturateTo(int64_t{m_bottom} - m_top); }
    constexpr bool isEmpty() const { return m_right <= m_left || m_bottom <= m_top; }
    bool liesWithin(const Trect& container) const;

    // Every edge differs from the other's by at most that share of the larger of the two.
    bool nearlyEquals(const Trect& other, double horizontalTolerance, double verticalTolerance) const;

    void offset(int32_t dx, int32_t dy);
    // Negative amounts grow the rectangle; it shrinks no further than to nothing.
    void inset(int32_t dx, int32_t dy);
    void centreIn(const Trect& other);
    // Leaves an inverted rectangle when the two do not overlap.
    void intersect(const Trect& other);

    // Becomes the largest rectangle of its own shape that fits the container, at the container's top-left corner.
    void fitAspect(const Trect& container);
    // About the top-left corner. The new extents are cut to 16 bits.
    void scale(double factor);
    // Becomes `source`, carried from one frame into another. The extents are cut to 16 bits; along an axis on which
    // `from` has no extent, nothing changes.
    void mapBetween(const Trect& from, const Trect& source, const Trect& to);

    // Left to right, within 0 to the container's right edge; only when it lies within the container.
    void mirrorIn(const Trect& container);
    // Follows an image of these extents through a turn of 0, 90, 180 or 270 degrees, and then through a mirroring.
    void rotate90In(const Trect& extents, int degrees, bool mirror);
    // Becomes the box around itself turned about the centre of the bounds, clipped to them; only when it lies within
    // them. Whole quarter turns of the angle do not count.
    void rotateAbout(double degrees, const Trect& bounds);
};

}  // namespace dravix
