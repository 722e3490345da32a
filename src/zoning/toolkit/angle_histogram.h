// Skew by voting. Pairs of points vote for the direction between them, folded into -45..45 degrees so that rows and
// columns agree; the bins are a quarter of a degree wide.
#pragma once

#include <cmath>
#include <span>

#include "zoning/toolkit/histogram.h"

namespace dravix::zoning {

inline constexpr int32_t kAngleBins = 361;
inline constexpr int32_t kLevelAngleBin = 180;
inline constexpr double kRadiansPerAngleBin = 0.004363323129986111;
inline constexpr double kAngleBinsPerRadian = 229.1831180523142;

// Skews that differ by less than this, 0.6 degree, are as good as equal.
inline constexpr double kSkewToleranceRadians = 0.010471975511966667;

inline bool isLevel(double skew) { return std::abs(skew) < kSkewToleranceRadians; }

// The bin for which two points that far apart vote.
int32_t angleBinOf(double dx, double dy);

// One vote from every pair of the points that are at least that far apart, along x and y together.
Histogram voteOnAngles(std::span<const Centroid> points, double leastDistance = 0);

// The angle of the highest bin in radians, or the middle of several equally high ones that lie within a degree. It is 0
// without a clear winner, and for angles too small to be worth straightening (up to 0.6 degree).
double skewOfHighestBin(const Histogram& votes);

}  // namespace dravix::zoning
