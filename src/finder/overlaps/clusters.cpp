#include "finder/overlaps/clusters.h"

#include <numeric>

#include "finder/regions/print_sizes.h"

namespace dravix::zoning {

namespace {

constexpr double kLeastRunnerUpShare = 0.5;  // of the best member's confidence

bool rowsTouch(const TessaryRegion& a, int32_t rowOfA, const TessaryRegion& b, int32_t rowOfB)
{
    for (const Run& run : runsInRows(a.m_runs, rowOfA, rowOfA + 1)) {
        for (const Run& other : runsInRows(b.m_runs, rowOfB, rowOfB + 1)) {
            if (other.begin <= run.end && run.begin <= other.end)
                return true;
        }
    }
    return false;
}

// Side by side in a row, or across the top or the bottom of the shorter one.
bool TessaryRunTablesTouch(const TessaryRegion& first, const TessaryRegion& second)
{
    const bool secondIsShorter = second.box().height() < first.box().height();
    const TessaryRegion& shorter = secondIsShorter ? second : first;
    const TessaryRegion& taller = secondIsShorter ? first : second;
    const int32_t top = shorter.m_ymin;
    const int32_t bottom = shorter.m_ymax;
    return rowsTouch(shorter, top, taller, top - 1) || rowsTouch(shorter, bottom - 1, taller, bottom) ||
           std::ranges::any_of(std::views::iota(top, bottom),
                               [&](int32_t y) { return rowsTouch(shorter, y, taller, y); });
}

// The sets of two or more candidates that are joined by pairs that meet, in the order of their first members.
template <typename Meet>
std::vector<Members> clustersOf(size_t count, Meet meet)
{
    std::vector<size_t> firsts(count);
    std::iota(firsts.begin(), firsts.end(), 0);
    for (size_t i = 0; i < count; ++i) {
        for (size_t j = i + 1; j < count; ++j) {
            const auto [earlier, later] = std::minmax({firsts[i], firsts[j]});
            if (earlier != later && meet(i, j))
                std::ranges::replace(firsts, later, earlier);
        }
    }
    std::vector<Members> clusters(count);
    for (size_t i = 0; i < count; ++i)
        clusters[firsts[i]].push_back(i);
    std::erase_if(clusters, [](const Members& cluster) { return cluster.size() < 2; });
    return clusters;
}

// The rectangle around the cluster along its first member's skew, if that lies on the page and is about a print's size.
std::optional<Polygon> TessaryGroupOutline(const Candidates& candidates, const Members& cluster)
{
    const TessaryAnalysis& analysis = candidates.analysis();
    const SkewFrame frame(candidates[cluster.front()].m_skew);
    const Extents extents = candidates.extentsOf(cluster, frame);
    Polygon outline = frame.rectangleOf(extents);
    if (!analysis.page().contains(TessaryPolygonBBox(outline)) ||
        !TessaryIsNearPrintSize(inchesOf(analysis, extents.u.length(), extents.v.length())))
        return std::nullopt;
    return outline;
}

bool hasClearLeader(std::vector<double> confidences)
{
    std::ranges::partial_sort(confidences, confidences.begin() + 2, std::greater());
    return confidences[0] >= kNegligibleConfidence && confidences[1] / confidences[0] < kLeastRunnerUpShare;
}

// Returns the members that must go.
Members resolve(Candidates& candidates, const Members& cluster)
{
    std::vector<double> confidences;
    for (const size_t member : cluster)
        confidences.push_back(candidates.confidence(member));
    std::optional<Polygon> print = TessaryGroupOutline(candidates, cluster);
    if (!print || hasClearLeader(confidences))
        return {cluster[std::ranges::min_element(confidences) - confidences.begin()]};
    candidates.reshape(cluster.front(), std::move(*print),
                       std::accumulate(confidences.begin(), confidences.end(), 0.0));
    return {cluster.begin() + 1, cluster.end()};
}

// Every round but the last removes a candidate.
template <typename Meet>
void resolveUntilApart(Candidates& candidates, Meet meet)
{
    Members losers;
    do {
        losers.clear();
        for (const Members& cluster : clustersOf(candidates.size(), meet))
            std::ranges::copy(resolve(candidates, cluster), std::back_inserter(losers));
        std::ranges::sort(losers, std::greater());
        for (const size_t loser : losers)
            candidates.remove(loser);
    } while (!losers.empty());
}

}  // namespace

void resolveClusters(Candidates& candidates)
{
    resolveUntilApart(candidates, [&](size_t i, size_t j) { return candidates.shared(i, j) > 0; });
    resolveUntilApart(candidates, [&](size_t i, size_t j) {
        return TessaryBoxesTouch(candidates[i].box(), candidates[j].box()) &&
               TessaryRunTablesTouch(candidates[i], candidates[j]);
    });
}

}  // namespace dravix::zoning
