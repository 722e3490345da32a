/*
 * Averages a preview's pixels to grey, counts the levels, and takes the threshold where splitting
 * the histogram costs least; what lies below it is dark. The constructor then clears the runs at
 * the image's edges that are too short to be an object. That step needs the size, the resolution
 * and the finished mask, so it comes last.
 */
#include "analysis/selection/dark_mask.h"

#include <cmath>
#include <numeric>

#include "zoning/toolkit/histogram.h"

namespace dravix::auto_select {
namespace {

using zoning::kGreyLevels;

constexpr int kSmoothingRadius = 2;
constexpr double kNegligible = 1e-7;
constexpr double kTailShare = 0.05;  // of the pixels, at either end, among which no threshold is sought
constexpr int kLowestCandidate = 24;
constexpr int kHighestCandidate = 231;
constexpr int kLowestThreshold = 56;

constexpr int kLowestDpiWithBorders = 5;
constexpr int kBordersPerInch = 4;  // a dark run this long is an object that touches the edge

struct Population {
    double count = 0;
    double mean = 0;
    double variance = 0;

    // A side with a single grey level has variance 0, whose logarithm would be minus infinity and
    // win the search for the least error.
    bool isDegenerate() const { return mean < kNegligible || variance < kNegligible; }
};

Population populationOf(std::span<const double> histogram, int firstLevel, int endLevel)
{
    double count = 0, sum = 0, sumOfSquares = 0;
    for (int level = firstLevel; level < endLevel; ++level) {
        count += histogram[level];
        sum += level * histogram[level];
        sumOfSquares += level * level * histogram[level];
    }
    if (count < kNegligible)
        return {};
    const double mean = sum / count;
    return {count, mean, sumOfSquares / count - mean * mean};
}

// The criterion of Kittler and Illingworth for a split above `level`. Over pixel counts it lies far below zero, so a
// split that leaves one side empty is never the best.
double splitError(std::span<const double> histogram, int level)
{
    const Population dark = populationOf(histogram, 0, level + 1);
    const Population light = populationOf(histogram, level + 1, kGreyLevels);
    if (dark.isDegenerate() || light.isDegenerate())
        return 0;
    const auto spread = [](const Population& side) { return side.count * std::log(std::sqrt(side.variance)); };
    const auto weight = [](const Population& side) { return side.count * std::log(side.count); };
    return 1 + 2 * (spread(dark) + spread(light)) - 2 * (weight(dark) + weight(light));
}

// The level at which the tail that starts at one end of the histogram is complete.
int endOfTail(std::span<const double> histogram, int level, int step)
{
    // Of 1000 pixels the tail is 50: the walk stops at the level that brings the sum to 50 or
    // more. An empty histogram stops it at once.
    const double tail = std::accumulate(histogram.begin(), histogram.end(), 0.0) * kTailShare;
    for (double sum = histogram[level]; sum < tail; sum += histogram[level])
        level += step;
    return std::clamp(level, kLowestCandidate, kHighestCandidate);
}

std::vector<uint8_t> greyLevels(const TimageFormat& format, std::span<const uint8_t> pixels)
{
    const size_t width = format.m_width;
    std::vector<uint8_t> levels(width * format.m_height);
    for (int y = 0; y < format.m_height; ++y) {
        const uint8_t* line = pixels.data() + static_cast<size_t>(y) * format.m_bytesPerLine;
        uint8_t* grey = levels.data() + y * width;
        if (format.m_bitsPerPixel == 8) {
            std::copy_n(line, width, grey);
        } else {
            // Adding 1 rounds to the nearest level: a sum of 5 gives 2, a sum of 4 gives 1.
            for (size_t x = 0; x < width; ++x)
                grey[x] = static_cast<uint8_t>((line[3 * x] + line[3 * x + 1] + line[3 * x + 2] + 1) / 3);
        }
    }
    return levels;
}

std::vector<bool> buildMask(std::span<const uint8_t> levels)
{
    std::array<double, kGreyLevels> histogram{};
    for (uint8_t level : levels)
        ++histogram[level];
    const int threshold = findThreshold(histogram);

    std::vector<bool> dark(levels.size());
    std::transform(levels.begin(), levels.end(), dark.begin(), [threshold](int level) { return level < threshold; });
    return dark;
}

}  // namespace

int findThreshold(std::span<const double> histogram)
{
    const std::vector<double> smoothed = zoning::TessaryMovingAverageDouble(histogram, kSmoothingRadius);
    // The tails are measured on the raw counts, the errors on the smoothed ones. At 5% a side the
    // ends cannot pass each other, so at least one level is tried.
    const int lowest = endOfTail(histogram, 0, +1);
    const int highest = endOfTail(histogram, kGreyLevels - 1, -1);
    std::array<double, kGreyLevels> error{};
    for (int level = lowest; level <= highest; ++level)
        error[level] = splitError(smoothed, level);

    const auto bestFrom = [&](int first) {
        return static_cast<int>(std::min_element(&error[first], &error[highest + 1]) - error.data());
    };
    const int best = bestFrom(lowest);
    if (best >= kLowestThreshold)
        return best;

    // So dark a split may only part the shadows from the rest of the object: take the valley beyond the next ridge.
    int ridge = lowest;
    // Say the best split is at 40, the error climbs to a ridge at 70 and is least beyond it at
    // 120: the result is 120. If nothing beyond is lower than the ridge, 40 stands and is raised
    // to 56. Without a climb the second search finds the same best again.
    for (int level = best + 1; level <= highest && error[level] > error[level - 1]; ++level)
        ridge = level;
    const int beyond = bestFrom(ridge);
    return std::max(error[beyond] < error[ridge] ? beyond : best, kLowestThreshold);
}

DarkMask::DarkMask(const TimageFormat& format, std::span<const uint8_t> pixels)
    : m_size{format.m_width, format.m_height},
      m_dpi{saturateTo<int16_t>(format.m_xResolution), saturateTo<int16_t>(format.m_yResolution)},
      m_dark(buildMask(greyLevels(format, pixels)))
{
    clearBorderRuns();
}

// Positions are not checked. A range that ends before it starts counts 0, as for a grid segment
// with no pixel between its ends.
int DarkMask::countDark(Axis axis, int first, int last, int aside) const
{
    int count = 0;
    for (int along = first; along <= last; ++along)
        count += m_dark[indexOf(axis, along, aside)];
    return count;
}

void DarkMask::clearBorderRuns()
{
    if (meanDpi() < kLowestDpiWithBorders)
        return;
    // At most half of either dimension, so that searches from opposite edges never overlap. 75 dpi
    // gives 19 pixels; an image 30 pixels high lowers that to 15.
    const int shortestKept =
        std::min({(meanDpi() + kBordersPerInch / 2) / kBordersPerInch, size(kAxisX) / 2, size(kAxisY) / 2});
    // A shallow strip along the top is a long run in its rows and survives the first pass; the
    // pass over the columns sees how thin it is and clears it.
    for (Axis axis : kAxes) {
        for (int aside = 0; aside < size(across(axis)); ++aside) {
            clearShortRun(axis, 0, +1, aside, shortestKept);
            clearShortRun(axis, size(axis) - 1, -1, aside, shortestKept);
        }
    }
}

void DarkMask::clearShortRun(Axis axis, int edge, int step, int aside, int shortestKept)
{
    // Returns the proxy of a vector of bool, not a copy of the bit, so the assignment below
    // reaches the mask.
    const auto pixel = [&](int depth) { return m_dark[indexOf(axis, edge + depth * step, aside)]; };
    int length = 0;
    while (length < shortestKept && pixel(length))
        ++length;
    if (length == shortestKept)
        return;
    for (int depth = 0; depth < length; ++depth)
        pixel(depth) = false;
}

}  // namespace dravix::auto_select
