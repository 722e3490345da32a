#include "zoning/segmentation/segment.h"

#include "zoning/segmentation/border_runs.h"
#include "zoning/segmentation/threshold.h"
#include "zoning/segmentation/white_areas.h"
#include "zoning/toolkit/contour.h"

namespace dravix::zoning {

namespace {

constexpr double kSmearInches = 0.05;
constexpr double kDustSquareInches = 0.0009;

constexpr double kSolidDensity = 0.7;
constexpr double kLargeSolidDensity = 0.6;
constexpr double kLargeSquareInches = 1.0;
constexpr double kDensityCreditPerSquareInch = 0.1;
constexpr double kNegligibleSquareInches = 1e-6;

// The smaller a region, the denser it must be: words are dense too.
bool isSolid(const TessaryAnalysis& analysis, const TessaryRegion& region)
{
    if (region.m_size_in_pixels < 1)
        return false;
    const double ink = TessaryCountForegroundInRuns(analysis.m_binary, region.m_runs);
    const double density = ink / region.m_size_in_pixels;
    const double area = analysis.squareInchesOf(region.m_size_in_pixels);
    if (area > kLargeSquareInches && density >= kLargeSolidDensity &&
        density + kDensityCreditPerSquareInch * analysis.squareInchesOf(ink) >= kSolidDensity)
        return true;
    return density >= kSolidDensity && area >= kNegligibleSquareInches && 1 - (1 - density) / area >= kSolidDensity;
}

}  // namespace

void TessarySegment(TessaryAnalysis& analysis)
{
    TessaryBinarize(analysis);
    TessarySetSmearLengths(analysis);
    TessaryEraseBorderRuns(analysis, analysis.m_work);
    TessarySmear(analysis.m_work, analysis.m_smear_x, analysis.m_smear_y);
    analysis.m_regions = takeObjects(analysis.m_work);
    removeDust(analysis, analysis.m_regions);
    findSolidRegions(analysis);
}

void TessarySetSmearLengths(TessaryAnalysis& analysis)
{
    analysis.m_smear_x = std::max(0, truncateTo(kSmearInches * analysis.m_xresolution));
    analysis.m_smear_y = std::max(0, truncateTo(kSmearInches * analysis.m_yresolution));
}

void removeDust(const TessaryAnalysis& analysis, std::vector<TessaryRegion>& regions)
{
    removeSmallerThan(regions, analysis.pixelsInArea(kDustSquareInches));
}

void findSolidRegions(TessaryAnalysis& analysis)
{
    // What refinement appends is never solid.
    const size_t traced = analysis.m_regions.size();
    for (size_t index = 0; index < traced; ++index) {
        TessaryRegion& region = analysis.m_regions[index];
        region.m_solid = isSolid(analysis, region);
        if (region.m_solid)
            TessaryRefineRegion(analysis, index);
    }
}

}  // namespace dravix::zoning
