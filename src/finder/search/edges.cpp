/*
 * Measures how much each pixel differs from its diagonal neighbours, picks from the histogram of
 * those gradients the level where edges begin, and turns the gradients into a mask at that level.
 * The threshold is found in stages: the first valley after the grain's peak, then a search among
 * the sparse upper bins if that valley leaves too few edges, and up to two further looks at bins 8
 * to 23 if the answer is still the lowest threshold. A mask uses either the given threshold or one
 * raised to suit the bed. Nothing is kept between calls.
 */
#include "finder/search/edges.h"

#include <ranges>

#include "zoning/segmentation/threshold.h"

namespace dravix::zoning {

namespace {

constexpr int32_t kGradientTenths = 7;

constexpr int32_t kLowestThreshold = 8;
constexpr int32_t kHighestThreshold = 32;
// Shares of all pixels: a threshold that leaves less than 0.5 per cent as edges is too high, and
// more than 2 per cent is plenty.
constexpr double kLeastEdgeShare = 0.005;
constexpr double kAmpleEdgeShare = 0.02;

// The gradients that get a second look when the first guess is the lowest threshold.
constexpr Interval kFaintGradients{kLowestThreshold, 24};
constexpr int32_t kLatestSteepestStep = 1;
constexpr int32_t kMostStepsOfSteepestTwo = 2;
constexpr int32_t kRaggedMaxima = 3;
// A cliff loses more than this share of a bin's count by the next bin. A fall at least two thirds
// as steep as the steepest still counts as part of the descent.
constexpr double kCliffFall = 0.5;
constexpr double kNearlyAsSteep = 2.0 / 3;
constexpr int32_t kLowestCliff = 12;

constexpr int32_t kDarkestBedThreshold = 64;

// Adds how each pixel of the row differs from its two diagonal neighbours in the other row.
void addDiagonalDifferences(std::span<uint16_t> sums, std::span<const uint8_t> row, std::span<const uint8_t> other)
{
    // The first pixel has no neighbour to its left and the last none to its right, so each end
    // gathers half as many samples as the pixels between.
    for (size_t x = 1; x < sums.size(); ++x)
        sums[x] += std::abs(row[x] - other[x - 1]);
    for (size_t x = 1; x < sums.size(); ++x)
        sums[x - 1] += std::abs(row[x - 1] - other[x]);
}

// Rounds the mean to the nearest whole number, then takes seven tenths of it, rounded down: a sum
// of 100 over 4 samples gives 25, then 17. The result is at most 178 and fits a byte. The number
// of samples must not be 0.
uint8_t gradientOf(uint32_t sum, uint32_t samples)
{
    return static_cast<uint8_t>((sum + samples / 2) / samples * kGradientTenths / 10);
}

auto binsOf(Interval range) { return std::views::iota(range.begin, range.end); }

// The first bin of the range that passes the test, or the range's end.
template <typename Test>
int32_t firstBinWhere(Interval range, Test passes)
{
    while (range.begin < range.end && !passes(range.begin))
        ++range.begin;
    return range.begin;
}

double totalOf(const Histogram& bins) { return static_cast<double>(sumOf(bins, {0, kGreyLevels})); }

bool leavesEnoughEdges(const Histogram& bins, int32_t threshold)
{
    return sumOf(bins, {threshold, kGreyLevels}) / totalOf(bins) >= kLeastEdgeShare;
}

// The highest bin below `end` from which on the histogram holds more than `count`, or 0.
int32_t binWithMoreAbove(const Histogram& bins, int32_t end, int32_t count)
{
    int64_t above = sumOf(bins, {end, kGreyLevels});
    // With 5, 3 and 2 pixels in bins 10 to 12 and a count of 4, bin 12 has 2 above and bin 11 has
    // 5, so the answer is 11.
    for (int32_t bin = end - 1; bin > 0; --bin) {
        above += bins[bin];
        if (above > count)
            return bin;
    }
    return 0;
}

// The share of a bin's count that is gone in the next bin.
double fallAfter(const Histogram& bins, int32_t bin)
{
    return bins[bin] > 0 ? static_cast<double>(bins[bin] - bins[bin + 1]) / bins[bin] : 0;
}

// Gives 32 when there is no peak below 32, and 8 when a peak has no valley below 32. A valley
// below 8 is raised to 8, while one at 14 stays. Ties count, so a flat stretch can be a peak or a
// valley.
int32_t valleyAfterGrain(const Histogram& bins)
{
    const auto isPeak = [&](int32_t bin) { return bins[bin] >= bins[bin - 1] && bins[bin] >= bins[bin + 1]; };
    const auto isValley = [&](int32_t bin) { return bins[bin] <= bins[bin - 1] && bins[bin] <= bins[bin + 1]; };
    const int32_t peak = bins[0] > bins[1] ? 0 : firstBinWhere({1, kHighestThreshold}, isPeak);
    if (peak == kHighestThreshold)
        return kHighestThreshold;
    const int32_t valley = firstBinWhere({peak + 1, kHighestThreshold}, isValley);
    return valley == kHighestThreshold ? kLowestThreshold : std::max(valley, kLowestThreshold);
}

// The foot of the steepest fall among the thresholds that leave between too few edges and plenty.
int32_t thresholdForScarceEdges(const Histogram& bins)
{
    const int32_t scarce = binWithMoreAbove(bins, kGreyLevels, TessaryRound(kLeastEdgeShare * totalOf(bins)));
    const int32_t ample =
        std::max(binWithMoreAbove(bins, scarce, TessaryRound(kAmpleEdgeShare * totalOf(bins))), kLowestThreshold);
    const int32_t end = std::min(scarce, kHighestThreshold);
    if (ample >= end)
        return ample;
    // Divides by the count after the fall, unlike fallAfter: 100 pixels followed by 20 give 4 here
    // and 0.8 there. A fall to an empty bin counts as 0, which avoids dividing by zero.
    const auto steepness = [&](int32_t bin) {
        return bins[bin + 1] > 0 ? static_cast<double>(bins[bin] - bins[bin + 1]) / bins[bin + 1] : 0;
    };
    int32_t threshold = steepness(ample) > 0 ? ample + 1 : ample;
    double steepest = 0;
    for (int32_t bin = ample + 1; bin < end; ++bin) {
        if (steepness(bin) > steepest) {
            steepest = steepness(bin);
            threshold = bin + 1;
        }
    }
    return threshold;
}

// A valley at 8 is returned even when it leaves too few edges, because edgeThresholdOf takes that
// value as its cue to look again.
int32_t TessaryGradientThreshold(const Histogram& bins)
{
    const int32_t valley = valleyAfterGrain(bins);
    return valley == kLowestThreshold || leavesEnoughEdges(bins, valley) ? valley : thresholdForScarceEdges(bins);
}

// When the two steepest falls come right after the lowest threshold, the grain reaches beyond it. Every place where the
// fall slackens then adds its distance from that threshold.
int32_t reachOfGrain(const Histogram& bins)
{
    std::array<double, kFaintGradients.length()> falls;
    for (int32_t step = 0; step < kFaintGradients.length(); ++step)
        falls[step] = fallAfter(bins, kFaintGradients.begin + step);
    const auto fallAt = [&](int32_t step) { return falls[step]; };
    const auto steps = binsOf({0, kFaintGradients.length()});
    const int32_t steepest = std::ranges::max(steps, {}, fallAt);
    const int32_t second =
        std::ranges::max(steps | std::views::filter([=](int32_t step) { return step != steepest; }), {}, fallAt);
    // Steps count from gradient 8, so only steps 0 and 1 in either order, or 0 followed by 2, get
    // past this test.
    if (steepest > kLatestSteepestStep || steepest + second > kMostStepsOfSteepestTwo)
        return 0;
    int32_t reach = 0;
    // The fall slackens where it is smaller than both of the next two. Slack places at steps 3 and
    // 7 add up to 10, which moves the threshold from 8 to 18.
    for (int32_t step = 0; step + 2 < kFaintGradients.length(); ++step) {
        if (falls[step] < falls[step + 1] && falls[step] < falls[step + 2])
            reach += step;
    }
    return reach;
}

// A flat top is not counted, since both comparisons are strict. The range must leave a bin on
// either side of it.
auto TessaryCountLocalMaxima(const Histogram& bins, Interval range)
{
    return std::ranges::count_if(binsOf(range),
                                 [&](int32_t bin) { return bins[bin] > bins[bin - 1] && bins[bin] > bins[bin + 1]; });
}

// The last cliff of the range, lowered until it leaves enough edges; the lowest threshold when there is no cliff.
int32_t TessaryGradientValley(const Histogram& bins, Interval range)
{
    const int32_t steepest = std::ranges::max(binsOf(range), {}, [&](int32_t bin) { return fallAfter(bins, bin); });
    if (fallAfter(bins, steepest) <= kCliffFall || steepest < kLowestCliff)
        return kLowestThreshold;
    // Walks down from the top and stops at the steepest bin at the latest. If that is bin 13 with
    // a fall of 0.6, the limit is 0.4, so a fall of 0.45 at bin 19 ends the walk there unless a
    // higher bin already did.
    int32_t threshold = range.end - 1;
    while (fallAfter(bins, threshold) < fallAfter(bins, steepest) * kNearlyAsSteep)
        --threshold;
    if (leavesEnoughEdges(bins, threshold + 1))
        return threshold;
    const int32_t enough = TessaryRound(kLeastEdgeShare * totalOf(bins));
    while (threshold > 0 && sumOf(bins, {threshold + 1, kGreyLevels}) < enough)
        --threshold;
    return threshold;
}

}  // namespace

Plane TessaryGradientMap(const TessaryAnalysis& analysis)
{
    Plane map(analysis.page());
    // A single row would give no samples to divide by, and a single column has no diagonal
    // neighbours.
    if (analysis.m_width < 2 || analysis.m_height < 2)
        return map;
    const auto planes =
        analysis.m_is_colour ? std::span<const Plane>(analysis.m_planes) : std::span(&analysis.m_gray, 1);
    std::vector<uint16_t> sums(analysis.m_width);
    for (int32_t y = 0; y < analysis.m_height; ++y) {
        std::ranges::fill(sums, 0);
        uint32_t samplesPerSide = 0;
        for (const int32_t neighbour : {y - 1, y + 1}) {
            if (neighbour < 0 || neighbour == analysis.m_height)
                continue;
            for (const Plane& plane : planes) {
                addDiagonalDifferences(sums, plane.row(y), plane.row(neighbour));
                ++samplesPerSide;
            }
        }
        const std::span<uint8_t> row = map.row(y);
        // Both ends are written here with the inner pixels' divisor and must be overwritten
        // afterwards. In a grey image an inner pixel has 4 samples, one on a side 2 and one in a
        // corner 1.
        std::ranges::transform(sums, row.begin(), [=](uint32_t sum) { return gradientOf(sum, 2 * samplesPerSide); });
        row.front() = gradientOf(sums.front(), samplesPerSide);
        row.back() = gradientOf(sums.back(), samplesPerSide);
    }
    return map;
}

// Each later stage runs only while the answer is still 8. Maxima are counted in the raw histogram,
// since smoothing could remove the raggedness that is looked for, but the cliff is sought in the
// smoothed one.
int32_t edgeThresholdOf(const Histogram& gradients)
{
    int32_t threshold = TessaryGradientThreshold(gradients);
    if (threshold == kLowestThreshold)
        threshold += reachOfGrain(gradients);
    if (threshold == kLowestThreshold && TessaryCountLocalMaxima(gradients, kFaintGradients) >= kRaggedMaxima)
        threshold = TessaryGradientValley(TessaryMovingAverageInt(gradients, 1), kFaintGradients);
    return threshold;
}

Mask TessaryBinarizeGradientMap(const Plane& gradients, int32_t threshold)
{
    return maskWhere(gradients, [=](int32_t gradient) { return gradient >= threshold; });
}

Mask TessaryBinarizeAgainstBackground(const TessaryAnalysis& analysis, const Plane& gradients, int32_t threshold)
{
    const double darkness =
        kDefaultThreshold - std::clamp<int32_t>(analysis.m_threshold, kDarkestBedThreshold, kDefaultThreshold);
    // Rises evenly from 8 at the default grey threshold to 32 at a grey threshold of 64 or less,
    // so halfway between gives 20. Taking the larger value below means that the bed can ask for
    // more contrast than the given threshold, but not for less.
    const int32_t forBed = kLowestThreshold + TessaryRound(darkness * (kHighestThreshold - kLowestThreshold) /
                                                           (kDefaultThreshold - kDarkestBedThreshold));
    return TessaryBinarizeGradientMap(gradients, std::max(forBed, threshold));
}

}  // namespace dravix::zoning
