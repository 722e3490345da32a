/*
 * Samples pixels for the vote on angles and judges the histogram that comes out. A bin's lead over
 * its rivals is measured in standard deviations of the bins and turned into a probability with a
 * table of the normal curve. That one measure decides both whether a spike at level is flattened
 * and how much confidence a peak earns.
 */
#include "finder/skew/votes.h"

#include <ranges>

#include "zoning/toolkit/angle_histogram.h"
#include "zoning/toolkit/moments.h"

namespace dravix::zoning {

namespace {

constexpr int32_t kVotingDistancesPerTwoInches = 15;
constexpr int32_t kPeakHalfWidthBins = 2;
constexpr int32_t kBroadPeakHalfWidthBins = 1;
constexpr int32_t kLeastRivalDistanceBins = 2;
// Takes a lead of about 2.24 deviations.
constexpr double kSureRivalConfidence = 0.975;
constexpr double kNegligibleDeviation = 1e-6;

// The area under the standard normal curve from its middle to every tenth of a deviation.
constexpr std::array kNormalAreas{0.0000, 0.0398, 0.0793, 0.1179, 0.1554, 0.1915, 0.2257, 0.2580,
                                  0.2881, 0.3159, 0.3413, 0.3643, 0.3849, 0.4032, 0.4192, 0.4332,
                                  0.4452, 0.4554, 0.4641, 0.4713, 0.4772, 0.4821, 0.4861, 0.4893,
                                  0.4918, 0.4938, 0.4953, 0.4965, 0.4974, 0.4981, 0.4987, 0.4990};
constexpr double kTenthsPerDeviation = 10;
constexpr double kTailDecayPerTenth = 0.75;

double normalArea(double tenths)
{
    // The table ends at 31 tenths. Beyond it, the little that is missing to 0.5 shrinks by a
    // quarter with each further tenth.
    constexpr double kLastTenth = kNormalAreas.size() - 1;
    if (tenths <= 0)
        return 0;
    if (tenths > kLastTenth)
        return 0.5 - (0.5 - kNormalAreas.back()) * std::pow(kTailDecayPerTenth, TessaryRound(tenths - kLastTenth));
    // Rounding up and taking one off, instead of rounding down, keeps the upper neighbour inside
    // the table: exactly 31 reads entries 30 and 31. A value of 12.5 lies halfway between entries
    // 12 and 13.
    const int32_t below = truncateTo(std::ceil(tenths)) - 1;
    return kNormalAreas[below] + (kNormalAreas[below + 1] - kNormalAreas[below]) * (tenths - below);
}

// The chance that a normal value lies closer to its mean than `lead`.
double confidenceOfLead(int32_t lead, double deviation)
{
    // A lead of 20 at a deviation of 10 is 20 tenths, an area of 0.4772 and so a confidence of
    // 0.9544. Bins that are all alike have no deviation to divide by and give 0, as does a lead
    // that is not above 0.
    return deviation < kNegligibleDeviation ? 0 : 2 * normalArea(kTenthsPerDeviation * lead / deviation);
}

// The middle of the first three bins that have the largest sum.
int32_t broadPeakOf(const Histogram& votes)
{
    const auto sumAround = [&](int32_t bin) {
        return sumOf(votes, {bin - kBroadPeakHalfWidthBins, bin + kBroadPeakHalfWidthBins + 1});
    };
    // The outermost bins cannot be a middle, as their sum would reach past the array.
    return std::ranges::max(std::views::iota(kBroadPeakHalfWidthBins, kAngleBins - kBroadPeakHalfWidthBins), {},
                            sumAround);
}

}  // namespace

int32_t leastVotingDistance(const TessaryAnalysis& analysis)
{
    // At 300 by 300 dots per inch this is 601 / 15, or 40 pixels. The sum is made in 64 bits so
    // that large resolutions cannot overflow it.
    return saturateTo((int64_t{analysis.m_xresolution} + analysis.m_yresolution + 1) / kVotingDistancesPerTwoInches);
}

Histogram voteOnPixels(const TessaryAnalysis& analysis, std::span<const Point> pixels, size_t samples)
{
    // Needs at least one sample and no more samples than pixels; otherwise this divides by 0, or
    // the step is 0 and the first pixel votes again and again. With 2600 pixels and 1000 samples
    // the step is 2, and the last pixel read is number 1998.
    const size_t step = pixels.size() / samples;
    std::vector<Centroid> centres(samples);
    for (size_t i = 0; i < samples; ++i)
        centres[i] = {pixels[i * step].x + 0.5, pixels[i * step].y + 0.5};
    return voteOnAngles(centres, leastVotingDistance(analysis));
}

void TessarySuppressZeroSpike(Histogram& votes)
{
    const int32_t rival = broadPeakOf(votes);
    // A rival less than two bins from level has the level bin among its own three, so its sum says
    // nothing against the spike.
    if (highestBin(votes) != kLevelAngleBin || std::abs(rival - kLevelAngleBin) < kLeastRivalDistanceBins)
        return;
    Moments rest;
    int32_t highestOfRest = 0;
    for (int32_t bin = 0; bin < kAngleBins; ++bin) {
        // The spike and the rival's three bins stay out, so that the rival is held against the
        // background alone.
        if (bin == kLevelAngleBin || std::abs(bin - rival) <= kBroadPeakHalfWidthBins)
            continue;
        rest.add(votes[bin]);
        highestOfRest = std::max(highestOfRest, votes[bin]);
    }
    // The rival's middle bin has to lead by itself, not its sum of three. The spike then sinks to
    // the background's mean, where it no longer stands out.
    if (confidenceOfLead(votes[rival] - highestOfRest, rest.deviation()) >= kSureRivalConfidence)
        votes[kLevelAngleBin] = TessaryRound(rest.mean());
}

double TessaryHistogramPeakConfidence(const Histogram& votes, int32_t peakBin)
{
    Moments all;
    int32_t runnerUp = 0;
    for (int32_t bin = 0; bin < kAngleBins; ++bin) {
        all.add(votes[bin]);
        // Bins within two of the peak are taken as part of it and cannot be the runner-up, though
        // they do count in the deviation.
        if (std::abs(bin - peakBin) > kPeakHalfWidthBins)
            runnerUp = std::max(runnerUp, votes[bin]);
    }
    return confidenceOfLead(votes[peakBin] - runnerUp, all.deviation());
}

}  // namespace dravix::zoning
