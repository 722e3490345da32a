// Follows the left or the right edge of an object down the image as a chain of straight segments, and sums up their
// slope. A few rows that stray from a segment are bridged.
#pragma once

#include <cstdint>

namespace dravix {

// Columns over rows. The sides of a rectangle agree on it once the level ones have been turned by a quarter.
struct EdgeSlope {
    int64_t run = 0;
    int64_t rise = 0;

    double value() const { return static_cast<double>(run) / static_cast<double>(rise); }
    EdgeSlope turnedAQuarter() const { return run < 0 ? EdgeSlope{rise, -run} : EdgeSlope{-rise, run}; }
};

class EdgeTracker {
public:
    EdgeTracker() = default;
    explicit EdgeTracker(int width) : m_width(width), m_leftmost(width - 1) {}

    void follow(int row, int x);
    // There is no edge on this row.
    void lose(int row);

    EdgeSlope slope() const;
    // A long segment disagreed with those before it.
    bool isInconsistent() const { return m_inconsistent; }
    // Of all segments.
    int leftmost() const { return m_leftmost; }
    int rightmost() const { return m_rightmost; }

private:
    static constexpr int kNone = -1;

    int stepsAlong(int rows) const;
    void stayOnSegment(int row, int x);
    int bridge(int row, int x);
    void aimAnew(int row, int x);
    void closeSegment(int row);
    void addToSlope(EdgeSlope segment);

    int m_width = 0;
    int m_lastX = kNone;

    // The open segment, and the direction in which it is expected to go on.
    int m_startX = kNone;
    int m_startRow = 0;
    int m_dx = 0;
    int m_dy = 1;
    int64_t m_tolerance = 0;
    int m_toleranceStep = 0;  // for each row, while the direction is only a guess
    int m_misses = 0;
    int m_rowsSinceRefit = 0;

    EdgeSlope m_slope;
    bool m_inconsistent = false;
    int m_leftmost = 0;
    int m_rightmost = 0;
};

}  // namespace dravix
