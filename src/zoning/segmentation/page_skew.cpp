#include "zoning/segmentation/page_skew.h"

#include "zoning/toolkit/angle_histogram.h"
#include "zoning/toolkit/box_index.h"
#include "zoning/toolkit/contour.h"
#include "zoning/toolkit/skew_frame.h"

namespace dravix::zoning {

namespace {

constexpr double kLetterGapInches = 1.0 / 35;
constexpr size_t kFewestVoters = 20;
constexpr size_t kMostVoters = 500;
constexpr int32_t kVoteHalfWidthBins = 2;

void TessaryEraseSolidRegions(TessaryAnalysis& analysis)
{
    for (const TessaryRegion& region : analysis.m_regions) {
        if (region.m_solid)
            TessaryEraseRuns(analysis.m_work, region.m_runs);
    }
}

double TessaryComputeSkew(const TessaryAnalysis& analysis)
{
    Mask words = analysis.m_work;
    const int32_t letterGap = analysis.pixelsIn(kLetterGapInches);
    TessarySmear(words, letterGap, letterGap);
    std::vector<Centroid> centres;
    for (const TessaryRegion& word : takeObjects(words, kMostVoters))
        centres.push_back(TessaryRunsCentroid(word.m_runs));
    if (centres.size() < kFewestVoters)
        return 0;
    return skewOfHighestBin(TessaryMovingAverageInt(voteOnAngles(centres), kVoteHalfWidthBins));
}

void TessaryRectangularizeSolidRegions(TessaryAnalysis& analysis)
{
    std::vector<TessaryRegion>& regions = analysis.m_regions;
    BoxIndex index(analysis.page(), boxesOf(regions));
    for (size_t i = 0; i < regions.size(); ++i) {
        if (!regions[i].m_solid)
            continue;
        std::optional<TessaryRegion> rectangle = skewedRectangleAround(analysis, regions[i]);
        const auto inTheWay = [&](size_t other) { return other != i && sharedPixels(*rectangle, regions[other]) > 0; };
        if (!rectangle || std::ranges::any_of(index.candidates(rectangle->box()), inTheWay))
            continue;
        regions[i].takeShape(std::move(*rectangle));
        index.cover(i, regions[i].box());
    }
}

}  // namespace

void TessaryEstimateSkew(TessaryAnalysis& analysis)
{
    analysis.m_work = analysis.m_binary;
    TessaryEraseSolidRegions(analysis);
    analysis.m_Skew = TessaryComputeSkew(analysis);
    TessaryRectangularizeSolidRegions(analysis);
}

std::optional<TessaryRegion> skewedRectangleAround(const TessaryAnalysis& analysis, const TessaryRegion& region)
{
    if (region.m_vertices.empty())
        return std::nullopt;
    Polygon rectangle = SkewFrame(analysis.m_Skew).boundingRectangle(region.m_vertices);
    return TessaryRegion::fromPolygon(clampedTo(std::move(rectangle), analysis.page()), analysis.page());
}

}  // namespace dravix::zoning
