#include "analysis/page/finders/edge_tracker.h"

#include <cmath>

#include "platform/numeric.h"

namespace dravix {
namespace {

// An edge this close to a side of the image may be the image's own.
constexpr int kLeftSidePixels = 4;
constexpr int kRightSidePixels = 6;

constexpr int kMostMisses = 3;
constexpr int kRefitRows = 10;
constexpr double kToleranceShare = 0.2;  // of the columns that the direction crosses

// Shorter segments say nothing about the slope.
constexpr int kLeastSegmentPixels = 50;
constexpr int kLeastSegmentRows = 5;
// A segment is checked against the sum once that is this many times as long.
constexpr int kTrustedLengthRatio = 4;

// A rise of 1 only marks a side whose edge has been seen.
constexpr int kSeenMark = 1;

}  // namespace

void EdgeTracker::follow(int row, int x)
{
    if (x < kLeftSidePixels || x > m_width - kRightSidePixels) {
        closeSegment(row);
        m_slope.rise = std::max<int64_t>(m_slope.rise, kSeenMark);
        m_lastX = kNone;
        return;
    }

    if (m_lastX == kNone) {
        m_lastX = x;
        aimAnew(row, x);
    } else if (m_startX == kNone && std::abs(m_lastX + m_dx - x) > m_tolerance) {
        aimAnew(row, x);
    } else if (m_startX == kNone) {
        m_startX = m_lastX;
        m_startRow = row - 1;
        m_misses = 0;
    } else if (std::abs(int64_t{row - m_startRow} * m_dx - int64_t{x - m_startX} * m_dy) <= m_tolerance) {
        stayOnSegment(row, x);
    } else {
        x = bridge(row, x);
    }
    ++m_rowsSinceRefit;
    m_lastX = x;
    m_tolerance += m_toleranceStep;
}

void EdgeTracker::lose(int row)
{
    closeSegment(row);
    m_lastX = kNone;
    m_rowsSinceRefit = 0;
}

EdgeSlope EdgeTracker::slope() const
{
    return std::abs(m_slope.run) > m_slope.rise ? m_slope.turnedAQuarter() : m_slope;
}

int EdgeTracker::stepsAlong(int rows) const { return truncateTo((static_cast<double>(rows) * m_dx + 0.5) / m_dy); }

void EdgeTracker::stayOnSegment(int row, int x)
{
    m_misses = std::max(m_misses - 1, 0);
    if (m_rowsSinceRefit <= kRefitRows)
        return;
    m_dx = x - m_startX;
    m_dy = row - m_startRow;
    m_tolerance = truncateTo(std::abs(m_dx) * kToleranceShare + m_dy);
    m_toleranceStep = m_rowsSinceRefit = 0;
}

// For an edge that is off the segment: returns where the edge is taken to be.
int EdgeTracker::bridge(int row, int x)
{
    if (m_misses < std::min(kMostMisses, row - m_startRow)) {
        ++m_misses;
        const int predicted = m_startX + stepsAlong(row - m_startRow);
        if (predicted >= 0 && predicted <= m_width - 2)
            return predicted;
    }
    aimAnew(row, x);
    return x;
}

void EdgeTracker::aimAnew(int row, int x)
{
    closeSegment(row);
    m_dx = x - m_lastX;
    m_dy = 1;
    m_tolerance = 0;
    m_toleranceStep = truncateTo(std::abs(m_dx) * kToleranceShare + 1.0);
}

// The segment ends ahead of the rows that were bridged.
void EdgeTracker::closeSegment(int row)
{
    const int startX = std::exchange(m_startX, kNone);
    if (startX == kNone)
        return;
    const int endRow = row - m_misses - 2;
    const int endX = m_lastX - stepsAlong(m_misses + 1);
    m_leftmost = std::min({m_leftmost, startX, endX});
    m_rightmost = std::max({m_rightmost, startX + 1, endX});

    const EdgeSlope segment{endX - startX, endRow - m_startRow};
    if (std::max(std::abs(segment.run), segment.rise) >= kLeastSegmentPixels && segment.rise >= kLeastSegmentRows)
        addToSlope(segment);
}

void EdgeTracker::addToSlope(EdgeSlope segment)
{
    const bool sumIsLevel = std::abs(m_slope.run) >= m_slope.rise;
    if (sumIsLevel && segment.rise > std::abs(segment.run))
        m_slope = m_slope.turnedAQuarter();
    else if (!sumIsLevel && std::abs(segment.run) > segment.rise)
        segment = segment.turnedAQuarter();

    if (m_slope.rise > kTrustedLengthRatio * segment.rise) {
        const EdgeSlope joined{m_slope.run + segment.run, m_slope.rise + segment.rise};
        const double allowance = (std::abs(m_slope.value()) + 1) / static_cast<double>(segment.rise);
        if (std::abs(joined.value() - m_slope.value()) > allowance) {
            m_inconsistent = true;
            return;
        }
    }
    m_slope = {m_slope.run + segment.run, (m_slope.rise == kSeenMark ? 0 : m_slope.rise) + segment.rise};
}

}  // namespace dravix
