// The few directions in which the edges on the bed line up best. Each photo may lie at a skew of its own.
#pragma once

#include "finder/skew/votes.h"

namespace dravix::zoning {

// At most this many bins of the vote on either side of a candidate's peak go with it, so the next candidate lies
// farther off.
inline constexpr int32_t kClearedFlankBins = 2;

struct SkewCandidates {
    std::vector<double> skews;  // radians, the best first; never empty
    double confidence = 0;      // of the best
};

// Up to twelve that stand out. Without enough edge pixels, or any vote, the only candidate is 0.
SkewCandidates TessaryEdgeSkewCandidates(const TessaryAnalysis& analysis, const Mask& edges);

// Given the votes of the candidates in falling order: how many of them come before the first sharp drop.
size_t TessaryTrimSkewCandidates(std::span<const int32_t> counts);

}  // namespace dravix::zoning
