// Clusters the brightness of one chroma cluster into shades: the peaks of its histogram that stand between two valleys
// start clusters, highest first, and the clusters then grow down its slopes.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "zoning/analysis.h"

namespace dravix::zoning {

class IntensityClusters {
public:
    struct Shade {
        double centre;
        int32_t spread;  // the distance between the valleys of its peak
        int32_t peak;
    };

    explicit IntensityClusters(Histogram counts);

    // TESSARY_ERR_BAD_WINDOW for more than a hundred peaks.
    TessaryStatus cluster();

    const std::vector<Shade>& shades() const { return m_shades; }

    // Null for an intensity that belongs to no shade, or is none.
    const Shade* shadeOf(int32_t intensity) const;

private:
    // The ways along the histogram.
    static constexpr int32_t kDarker = -1;
    static constexpr int32_t kLighter = 1;

    const Shade* nearestShade(int32_t bin, int32_t way) const;
    std::optional<int32_t> valley(int32_t bin, int32_t way) const;
    std::optional<int32_t> spreadOfPeak(int32_t bin) const;
    bool canStartShade(int32_t bin) const { return m_counts[bin] > 0 && !shadeOf(bin); }
    int32_t TessaryHighestIntensityLevel() const;
    void TessaryLabelIntensityLevel(double level);
    std::optional<int32_t> neighbourToJoin(int32_t bin) const;
    void TessaryGrowIntensityClusters(double level);

    Histogram m_counts;
    Histogram m_smoothed;
    std::array<int32_t, kGreyLevels> m_labels{};  // a shade's position plus 1; 0 for a free bin
    std::vector<Shade> m_shades;
};

}  // namespace dravix::zoning
