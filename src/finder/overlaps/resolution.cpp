/*
 * Narrows m_full_regions in place by one of two routes. With a mask, regions over too much bed go
 * before overlaps are settled; without one, the list is shortened first and the comparing passes
 * then share one Candidates.
 */
#include "finder/overlaps/resolution.h"

#include "finder/overlaps/clusters.h"
#include "finder/overlaps/duplicates.h"
#include "finder/overlaps/groups.h"
#include "finder/overlaps/shortlist.h"
#include "finder/regions/photo_regions.h"
#include "zoning/result/region_colour.h"

namespace dravix::zoning {

namespace {

constexpr double kMostBedSquareInches = 1.0;

}  // namespace

void TessaryPruneRegions(TessaryAnalysis& analysis, const Mask& objects)
{
    std::erase_if(analysis.m_full_regions, [&](const TessaryRegion& region) {
        const int32_t bedPixels = region.m_size_in_pixels - TessaryCountForegroundInRuns(objects, region.m_runs);
        return bedPixels > analysis.pixelsInArea(kMostBedSquareInches);
    });
    // Must follow the filter: the larger of two overlapping regions wins, so a big rectangle full
    // of bed could otherwise remove the good one inside it.
    removeOverlapLosers(analysis.m_full_regions);
    TessaryTestColour(analysis);
}

void TessaryResolveOverlaps(TessaryAnalysis& analysis)
{
    shortlistCandidates(analysis);

    Candidates candidates(analysis);
    removeBorderStrips(candidates);
    removeNearDuplicates(candidates);
    removeNested(candidates);
    TessaryMergeAlignedGroups(candidates);
    TessaryPromoteContainers(candidates);
    resolveClusters(candidates);

    // Stable, so regions of equal confidence keep their order.
    std::ranges::stable_sort(analysis.m_full_regions, std::greater(), &TessaryFullRegion::m_confidence);
    TessaryTestColour(analysis);
}

}  // namespace dravix::zoning
