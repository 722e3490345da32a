#include "zoning/toolkit/angle_histogram.h"

#include <array>
#include <limits>

#include "platform/numeric.h"

namespace dravix::zoning {

namespace {

constexpr double kAlignedPixels = 1e-6;
constexpr int32_t kWidestTieBins = 4;
constexpr double kSmallestSkewRadians = 0.010472975511966666;

// The tangent of the folded direction, from -1 to 1. It has no branch, not even for two equal points, so that it
// vectorises.
double foldedSlope(double dx, double dy)
{
    const double across = std::min(std::abs(dx), std::abs(dy));
    const double along = std::max(std::abs(dx), std::abs(dy));
    const double turn = across < kAlignedPixels ? 0 : across;
    return std::copysign(turn / (along + std::numeric_limits<double>::min()), dx * dy * (std::abs(dx) - std::abs(dy)));
}

// Finds a slope's bin without an arc tangent. The slopes are cut into cells so narrow that each holds at most one
// border between bins.
class SlopeBins {
public:
    SlopeBins()
    {
        const auto borderAbove = [](int32_t bin) {
            return std::tan((bin - kLevelAngleBin + 0.5) / kAngleBinsPerRadian);
        };
        int32_t bin = 0;
        for (size_t cell = 0; cell < m_cells.size(); ++cell) {
            while (borderAbove(bin) <= static_cast<double>(cell) / kCellsPerUnit - 1)
                ++bin;
            m_cells[cell] = {bin, borderAbove(bin)};
        }
    }

    int32_t binOf(double slope) const
    {
        const Cell& cell = m_cells[truncateTo((slope + 1) * kCellsPerUnit)];
        return cell.firstBin + (slope >= cell.border);
    }

private:
    static constexpr int32_t kCellsPerUnit = 256;

    struct Cell {
        int32_t firstBin;
        double border;  // the slope at which the next bin starts
    };

    std::array<Cell, 2 * kCellsPerUnit + 1> m_cells;
};

const SlopeBins& slopeBins()
{
    static const SlopeBins bins;
    return bins;
}

}  // namespace

int32_t angleBinOf(double dx, double dy) { return slopeBins().binOf(foldedSlope(dx, dy)); }

Histogram voteOnAngles(std::span<const Centroid> points, double leastDistance)
{
    const SlopeBins& bins = slopeBins();
    Histogram votes(kAngleBins);
    std::vector<double> slopes(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const Centroid point = points[i];
        for (size_t j = 0; j < i; ++j)
            slopes[j] = foldedSlope(point.x - points[j].x, point.y - points[j].y);
        for (size_t j = 0; j < i; ++j) {
            if (leastDistance == 0 ||
                std::abs(point.x - points[j].x) + std::abs(point.y - points[j].y) >= leastDistance)
                ++votes[bins.binOf(slopes[j])];
        }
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
