#include "zoning/structure/structure.h"

#include "zoning/segmentation/white_areas.h"
#include "zoning/structure/region_profile.h"
#include "zoning/structure/rule_groups.h"

namespace dravix::zoning {

namespace {

constexpr double kLeastFrameSquareInches = 2;

}  // namespace

TessaryStatus TessaryAnalyzeStructure(TessaryAnalysis& analysis)
{
    if (const TessaryStatus status = resolveRuleGroups(analysis); status != TESSARY_OK)
        return status;

    // What refinement appends stays unmeasured until the text is grouped.
    const size_t count = analysis.m_regions.size();
    for (size_t index = 0; index < count; ++index) {
        TessaryRegion& region = analysis.m_regions[index];
        if (region.m_solid)
            continue;
        TessaryProfileRegion(analysis, region);
        if (region.m_structure == Structure::kIrregular &&
            region.m_size_in_pixels >= analysis.pixelsInArea(kLeastFrameSquareInches))
            TessaryRefineRegion(analysis, index);
    }
    return TESSARY_OK;
}

}  // namespace dravix::zoning
