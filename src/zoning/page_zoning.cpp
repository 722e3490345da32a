/*
 * Runs the zoning steps in a fixed order on one shared context: each step reads what earlier ones
 * left there, and the final regions are built from the finished scores.
 */
#include "zoning/page_zoning.h"

#include "zoning/result/full_regions.h"
#include "zoning/result/zoning_xml.h"
#include "zoning/scoring/photo_score.h"
#include "zoning/scoring/scores.h"
#include "zoning/scoring/tables.h"
#include "zoning/segmentation/page_skew.h"
#include "zoning/segmentation/segment.h"
#include "zoning/segmentation/threshold.h"
#include "zoning/structure/structure.h"
#include "zoning/text/text_grouping.h"

namespace dravix::zoning {

TessaryStatus TessaryPerformAnalysis(TessaryAnalysis& analysis)
{
    return runEntryPoint(analysis, [&] {
        // A context without a page has resolution 0 and stops here too.
        if (analysis.m_resolution < 1)
            return TESSARY_ERR_BAD_IMAGE;

        TessaryComputeThreshold(analysis);
        TessarySegment(analysis);
        TessaryEstimateSkew(analysis);
        // Whatever status these two report, the caller gets TESSARY_ERR_MEMORY, and m_full_regions
        // is not rebuilt.
        if (TessaryAnalyzeStructure(analysis) != TESSARY_OK || TessaryGroupTextRegions(analysis) != TESSARY_OK)
            return TESSARY_ERR_MEMORY;

        TessaryScoreText(analysis);
        TessaryScorePhotoDrawing(analysis);
        TessaryScoreDrawing(analysis);
        TessaryScoreSmallRegions(analysis);
        TessaryDetectTables(analysis);

        TessaryBuildFullRegions(analysis);
        TessaryWriteZoningXml(analysis);
        return TESSARY_OK;
    });
}

}  // namespace dravix::zoning
