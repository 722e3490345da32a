/*
 * Wraps the final regions of the analysis and remembers how many pixels each pair shares.
 * Positions shift when a region is removed but ids do not, so callers use positions while the
 * cache is keyed by ids.
 */
#include "finder/overlaps/candidates.h"

#include "finder/regions/photo_regions.h"
#include "zoning/toolkit/angle_histogram.h"

namespace dravix::zoning {

namespace {

constexpr double kSameSkewRadians = kRadiansPerAngleBin / 2;
constexpr int32_t kUnknown = -1;

size_t pairsAmong(size_t count) { return saturateTo<size_t>(uint64_t{count} * (count - 1) / 2); }

}  // namespace

Candidates::Candidates(TessaryAnalysis& analysis)
    : m_analysis(analysis), m_shares(pairsAmong(analysis.m_full_regions.size()), kUnknown)
{
    for (size_t id = 0; id < analysis.m_full_regions.size(); ++id)
        m_entries.push_back({id, kUnknown});
    int32_t groups = 0;
    for (size_t first = 0; first < size(); ++first) {
        if (skewGroup(first) != kUnknown)
            continue;
        // Whoever is near the new leader joins it, even from an earlier group: with skews of 0,
        // 0.6 and 0.4 bins the third is first put into group 0 and then moved to group 1.
        for (size_t i = first; i < size(); ++i) {
            if (std::abs((*this)[i].m_skew - (*this)[first].m_skew) <= kSameSkewRadians)
                m_entries[i].skewGroup = groups;
        }
        ++groups;
    }
}

int32_t& Candidates::cachedShare(size_t i, size_t j)
{
    const auto [lower, higher] = std::minmax(m_entries[i].id, m_entries[j].id);
    // Ids 1 and 3 use slot 3 + 1 = 4. The two must differ, or the slot would be another pair's or
    // past the end.
    return m_shares[pairsAmong(higher) + lower];
}

int32_t Candidates::shared(size_t i, size_t j)
{
    int32_t& share = cachedShare(i, j);
    if (share == kUnknown)
        share = sharedPixels((*this)[i], (*this)[j]);
    return share;
}

Extents Candidates::extentsOf(const Members& members, const SkewFrame& frame) const
{
    Polygon vertices;
    for (const TessaryRegion& member : regionsOf(members))
        vertices.insert(vertices.end(), member.m_vertices.begin(), member.m_vertices.end());
    return frame.extentsOf(vertices);
}

void Candidates::reshape(size_t i, Polygon polygon, double confidence)
{
    // Compared first, since the polygon is moved away and the old vertices are replaced below.
    const bool sameShape = polygon == (*this)[i].m_vertices;
    TessarySetFullRegionPolygon(m_analysis, m_analysis.m_full_regions[i], std::move(polygon), confidence);
    if (sameShape)
        return;
    for (const size_t other : positions()) {
        if (other != i)
            cachedShare(i, other) = kUnknown;
    }
}

void Candidates::remove(size_t i)
{
    m_analysis.m_full_regions.erase(m_analysis.m_full_regions.begin() + i);
    // Both lists lose the same position to stay in step; the ids and the shares remain as they
    // are.
    m_entries.erase(m_entries.begin() + i);
}

}  // namespace dravix::zoning
