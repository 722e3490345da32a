/*
 * Derives a grey threshold and a smearing length from statistics of the image. The threshold
 * follows the running totals of a grey histogram, and the length follows the number and the mean
 * lengths of a mask's runs. The two functions change nothing in their arguments and do not depend
 * on each other.
 */
#include "finder/segmentation/ink.h"

#include <numeric>

#include "finder/segmentation/mask_runs.h"
#include "zoning/toolkit/moments.h"

namespace dravix::zoning {

namespace {

constexpr double kLeastInkShare = 0.03;
constexpr double kMostInkShare = 0.15;

constexpr double kShortRunPerTwoDpi = 0.05;  // of the sum of both resolutions: a tenth of an inch
constexpr double kBaseSmearShare = 0.25;     // of the longest short run
constexpr double kThinInkShare = 0.5;
constexpr double kSmearPerWiderGap = 2;
constexpr double kSmearPerThinnerInk = 0.5;
constexpr double kSolidFragmentation = 1000;
constexpr double kScatteredFragmentation = 4000;

// Over the rows and the columns together.
struct RunCensus {
    Moments shortInk;
    Moments shortGaps;
    int64_t inkRuns = 0;
    int64_t inkLength = 0;  // every pixel counts twice

    // About the number of separate marks, were they all squares of one size.
    double fragmentation() const
    {
        // For n squares of side s there are 2ns runs with a total length of 2nss, which gives n:
        // 100 squares of side 10 make 2000 runs of length 20,000 in all, and 2000 * 2000 / 40,000
        // = 100.
        return inkRuns > 0 ? static_cast<double>(inkRuns) * inkRuns / (2.0 * inkLength) : 0;
    }
};

RunCensus censusOf(const Mask& mask, int32_t longestShortRun)
{
    RunCensus census;
    const auto count = [&](uint8_t code, int32_t, Interval run) {
        if (code == kForeground) {
            ++census.inkRuns;
            census.inkLength += run.length();
        }
        // Long runs stay out of the means, so that wide bare stretches do not pass for gaps within
        // an object.
        if (run.length() <= longestShortRun)
            (code == kForeground ? census.shortInk : census.shortGaps).add(run.length());
    };
    forEachRowRun(mask, count);
    forEachColumnRun(mask, count);
    return census;
}

double meanOrZero(const Moments& lengths) { return lengths.empty() ? 0 : lengths.mean(); }

}  // namespace

uint8_t TessaryAdjustThresholdToValley(const Histogram& greys, uint8_t threshold)
{
    const auto total = static_cast<double>(sumOf(greys, {0, kGreyLevels}));
    if (total == 0 || sumOf(greys, {0, threshold}) / total >= kLeastInkShare)
        return threshold;
    Histogram upTo(greys.size());
    std::partial_sum(greys.begin(), greys.end(), upTo.begin());
    const auto low = std::ranges::lower_bound(upTo, TessaryRound(kLeastInkShare * total));
    // The search starts past `low`, so that a single grey that jumps over both shares is still
    // compared with the next one.
    const auto high = std::lower_bound(low + 1, upTo.end(), TessaryRound(kMostInkShare * total));
    const auto first = greys.begin() + (low - upTo.begin());
    const auto emptiest = high == upTo.end() ? first : std::min_element(first, first + (high - low) + 1);
    return static_cast<uint8_t>(emptiest - greys.begin());
}

int32_t TessaryChooseSmearLengths(const TessaryAnalysis& analysis, const Mask& mask)
{
    const double bothResolutions = static_cast<double>(analysis.m_xresolution) + analysis.m_yresolution;
    const int32_t shortRun = std::max(1, TessaryRound(kShortRunPerTwoDpi * bothResolutions));
    const RunCensus census = censusOf(mask, shortRun);
    const double ink = meanOrZero(census.shortInk);
    const double gap = meanOrZero(census.shortGaps);

    // At 300 dpi shortRun is 30. Mean ink of 5 and mean gaps of 12 give 7.5 + 2 * 7 + 0.5 * 10 =
    // 26.5; a fragmentation below 1000 halves that to 13, and otherwise the cap of 15 applies.
    double length = kBaseSmearShare * shortRun;
    length += kSmearPerWiderGap * std::max(0.0, gap - ink);
    length += kSmearPerThinnerInk * std::max(0.0, kThinInkShare * shortRun - ink);
    if (census.fragmentation() < kSolidFragmentation)
        length /= 2;
    else if (census.fragmentation() > kScatteredFragmentation)
        length *= 2;
    return std::min(TessaryRound(length), shortRun / 2);
}

}  // namespace dravix::zoning
