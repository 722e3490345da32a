// Counting, smoothing and peak finding for histograms and profiles.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "zoning/toolkit/plane.h"

namespace dravix::zoning {

inline constexpr int32_t kGreyLevels = 256;

using Histogram = std::vector<int32_t>;

// The indices begin <= i < end.
struct Interval {
    int32_t begin = 0;
    int32_t end = 0;

    bool operator==(const Interval&) const = default;

    constexpr int32_t length() const { return end - begin; }
};

// The maximal stretches of the indices 0 <= i < count for which holds(i) is true.
template <typename Predicate>
std::vector<Interval> stretchesWhere(size_t count, Predicate holds)
{
    std::vector<Interval> stretches;
    for (int32_t i = 0; i < static_cast<int32_t>(count); ++i) {
        if (!holds(i))
            continue;
        if (stretches.empty() || stretches.back().end != i)
            stretches.push_back({i, i});
        ++stretches.back().end;
    }
    return stretches;
}

// kGreyLevels bins, over the whole plane or over the table's pixels.
Histogram histogramOf(const Plane& plane);
Histogram histogramOf(const Plane& plane, const RunTable& runs);

int64_t sumOf(std::span<const int32_t> bins, Interval range);
double sumOf(std::span<const double> values, Interval range);

// The mean bin, rounded, of a histogram that holds `total` counts.
int32_t TessaryHistogramStats(std::span<const int32_t> bins, int32_t total);

// Means over windows of 2 * halfWidth + 1 values that shrink toward both ends. The half-width is held below half the
// number of values. The integer form rounds.
std::vector<double> TessaryMovingAverageDouble(std::span<const double> values, int32_t halfWidth);
Histogram TessaryMovingAverageInt(std::span<const int32_t> values, int32_t halfWidth);

struct Peak {
    Interval bins;
    double share = 0;  // of the sum of all values
};

// The width of the window in which the dominant peak of that many bins is sought: 48 for 256.
int32_t peakWindowWidth(size_t bins);

// The first of the windows of that width inside the range that have the largest sum; a narrower range is its own
// window.
Interval densestWindow(std::span<const double> values, Interval range, int32_t width);

// The first highest value of a window, which must not be empty, with the flanks that fall from it inside the window.
Peak peakWithin(std::span<const double> values, Interval window);

// The peak of the window with the largest sum from `start` on; all zero when no window fits there.
Peak TessaryFindDensestWindow(std::span<const double> values, int32_t start);

// The peak of the window with the largest sum inside `range`, which may be narrower than a window. All zero when the
// range is empty or leaves the histogram.
Peak TessaryFindHistogramPeak(std::span<const int32_t> bins, Interval range);

}  // namespace dravix::zoning
