/*
 * Edge pixels vote on an angle histogram, and its peaks are taken out one after another as
 * candidate skews. Each round reads the highest bin and then clears it with its flanks. Clearing
 * only lowers bins, so the counts come out in falling order, which the trimming at the end relies
 * on.
 */
#include "finder/skew/skew_candidates.h"

#include "zoning/toolkit/angle_histogram.h"

namespace dravix::zoning {

namespace {

constexpr size_t kMostCandidates = 12;
constexpr double kLeastShareOfVotes = 0.4;
constexpr double kSharpDropFactor = 3;

// The vote is quadratic, so more edges get only a few more samples.
struct SampleTier {
    size_t fromPixels;
    size_t samples;
};
// Ordered from the largest down, since the first tier that fits is taken: 30000 pixels give 1500
// samples, while 999 fit no tier and all vote.
constexpr SampleTier kSampleTiers[] = {{100000, 2000}, {25000, 1500}, {1000, 1000}};

size_t sampleCountFor(size_t pixels)
{
    for (const SampleTier tier : kSampleTiers) {
        if (pixels >= tier.fromPixels)
            return tier.samples;
    }
    return pixels;
}

// How many bins on that side go with the peak: those that fall from it, or all of the flank when none does.
int32_t flankOf(const Histogram& votes, int32_t peak, int32_t way)
{
    // A peak at either end of the histogram has less room or none on that side, which keeps the
    // bins read and cleared inside the array.
    const int32_t room = std::min(kClearedFlankBins, way < 0 ? peak : kAngleBins - 1 - peak);
    int32_t falling = 0;
    while (falling < room && votes[peak + way * (falling + 1)] < votes[peak + way * falling])
        ++falling;
    // Going outward from a peak of 9, votes of 7 and 8 give a flank of one bin; votes of 9 and 9
    // do not fall at all, so both go.
    return falling > 0 ? falling : room;
}

void clearPeak(Histogram& votes, int32_t peak)
{
    const Interval bins{peak - flankOf(votes, peak, -1), peak + flankOf(votes, peak, 1) + 1};
    std::fill(votes.begin() + bins.begin, votes.begin() + bins.end, 0);
}

}  // namespace

SkewCandidates TessaryEdgeSkewCandidates(const TessaryAnalysis& analysis, const Mask& edges)
{
    const std::vector<Point> pixels = foregroundPixels(edges);
    if (pixels.size() < kFewestSkewSamples)
        return {{0.0}};
    Histogram votes = voteOnPixels(analysis, pixels, sampleCountFor(pixels.size()));

    // The confidence has to be taken before the loop clears the bins that it is measured on.
    SkewCandidates candidates{{}, TessaryHistogramPeakConfidence(votes, highestBin(votes))};
    std::array<int32_t, kMostCandidates> counts;
    for (int32_t& count : counts) {
        const int32_t peak = highestBin(votes);
        count = votes[peak];
        // A round without votes adds a 0 to keep the skews in step with the counts. The trimming
        // cuts it off again, unless it is the very first and so the only candidate.
        candidates.skews.push_back(count > 0 ? (peak - kLevelAngleBin) * kRadiansPerAngleBin : 0);
        clearPeak(votes, peak);
    }
    candidates.skews.resize(TessaryTrimSkewCandidates(counts));
    return candidates;
}

size_t TessaryTrimSkewCandidates(std::span<const int32_t> counts)
{
    for (size_t next = 1; next < counts.size(); ++next) {
        const double previous = counts[next - 1];
        const double count = counts[next];
        // The test for 0 comes first and guards the division.
        if (previous == 0 || count / previous < kLeastShareOfVotes)
            return next;
        // With counts of 100, 60, 30 and 28, the fall from 60 to 30 is more than three times the 2
        // still to come, and 30 is under 0.4 of the first, so two candidates stay. The last count
        // would have nothing to come, so its own value is used.
        const double dropToCome = next + 1 < counts.size() ? count - counts.back() : count;
        if (previous - count > kSharpDropFactor * dropToCome && count / counts.front() < kLeastShareOfVotes)
            return next;
    }
    return counts.size();
}

}  // namespace dravix::zoning
