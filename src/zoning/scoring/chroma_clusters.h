// Clusters the colours of a region by hue and saturation, whatever their brightness: the peaks of the chroma histogram
// start clusters, highest first, and the clusters then grow down its slopes.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "zoning/analysis.h"

namespace dravix::zoning {

inline constexpr int32_t kNeutralChroma = 128;

// A pixel as its brightness and two chroma axes: the first channel against the others, and the second.
struct OpponentColour {
    uint8_t intensity;
    uint8_t a;
    uint8_t b;
};

struct Chroma {
    double a = 0;
    double b = 0;

    double squaredDistance(int32_t otherA, int32_t otherB) const
    {
        return (otherA - a) * (otherA - a) + (otherB - b) * (otherB - b);
    }
};

class ChromaClusters {
public:
    // No chroma is counted more often than `cap`, so that one flat colour cannot drown the rest.
    ChromaClusters(std::span<const OpponentColour> colours, int32_t cap);

    // TESSARY_ERR_TOO_MANY_CLUSTERS for more than 13 clusters, TESSARY_ERR_BAD_WINDOW for a hundred equal peaks.
    TessaryStatus cluster();

    // Clusters are numbered from 1.
    int32_t count() const { return static_cast<int32_t>(m_clusters.size()) - 1; }
    const Chroma& centre(int32_t cluster) const { return m_clusters[cluster].centre; }

    // For one of the colours given; 0 when it belongs to no cluster.
    int32_t clusterOf(OpponentColour colour) const { return std::max(0, m_labels[cellOf(colour.a, colour.b)]); }

    // The mean squared distance of the counted colours from their clusters' centres.
    double meanSquaredError() const;

private:
    struct Cluster {
        Chroma centre;  // while its peak is being labelled, the sum over its peak's cells
        int32_t peakCells = 0;
    };

    size_t cellOf(int32_t a, int32_t b) const
    {
        return static_cast<size_t>(a - m_cells.ymin + 1) * m_stride + (b - m_cells.xmin + 1);
    }

    // Calls visit(cell, a, b), row by row.
    template <typename Visit>
    void forEachCell(Visit visit) const;

    void smooth();
    int32_t TessaryHighestChromaLevel() const;
    TessaryStatus TessaryLabelChromaLevel(double level, int32_t floor);
    bool labelPeaks(double level, int32_t first);
    int32_t labelFromEarlierNeighbours(size_t cell, int32_t first);
    bool TessaryJoinChromaCell(size_t cell, double threshold, int32_t first);
    void TessaryMergeChromaClusters(int32_t from, int32_t into);
    TessaryStatus renumberFrom(int32_t first);
    void TessaryGrowChromaClusters(double level);
    void TessaryFinishChromaClusters(double level);

    // The part of the chroma plane in which the smoothed histogram can be above 0, with a as y and b as x. The grids
    // hold a border of empty cells around it.
    Box m_cells;
    size_t m_stride = 0;
    std::vector<int32_t> m_counts;
    std::vector<int32_t> m_smoothed;
    std::vector<int32_t> m_labels;
    std::vector<Cluster> m_clusters{1};
};

}  // namespace dravix::zoning
