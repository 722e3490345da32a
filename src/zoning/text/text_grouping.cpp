#include "zoning/text/text_grouping.h"

#include "zoning/structure/region_profile.h"
#include "zoning/text/clustering.h"
#include "zoning/text/text_blocks.h"

namespace dravix::zoning {

namespace {

constexpr double kWordGapPerLineSize = 0.7;

// The line's middle row (or column), carried on by a word gap at both ends.
Box continuationOf(const TextGroup& line, bool horizontal)
{
    const Box box = oriented(line.box, horizontal);
    const int32_t gap = TessaryRound(kWordGapPerLineSize * line.lineSize(horizontal));
    const int32_t middle = (box.ymin + 1 + box.ymax) / 2;
    return oriented({box.xmin - gap, box.xmax + gap, middle, middle}, horizontal);
}

void extendLine(TextGroups& lines, size_t number, bool horizontal)
{
    for (bool grew = true; grew;) {
        grew = false;
        for (const size_t other : lines.touching(continuationOf(lines[number], horizontal))) {
            if (other != number && lines[number].hasLinesLike(lines[other], horizontal)) {
                lines.absorb(number, other);
                grew = true;
            }
        }
    }
}

}  // namespace

TessaryStatus TessaryGroupTextRegions(TessaryAnalysis& analysis)
{
    const std::vector<Box> boxes = groupingBoxes(analysis);
    const TextGroups paragraphs = TessaryClusterTextBoxes(analysis, boxes);
    if (const TessaryStatus status = TessaryBuildTextBlocks(analysis, paragraphs, boxes); status != TESSARY_OK)
        return status;
    TessaryDetectTextOrientation(analysis);
    for (TessaryRegion& region : analysis.m_regions) {
        if (region.isTextLike())
            TessaryTextRegionProfile(analysis, region);
    }
    return TessaryMergeTextLines(analysis);
}

void TessaryDetectTextOrientation(TessaryAnalysis& analysis)
{
    struct Evidence {
        int64_t pixels = 0;
        int64_t lines = 0;
    } horizontal, vertical;
    for (const TessaryRegion& region : analysis.m_regions) {
        if (!region.isTextLike() || (region.m_n_rows > 0) == (region.m_n_columns > 0))
            continue;
        Evidence& evidence = region.m_n_rows > 0 ? horizontal : vertical;
        evidence.pixels += region.m_size_in_pixels;
        evidence.lines += region.m_n_rows + region.m_n_columns;
    }
    const bool isVertical = horizontal.pixels < vertical.pixels && horizontal.lines < vertical.lines;
    analysis.m_text_orientation = isVertical ? TextOrientation::kVertical : TextOrientation::kHorizontal;
}

TessaryStatus TessaryMergeTextLines(TessaryAnalysis& analysis)
{
    const bool horizontal = analysis.m_text_orientation == TextOrientation::kHorizontal;
    const auto isSingleLine = [=](const TessaryRegion& region) {
        return region.isTextLike() && (horizontal ? region.m_n_rows : region.m_n_columns) == 1;
    };
    const std::vector<Box> boxes = groupingBoxes(analysis);
    TextGroups lines(analysis, boxes, positionsWhere(analysis.m_regions, isSingleLine));
    for (const size_t number : lines.living()) {
        if (lines.isAlive(number))
            extendLine(lines, number, horizontal);
    }
    return TessaryBuildTextBlocks(analysis, lines, boxes);
}

}  // namespace dravix::zoning
