// Collects the votes of a mask's pixels on their skew, and judges how clear the result is.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// Fewer points than this say nothing about a skew.
inline constexpr size_t kFewestSkewSamples = 20;

struct SkewEstimate {
    double skew = 0;        // radians
    double confidence = 0;  // from 0 to 1
};

// Pixels that are closer than this, about 2/15 inch, know too little about their direction to vote.
int32_t leastVotingDistance(const TessaryAnalysis& analysis);

// The votes of `samples` of the pixels, evenly spaced from the first on. The spacing is rounded down, so the last
// pixels may have no say.
Histogram voteOnPixels(const TessaryAnalysis& analysis, std::span<const Point> pixels, size_t samples);

// The pixel grid alone makes many pairs level. This flattens a highest bin at 0 degrees when a broader peak elsewhere
// stands clearly above the rest.
void TessarySuppressZeroSpike(Histogram& votes);

// From 0 to 1: how surely that bin stands above all bins but its close neighbours.
double TessaryHistogramPeakConfidence(const Histogram& votes, int32_t peakBin);

// The first of equals.
inline int32_t highestBin(std::span<const int32_t> bins)
{
    return static_cast<int32_t>(std::ranges::max_element(bins) - bins.begin());
}

}  // namespace dravix::zoning
