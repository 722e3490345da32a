/*
 * Finds the hues of a region in a histogram over two chroma axes. The constructor counts and
 * smooths the colours; cluster() then lowers a level from the highest peak, labels the free peaks
 * it meets, merges or dissolves those that run into each other or into older clusters, and grows
 * the rest. The steps share m_labels, which marks each cell as free, dissolved or in a cluster,
 * and m_clusters, whose entry 0 is a dummy so that labels index it directly. Results are meant to
 * be read after cluster() has succeeded.
 */
#include "zoning/scoring/chroma_clusters.h"

namespace dravix::zoning {

namespace {

constexpr int32_t kFree = 0;
// A cell of a peak that turned out to be the shoulder of an older cluster. It may join a cluster but never start one.
constexpr int32_t kDissolved = -1;

constexpr int32_t kMostLabels = 99;
constexpr int32_t kMostClusters = 13;
// The floor is the first peak divided by this, but at least kLowestFloor: a peak of 1280 gives 10,
// one of 200 gives 2.
constexpr int32_t kPeakPerFloor = 128;
constexpr int32_t kLowestFloor = 2;
constexpr double kLevelDropPerRound = 0.25;
constexpr int32_t kLastChroma = kGreyLevels - 1;
constexpr double kFarthestSquared = 2.0 * kLastChroma * kLastChroma;

Box occupiedCells(std::span<const OpponentColour> colours)
{
    if (colours.empty())
        return {};
    // An inverted box, so that the first colour sets all four sides. Without colours it would stay
    // inverted, hence the early return.
    Box cells{kGreyLevels, 0, kGreyLevels, 0};
    for (const OpponentColour colour : colours)
        cells = unionOf(cells, {colour.b, colour.b + 1, colour.a, colour.a + 1});
    return cells;
}

}  // namespace

ChromaClusters::ChromaClusters(std::span<const OpponentColour> colours, int32_t cap)
    : m_cells(occupiedCells(colours).grown(1, 1)),
      m_stride(m_cells.width() + 2),
      m_counts(m_stride * (m_cells.height() + 2)),
      m_smoothed(m_counts.size()),
      m_labels(m_counts.size(), kFree)
{
    for (const OpponentColour colour : colours) {
        int32_t& count = m_counts[cellOf(colour.a, colour.b)];
        // Stops at the cap. A cap of 0 leaves the histogram empty, and cluster() then finds no
        // clusters.
        count += count < cap;
    }
    smooth();
}

template <typename Visit>
void ChromaClusters::forEachCell(Visit visit) const
{
    // labelPeaks() relies on this order: the row above and the cell to the left have been visited
    // before a cell.
    for (int32_t a = m_cells.ymin; a < m_cells.ymax; ++a) {
        size_t cell = cellOf(a, m_cells.xmin);
        for (int32_t b = m_cells.xmin; b < m_cells.xmax; ++b)
            visit(cell++, a, b);
    }
}

// The rim of the chroma plane keeps its counts as they are.
void ChromaClusters::smooth()
{
    forEachCell([&](size_t cell, int32_t a, int32_t b) {
        if (!Box{1, kLastChroma, 1, kLastChroma}.holdsPixel(b, a)) {
            m_smoothed[cell] = m_counts[cell];
            return;
        }
        int64_t sum = 0;
        for (const size_t middle : {cell - m_stride, cell, cell + m_stride})
            sum += m_counts[middle - 1] + m_counts[middle] + m_counts[middle + 1];
        // Rounds to the nearest: a lone count of 5 becomes 1 in each of the nine cells, while a
        // lone 4 vanishes.
        m_smoothed[cell] = static_cast<int32_t>((sum + 4) / 9);
    });
}

TessaryStatus ChromaClusters::cluster()
{
    double level = TessaryHighestChromaLevel();
    const int32_t floor = std::max(kLowestFloor, truncateTo(level) / kPeakPerFloor);
    while (level > floor) {
        const int32_t known = count();
        // Repeats when no new cluster survives, either because the peaks were shoulders of older
        // ones or because a lowered level matches no cell exactly. Dissolved cells are no longer
        // free, so the highest level sinks and the loop ends.
        while (level > floor && count() == known) {
            if (const TessaryStatus status = TessaryLabelChromaLevel(level, floor); status != TESSARY_OK)
                return status;
            if (count() == known)
                level = TessaryHighestChromaLevel();
        }
        level *= kLevelDropPerRound;
        TessaryGrowChromaClusters(std::max<double>(level, floor));
        // A free peak above the lowered level is taken at its own height: 1000 drops to 250, but a
        // remaining peak of 400 raises the level to 400.
        level = std::max<double>(level, TessaryHighestChromaLevel());
    }
    TessaryFinishChromaClusters(level);
    return TESSARY_OK;
}

double ChromaClusters::meanSquaredError() const
{
    double error = 0;
    double counted = 0;
    forEachCell([&](size_t cell, int32_t a, int32_t b) {
        if (m_labels[cell] > kFree) {
            error += m_counts[cell] * centre(m_labels[cell]).squaredDistance(a, b);
            counted += m_counts[cell];
        }
    });
    return counted > 0 ? error / counted : 0;
}

int32_t ChromaClusters::TessaryHighestChromaLevel() const
{
    int32_t highest = 0;
    for (size_t cell = 0; cell < m_counts.size(); ++cell)
        highest = std::max(highest, m_counts[cell] > 0 && m_labels[cell] == kFree ? m_smoothed[cell] : 0);
    return highest;
}

// Starts a cluster on every free peak of exactly that height, and spreads it over the upper part of its hill.
TessaryStatus ChromaClusters::TessaryLabelChromaLevel(double level, int32_t floor)
{
    const int32_t first = count() + 1;
    if (!labelPeaks(level, first))
        return TESSARY_ERR_BAD_WINDOW;
    // Half the height, or a quarter where half would fall below the floor. With a floor of 2,
    // level 100 spreads down to 50 and level 3 down to 0.75.
    const double threshold = 0.5 * level < floor ? 0.25 * level : 0.5 * level;
    for (bool changed = count() >= first; changed;) {
        changed = false;
        for (size_t cell = 0; cell < m_labels.size(); ++cell) {
            if (m_labels[cell] >= first)
                changed |= TessaryJoinChromaCell(cell, threshold, first);
        }
    }
    return renumberFrom(first);
}

// False when the labels run out.
bool ChromaClusters::labelPeaks(double level, int32_t first)
{
    forEachCell([&](size_t cell, int32_t a, int32_t b) {
        if (m_smoothed[cell] != level || m_counts[cell] == 0 || m_labels[cell] != kFree || count() > kMostLabels)
            return;
        int32_t label = labelFromEarlierNeighbours(cell, first);
        if (label == kFree) {
            m_clusters.emplace_back();
            label = count();
        }
        m_labels[cell] = label;
        // Sums for now; renumberFrom() divides them by peakCells.
        m_clusters[label].centre.a += a;
        m_clusters[label].centre.b += b;
        ++m_clusters[label].peakCells;
    });
    return count() <= kMostLabels;
}

// The new label of a neighbour that was visited before the cell. Where the cell links two of them, they are merged.
int32_t ChromaClusters::labelFromEarlierNeighbours(size_t cell, int32_t first)
{
    const auto newLabelAt = [&](size_t neighbour) {
        return m_labels[neighbour] >= first ? m_labels[neighbour] : kFree;
    };
    const auto link = [&](int32_t label, int32_t other) {
        if (other != kFree && other != label)
            TessaryMergeChromaClusters(other, label);
        return label;
    };
    const size_t above = cell - m_stride;
    // The cell above touches the other three, so any of them with a new label shares its label
    // already and nothing needs merging. Below, link() is used just for pairs that do not touch
    // each other.
    if (newLabelAt(above) != kFree)
        return newLabelAt(above);
    if (newLabelAt(above - 1) != kFree)
        return link(newLabelAt(above - 1), newLabelAt(above + 1));
    if (newLabelAt(above + 1) != kFree)
        return link(newLabelAt(above + 1), newLabelAt(cell - 1));
    return newLabelAt(cell - 1);
}

// Joins the neighbours above the threshold to the cell's new cluster. True when anything changed.
bool ChromaClusters::TessaryJoinChromaCell(size_t cell, double threshold, int32_t first)
{
    const int32_t label = m_labels[cell];
    bool changed = false;
    for (const size_t neighbour : {cell - m_stride, cell + m_stride, cell - 1, cell + 1}) {
        const int32_t other = m_labels[neighbour];
        if (other == label || m_smoothed[neighbour] <= threshold)
            continue;
        changed = true;
        if (other <= kFree) {
            m_labels[neighbour] = label;
        } else if (other >= first) {
            TessaryMergeChromaClusters(other, label);
        } else {
            // The hill runs into an older cluster, so the whole new cluster is given up. The loop
            // must stop here, because the cell no longer carries this label.
            std::ranges::replace(m_labels, label, kDissolved);
            m_clusters[label] = {};
            break;
        }
    }
    return changed;
}

void ChromaClusters::TessaryMergeChromaClusters(int32_t from, int32_t into)
{
    // Valid only before renumberFrom(), while both centres are still sums. Clearing the old entry
    // leaves its peakCells at 0, which marks the label as unused.
    std::ranges::replace(m_labels, from, into);
    m_clusters[into].centre.a += m_clusters[from].centre.a;
    m_clusters[into].centre.b += m_clusters[from].centre.b;
    m_clusters[into].peakCells += m_clusters[from].peakCells;
    m_clusters[from] = {};
}

// Closes the gaps that merged and dissolved clusters left, and turns the survivors' sums into centres.
TessaryStatus ChromaClusters::renumberFrom(int32_t first)
{
    int32_t next = first;
    for (int32_t label = first; label <= count(); ++label) {
        const auto [sum, cells] = m_clusters[label];
        if (cells == 0)
            continue;
        if (next > kMostClusters)
            return TESSARY_ERR_TOO_MANY_CLUSTERS;
        if (next != label)
            std::ranges::replace(m_labels, label, next);
        // Later growth does not move this centre: it stays the mean of the peak's cells. If first
        // is 3 and label 4 was merged away, label 5 becomes 4 here.
        m_clusters[next++] = {{sum.a / cells, sum.b / cells}, cells};
    }
    m_clusters.resize(next);
    return TESSARY_OK;
}

// All clusters advance together, a cell a pass, over the cells of at least that height. A cell that several reach at
// once goes to the one with the nearest centre.
void ChromaClusters::TessaryGrowChromaClusters(double level)
{
    std::vector<std::pair<size_t, int32_t>> claims;
    do {
        claims.clear();
        forEachCell([&](size_t cell, int32_t a, int32_t b) {
            if (m_labels[cell] > kFree || m_smoothed[cell] < level)
                return;
            int32_t nearest = kFree;
            double nearestSquared = kFarthestSquared;
            for (const size_t neighbour : {cell - m_stride, cell - 1, cell + m_stride, cell + 1}) {
                const int32_t label = m_labels[neighbour];
                if (label > kFree && centre(label).squaredDistance(a, b) < nearestSquared) {
                    nearest = label;
                    nearestSquared = centre(label).squaredDistance(a, b);
                }
            }
            if (nearest != kFree)
                claims.emplace_back(cell, nearest);
        });
        // Applied after the whole pass, so that a cell cannot hand on a label it has just received
        // and the scan order gives no cluster a head start.
        for (const auto& [cell, label] : claims)
            m_labels[cell] = label;
    } while (!claims.empty());
}

void ChromaClusters::TessaryFinishChromaClusters(double level)
{
    // Goes down to 1, where any cell with a smoothed height can join. Level 4 runs at 4, 2 and 1;
    // level 3 runs at 3 and 1.5, leaves 0.75 and needs the extra pass below.
    for (; level >= 1; level /= 2)
        TessaryGrowChromaClusters(level);
    if (level > 0.5)
        TessaryGrowChromaClusters(1);
}

}  // namespace dravix::zoning
