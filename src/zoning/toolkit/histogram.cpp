/*
 * Counts pixel values into bins, smooths sequences of values and finds their dominant peak. The
 * search has two steps: densestWindow() slides a window to the place with the largest sum, and
 * peakWithin() then grows a peak from the highest value there. Neither checks its indices, so
 * TessaryFindDensestWindow() and TessaryFindHistogramPeak() check the range before they chain the
 * two.
 */
#include "zoning/toolkit/histogram.h"

#include <numeric>

#include "platform/numeric.h"

namespace dravix::zoning {

namespace {

constexpr double kPeakWindowShare = 1.5 * 0.125;

void count(Histogram& bins, std::span<const uint8_t> pixels)
{
    for (const uint8_t value : pixels)
        ++bins[value];
}

// Keeps a running sum, so the cost does not grow with the window. Sum is separate from Value so
// that integer values can add up in a wider type.
template <typename Sum, typename Value, typename Convert>
std::vector<Value> movingAverage(std::span<const Value> values, int32_t halfWidth, Convert convert)
{
    const auto size = static_cast<int32_t>(values.size());
    // Ten values allow a half-width of 4 at most; fewer than four values force it to 0, where each
    // window holds one value.
    halfWidth = std::max(0, std::min(halfWidth, size / 2 - 1));
    std::vector<Value> means(size);
    Sum sum = 0;
    Interval window;
    for (int32_t i = 0; i < size; ++i) {
        // The first pass adds halfWidth + 1 values, later ones at most one. With a half-width of 2
        // the windows hold 3, 4 and then 5 values, hence the division by the present length.
        while (window.end < std::min(size, i + halfWidth + 1))
            sum += values[window.end++];
        if (window.begin < i - halfWidth)
            sum -= values[window.begin++];
        means[i] = convert(static_cast<double>(sum) / window.length());
    }
    return means;
}

}  // namespace

Histogram histogramOf(const Plane& plane)
{
    Histogram bins(kGreyLevels);
    count(bins, plane.pixels());
    return bins;
}

Histogram histogramOf(const Plane& plane, const RunTable& runs)
{
    Histogram bins(kGreyLevels);
    for (const Run& run : runs)
        count(bins, plane.pixels(run));
    return bins;
}

int64_t sumOf(std::span<const int32_t> bins, Interval range)
{
    return std::accumulate(bins.begin() + range.begin, bins.begin() + range.end, int64_t{0});
}

double sumOf(std::span<const double> values, Interval range)
{
    return std::accumulate(values.begin() + range.begin, values.begin() + range.end, 0.0);
}

int32_t TessaryHistogramStats(std::span<const int32_t> bins, int32_t total)
{
    uint64_t moment = 0;
    for (uint32_t bin = 0; bin < bins.size(); ++bin)
        moment += uint64_t{bin} * static_cast<uint32_t>(bins[bin]);
    // The divisor is at least 1, so a total of 0 does not divide by zero.
    return roundHalfUp(static_cast<double>(moment) / std::max(total, 1));
}

std::vector<double> TessaryMovingAverageDouble(std::span<const double> values, int32_t halfWidth)
{
    return movingAverage<double>(values, halfWidth, [](double mean) { return mean; });
}

Histogram TessaryMovingAverageInt(std::span<const int32_t> values, int32_t halfWidth)
{
    return movingAverage<int64_t>(values, halfWidth, roundHalfUp);
}

// Few bins would give a width of 0 without the lower limit: 5 bins come to 0.9375.
int32_t peakWindowWidth(size_t bins) { return std::max(1, truncateTo(static_cast<double>(bins) * kPeakWindowShare)); }

Interval densestWindow(std::span<const double> values, Interval range, int32_t width)
{
    width = std::min(width, range.length());
    Interval best{range.begin, range.begin + width};
    double sum = sumOf(values, best);
    double bestSum = sum;
    for (int32_t end = best.end; end < range.end; ++end) {
        sum += values[end] - values[end - width];
        // Only a strictly larger sum wins, which keeps the first of equal windows. For 1, 3, 3, 1
        // and width 2 the sums are 4, 6, 4 and the result is 1 to 3.
        if (sum > bestSum) {
            bestSum = sum;
            best = {end + 1 - width, end + 1};
        }
    }
    return best;
}

Peak peakWithin(std::span<const double> values, Interval window)
{
    const auto highest = std::max_element(values.begin() + window.begin, values.begin() + window.end);
    // Without a positive value the search starts from the window's first bin.
    const int32_t top = *highest > 0 ? static_cast<int32_t>(highest - values.begin()) : window.begin;
    Interval bins{top, top + 1};
    // Equal neighbours count as part of the flank. In 0, 2, 5, 5, 3, 4 the top is bin 2 and the
    // peak covers bins 0 to 4; the rise to 4 ends it.
    while (bins.begin > window.begin && values[bins.begin - 1] <= values[bins.begin])
        --bins.begin;
    while (bins.end < window.end && values[bins.end] <= values[bins.end - 1])
        ++bins.end;
    const double total = sumOf(values, {0, static_cast<int32_t>(values.size())});
    // The share is of all values, not of the window's, and stays 0 when their sum is too small to
    // divide by.
    return {bins, total >= 0.5 ? sumOf(values, bins) / total : 0};
}

Peak TessaryFindDensestWindow(std::span<const double> values, int32_t start)
{
    const auto size = static_cast<int32_t>(values.size());
    // With 256 values and a window of 48 the last valid start is 208. An empty sequence fails here
    // as well, because the width is at least 1.
    if (start < 0 || start > size - peakWindowWidth(values.size()))
        return {};
    return peakWithin(values, densestWindow(values, {start, size}, peakWindowWidth(values.size())));
}

Peak TessaryFindHistogramPeak(std::span<const int32_t> bins, Interval range)
{
    if (range.begin < 0 || range.end > std::ssize(bins) || range.length() < 1)
        return {};
    const std::vector<double> values(bins.begin(), bins.end());
    return peakWithin(values, densestWindow(values, range, peakWindowWidth(values.size())));
}

}  // namespace dravix::zoning
