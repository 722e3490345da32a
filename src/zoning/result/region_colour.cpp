/*
 * Decides which final regions of a colour page have colour, going from cheap tests to costly ones.
 * The means of the three channels are compared first, then the histograms of the differences
 * between channels: their means, the differences far from those means, and the shape of what lies
 * there. A region that passes for grey still gets colour from a coloured region inside it. Grey
 * pages are left untouched.
 */
#include "zoning/result/region_colour.h"

#include <numeric>

#include "zoning/toolkit/box_index.h"

namespace dravix::zoning {

namespace {

// Bins are shifted so that negative differences fit. With 256 grey levels, a difference of 0 is
// bin 255, -255 is bin 0 and 255 is bin 510.
constexpr int32_t kZeroDifferenceBin = kGreyLevels - 1;
constexpr int32_t kDifferenceBins = 2 * kZeroDifferenceBin + 1;

constexpr int32_t kGreyChannelSpreadLevels = 30;
constexpr int32_t kGreyDifferenceSpreadLevels = 41;
constexpr int32_t kBandHalfWidthLevels = 40;
constexpr double kColourShareOutsideBand = 0.4;

// The further from the band, the less area it takes to be colour.
struct Outliers {
    // Levels added to the band on both sides before the outliers are counted.
    int32_t marginLevels;
    // The outliers' least area. It is compared with a count over all three histograms, so one
    // pixel can count more than once.
    double squareInches;
};
constexpr std::array<Outliers, 3> kColourOutliers{{{0, 0.5}, {10, 0.25}, {20, 0.125}}};

constexpr double kLeastTailShare = 0.05;
constexpr double kSeparatePeakShare = 0.4;
constexpr int32_t kWideTailLevels = 40;
constexpr double kColourShareWithWideTail = 2 * kLeastTailShare;
constexpr double kColourShareOfTails = 3 * kLeastTailShare;

using HistogramTriple = std::array<Histogram, 3>;

// Each channel less the next one.
HistogramTriple TessaryChannelDifferenceHistograms(const ChannelPlanes& planes, const RunTable& runs)
{
    HistogramTriple differences;
    for (size_t channel = 0; channel < planes.size(); ++channel) {
        Histogram& bins = differences[channel] = Histogram(kDifferenceBins);
        for (const Run& run : runs) {
            const std::span<const uint8_t> own = planes[channel].pixels(run);
            const std::span<const uint8_t> next = planes[(channel + 1) % planes.size()].pixels(run);
            // A neutral pixel adds to the zero bin in all three histograms. The last channel is
            // paired with the first, so a pixel's three differences sum to 0.
            for (size_t i = 0; i < own.size(); ++i)
                ++bins[kZeroDifferenceBin + own[i] - next[i]];
        }
    }
    return differences;
}

// How far apart the means of the three channels lie, in levels.
int32_t channelSpread(const ChannelPlanes& planes, const TessaryRegion& region)
{
    // The starting value makes std::accumulate add in 64 bits. Dividing needs a region of at least
    // one pixel, which hasOwnColour checks first.
    const auto meanOf = [&](const Plane& plane) {
        int64_t sum = 0;
        for (const Run& run : region.m_runs) {
            const std::span<const uint8_t> samples = plane.pixels(run);
            sum = std::accumulate(samples.begin(), samples.end(), sum);
        }
        return roundHalfUp(static_cast<double>(sum) / region.m_size_in_pixels);
    };
    const auto [least, greatest] = std::minmax({meanOf(planes[0]), meanOf(planes[1]), meanOf(planes[2])});
    return greatest - least;
}

std::ranges::minmax_result<int32_t> extremeMeans(const HistogramTriple& histograms, int32_t pixels)
{
    std::array<int32_t, 3> means;
    std::ranges::transform(histograms, means.begin(),
                           [=](const Histogram& bins) { return TessaryHistogramStats(bins, pixels); });
    return std::ranges::minmax(means);
}

// Clamping keeps the interval within the histogram, whose last bin is kDifferenceBins - 1.
Interval widened(Interval band, int32_t levels)
{
    return {std::max(0, band.begin - levels), std::min(kDifferenceBins, band.end + levels)};
}

bool hasManyOutliers(const TessaryAnalysis& analysis, const HistogramTriple& differences, Interval band, int32_t pixels)
{
    // Each pixel appears once in each of the three histograms.
    const double total = 3.0 * pixels;
    const auto countOutside = [&](Interval bins) {
        double outside = total;
        for (const Histogram& histogram : differences)
            outside -= static_cast<double>(sumOf(histogram, bins));
        return outside;
    };
    const double outside = countOutside(band);
    // When the band holds no difference at all, the share says nothing and the decision is left to
    // the areas below.
    if (outside < total && outside / total >= kColourShareOutsideBand)
        return true;
    return std::ranges::any_of(kColourOutliers, [&](const Outliers& colour) {
        return analysis.squareInchesOf(countOutside(widened(band, colour.marginLevels))) >= colour.squareInches;
    });
}

enum class Tail { kPlain, kSeparatePeak, kWide };

// Positions in the peak count from the start of the tail, not of the histogram. The lower tail
// meets the band at its end and the upper one at its start, so a peak touching that side may be
// just the band's slope. An upper tail from bin 291 with a peak at 10 to 30 puts the peak at bins
// 301 to 321, clear of the band.
Tail judgeTail(const Histogram& histogram, Interval bins, bool solid)
{
    const std::vector<double> counts(histogram.begin() + bins.begin, histogram.begin() + bins.end);
    const Peak peak = TessaryFindDensestWindow(counts, 0);
    const bool belowBand = bins.begin == 0;
    const bool apartFromBand = belowBand ? peak.bins.end < bins.end : peak.bins.begin > 0;
    if (peak.share >= kSeparatePeakShare && apartFromBand)
        return Tail::kSeparatePeak;
    return solid && peak.bins.length() >= kWideTailLevels ? Tail::kWide : Tail::kPlain;
}

// Whether the differences outside the band are a population of their own rather than the band's noise.
bool hasColouredTails(const TessaryRegion& region, const HistogramTriple& differences, Interval band)
{
    Tail finding = Tail::kPlain;
    double shareOfTails = 0;
    for (const Histogram& histogram : differences) {
        for (const Interval tail : {Interval{band.end, kDifferenceBins}, Interval{0, band.begin}}) {
            const double share = static_cast<double>(sumOf(histogram, tail)) / region.m_size_in_pixels;
            shareOfTails += share;
            // The first finding other than kPlain stands; the tails after it only add to the
            // share.
            if (finding == Tail::kPlain && share >= kLeastTailShare)
                finding = judgeTail(histogram, tail, region.m_solid);
        }
    }
    // Tails of 0.06 and 0.05 add up to 0.11: enough for colour when one was found wide, too little
    // when both are plain.
    return finding == Tail::kSeparatePeak ||
           shareOfTails >= (finding == Tail::kWide ? kColourShareWithWideTail : kColourShareOfTails);
}

bool hasOwnColour(const TessaryAnalysis& analysis, const TessaryFullRegion& region)
{
    const int32_t pixels = region.m_size_in_pixels;
    if (pixels < 1)
        return false;
    // Channel means of 200, 190 and 165 lie 35 levels apart, which is colour without any
    // histogram.
    if (channelSpread(analysis.m_planes, region) > kGreyChannelSpreadLevels)
        return true;
    const HistogramTriple differences = TessaryChannelDifferenceHistograms(analysis.m_planes, region.m_runs);
    const auto means = extremeMeans(differences, pixels);
    // Means of 150, 130 and 125 pass the test above with a spread of 25, but their differences 20,
    // 5 and -25 lie 45 apart and are caught here.
    if (means.max - means.min > kGreyDifferenceSpreadLevels)
        return true;
    // The differences that lie close to all three means.
    const Interval band = widened({means.max, means.min + 1}, kBandHalfWidthLevels);
    return hasManyOutliers(analysis, differences, band, pixels) || hasColouredTails(region, differences, band);
}

bool enclosesColour(const TessaryFullRegion& region, const TessaryFullRegion& other)
{
    // The flag and the boxes rule out most pairs before the polygons are compared.
    return other.m_has_colour && region.box().contains(other.box()) &&
           TessaryPolygonInsidePolygon(other.m_vertices, region.m_vertices);
}

}  // namespace

void TessaryTestColour(TessaryAnalysis& analysis)
{
    if (!analysis.m_is_colour)
        return;
    std::vector<TessaryFullRegion>& regions = analysis.m_full_regions;
    const BoxIndex index(analysis.page(), boxesOf(regions));
    for (TessaryFullRegion& region : regions) {
        // A region gets this far only while its own flag is unset, so it cannot lend colour to
        // itself. Lenders must already carry the flag when they are looked at.
        const auto lendsColour = [&](size_t other) { return enclosesColour(region, regions[other]); };
        region.m_has_colour = region.m_has_colour || hasOwnColour(analysis, region) ||
                              std::ranges::any_of(index.candidates(region.box()), lendsColour);
    }
}

}  // namespace dravix::zoning
