#include "zoning/toolkit/angle_histogram.h"

#include <cmath>

#include "zoning/round.h"

namespace dravix::zoning {

namespace {

constexpr double kAngleBinsPerRadian = 229.1831180523142;
constexpr double kAlignedPixels = 1e-6;
constexpr int32_t kWidestTieBins = 4;
constexpr double kSmallestSkewRadians = 0.010472975511966666;

}  // namespace

int32_t angleBinOf(double dx, double dy)
{
    if (std::abs(dx) < kAlignedPixels || std::abs(dy) < kAlignedPixels)
        return kLevelAngleBin;
    const double angle = std::abs(dx) >= std::abs(dy) ? std::atan(dy / dx) : -std::atan(dx / dy);
    return kLevelAngleBin + TessaryRound(angle * kAngleBinsPerRadian);
}

Histogram voteOnAngles(std::span<const Centroid> points)
{
    Histogram votes(kAngleBins);
    for (size_t i = 0; i < points.size(); ++i) {
        for (const Centroid& other : points.subspan(i + 1))
            ++votes[angleBinOf(other.x - points[i].x, other.y - points[i].y)];
    }
    return votes;
}

double skewOfHighestBin(const Histogram& votes)
{
    const auto highest = std::ranges::max_element(votes);
    const auto first = static_cast<int32_t>(highest - votes.begin());
    const auto last = static_cast<int32_t>(votes.rend() - std::find(votes.rbegin(), votes.rend(), *highest)) - 1;
    if (*highest < 1 || last - first > kWidestTieBins)
        return 0;
    const double skew = ((first + last) * 0.5 - kLevelAngleBin) * kRadiansPerAngleBin;
    return std::abs(skew) < kSmallestSkewRadians ? 0 : skew;
}

}  // namespace dravix::zoning
