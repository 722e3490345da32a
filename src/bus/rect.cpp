/*
 * Does the rectangle arithmetic for moving, fitting, mapping and turning areas, with y growing
 * downwards and edges given in the order top, left, bottom, right. Edge sums go through 64 bits
 * and are then clamped, so a huge coordinate sticks at the limit instead of wrapping. Operations
 * change the rectangle in place; mirrorIn and rotateAbout first ask liesWithin and leave a
 * rectangle that sticks out of its container untouched.
 */
#include "bus/rect.h"

#include <cmath>

namespace dravix {
namespace {

constexpr double kPi = 3.14159265359;

constexpr int32_t sum(int64_t a, int64_t b) { return saturateTo(a + b); }
constexpr int32_t difference(int64_t a, int64_t b) { return saturateTo(a - b); }

bool edgesAgree(double a, double b, double tolerance)
{
    // The difference is measured against the larger edge: 90 and 100 differ by 10 / 100, which a
    // tolerance of 0.1 still accepts. A larger edge of 0 would divide by zero, so the edges must
    // then be equal.
    const double larger = std::max(a, b);
    return larger == 0 ? a == b : std::abs(b - a) / larger <= tolerance;
}

struct Interval {
    int32_t start, extent;
};

void mapInterval(Interval from, Interval source, Interval to, int32_t& start, int32_t& end)
{
    // Nothing can be scaled from an empty interval; the edges keep their old values.
    if (from.extent == 0)
        return;
    // Multiplying before dividing keeps the fraction until the end. Mapping start 25, extent 50
    // from 0..100 to start 10, extent 200 gives 25 * 200 / 100 + 10 = 60, and the end follows at
    // 60 + 100 = 160.
    start = sum(int64_t{difference(source.start, from.start)} * to.extent / from.extent, to.start);
    end = sum(start, static_cast<int16_t>(int64_t{source.extent} * to.extent / from.extent));
}

double withinAnEighthTurn(double degrees)
{
    // fmod keeps the sign, so both sides need folding: 80 becomes -10, -80 becomes 10, and a full
    // quarter turn becomes 0.
    degrees = std::fmod(degrees, 90.0);
    return degrees > 45 ? degrees - 90 : degrees < -45 ? degrees + 90 : degrees;
}

}  // namespace

bool Trect::liesWithin(const Trect& container) const
{
    return m_top >= container.m_top && m_left >= container.m_left && m_bottom <= container.m_bottom &&
           m_right <= container.m_right;
}

bool Trect::nearlyEquals(const Trect& other, double horizontalTolerance, double verticalTolerance) const
{
    return edgesAgree(m_top, other.m_top, verticalTolerance) &&
           edgesAgree(m_bottom, other.m_bottom, verticalTolerance) &&
           edgesAgree(m_left, other.m_left, horizontalTolerance) &&
           edgesAgree(m_right, other.m_right, horizontalTolerance);
}

void Trect::offset(int32_t dx, int32_t dy)
{
    *this = {sum(m_top, dy), sum(m_left, dx), sum(m_bottom, dy), sum(m_right, dx)};
}

void Trect::inset(int32_t dx, int32_t dy)
{
    m_top = sum(m_top, dy);
    m_left = sum(m_left, dx);
    // The near edges have already moved, so an inset that is too large collapses the rectangle
    // instead of crossing its edges: 0..10 inset by 8 becomes 8..8.
    m_bottom = std::max(m_top, difference(m_bottom, dy));
    m_right = std::max(m_left, difference(m_right, dx));
}

void Trect::centreIn(const Trect& other)
{
    // Half the difference of the edge sums is the shift: 10..20 in 0..100 moves by (100 - 30) / 2
    // = 35.
    offset(saturateTo((int64_t{other.m_left} + other.m_right - m_left - m_right) / 2),
           saturateTo((int64_t{other.m_top} + other.m_bottom - m_top - m_bottom) / 2));
}

void Trect::intersect(const Trect& other)
{
    *this = {std::max(m_top, other.m_top), std::max(m_left, other.m_left), std::min(m_bottom, other.m_bottom),
             std::min(m_right, other.m_right)};
}

void Trect::fitAspect(const Trect& container)
{
    // Only the ratio of the old size survives; the result starts at the container's top left. Full
    // width is tried first: 200 x 100 in 100 x 100 needs a height of 50 and fits, while 100 x 200
    // would need 200, so its width becomes 50.
    Trect fitted = container;
    if (width() == 0 || height() == 0 || container.width() == 0 || container.height() == 0) {
        fitted.m_bottom = fitted.m_top;
        fitted.m_right = fitted.m_left;
    } else if (const int32_t tall = roundHalfUp(double(container.width()) * height() / width());
               tall > container.height()) {
        fitted.m_right = sum(fitted.m_left, roundHalfUp(double(container.height()) * width() / height()));
    } else {
        fitted.m_bottom = sum(fitted.m_top, tall);
    }
    *this = fitted;
}

void Trect::scale(double factor)
{
    m_right = sum(m_left, static_cast<int16_t>(roundHalfUp(width() * factor)));
    m_bottom = sum(m_top, static_cast<int16_t>(roundHalfUp(height() * factor)));
}

void Trect::mapBetween(const Trect& from, const Trect& source, const Trect& to)
{
    // The intervals are copied before an edge is written, so `source` may be this rectangle
    // itself.
    mapInterval({from.m_top, from.height()}, {source.m_top, source.height()}, {to.m_top, to.height()}, m_top, m_bottom);
    mapInterval({from.m_left, from.width()}, {source.m_left, source.width()}, {to.m_left, to.width()}, m_left, m_right);
}

void Trect::mirrorIn(const Trect& container)
{
    if (liesWithin(container))
        *this = {m_top, difference(container.m_right, m_right), m_bottom, difference(container.m_right, m_left)};
}

void Trect::rotate90In(const Trect& extents, int degrees, bool mirror)
{
    Trect container = extents;
    // Built before the switch overwrites any edge. In an area 100 wide, left 20 and right 50 turn
    // by 90 degrees into top 50 and bottom 80.
    const Trect flipped{difference(extents.height(), m_bottom), difference(extents.width(), m_right),
                        difference(extents.height(), m_top), difference(extents.width(), m_left)};
    switch (degrees) {
    case 0: break;
    case 90: *this = {flipped.m_left, m_top, flipped.m_right, m_bottom}; break;
    case 180: *this = flipped; break;
    case 270: *this = {m_left, flipped.m_top, m_right, flipped.m_bottom}; break;
    default: *this = {};
    }

    // After a quarter turn the area's width and height trade places, and mirrorIn must test and
    // reflect against the turned area.
    if (degrees == 90 || degrees == 270)
        std::swap(container.m_bottom, container.m_right);
    if (mirror)
        mirrorIn(container);
}

void Trect::rotateAbout(double degrees, const Trect& bounds)
{
    if (!liesWithin(bounds))
        return;

    // Only the small part of the angle is applied: 92 degrees turns by 2. Corners therefore keep
    // their roles, and the box below needs just two candidates for each edge.
    const double radians = withinAnEighthTurn(degrees) * kPi * (1.0 / 180);
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    const Tpoint centre{bounds.m_left + bounds.width() / 2, bounds.m_top + bounds.height() / 2};
    const auto turn = [&](double x, double y) {
        const double across = x - centre.x;
        const double up = centre.y - y;
        return Tpoint{sum(centre.x, roundHalfAway(across * cosine - up * sine)),
                      difference(centre.y, roundHalfAway(up * cosine + across * sine))};
    };

    const auto [left, right] = std::minmax({m_left, m_right});
    const auto [top, bottom] = std::minmax({m_top, m_bottom});
    const Tpoint topLeft = turn(left, top), topRight = turn(right, top);
    const Tpoint bottomLeft = turn(left, bottom), bottomRight = turn(right, bottom);
    Trect box{std::min(topLeft.y, topRight.y), std::min(topLeft.x, bottomLeft.x), std::max(bottomLeft.y, bottomRight.y),
              std::max(topRight.x, bottomRight.x)};
    // Turned corners can reach past the bounds, so the enclosing box is cut back to them.
    box.intersect(bounds);
    *this = box;
}

}  // namespace dravix
