#include "zoning/segmentation/white_areas.h"

#include <iterator>

#include "zoning/segmentation/segment.h"
#include "zoning/toolkit/contour.h"

namespace dravix::zoning {

namespace {

constexpr double kWhiteAreaSquareInches = 1.0;
constexpr double kLeastContentSquareInches = 1.0;
constexpr double kLeastContentShare = 0.1;

// Nothing when the area holds too little to be worth regions of its own.
std::vector<TessaryRegion> traceContent(const TessaryAnalysis& analysis, const TessaryRegion& whiteArea)
{
    Mask ink = cutOut(analysis.m_binary, whiteArea.m_runs, whiteArea.box(), kForeground, kBackground);
    TessarySmear(ink, analysis.m_smear_x, analysis.m_smear_y);
    std::vector<TessaryRegion> content = takeObjects(ink);
    removeDust(analysis, content);

    double size = 0;
    for (const TessaryRegion& region : content)
        size += region.m_size_in_pixels;
    if (size / whiteArea.m_size_in_pixels < kLeastContentShare ||
        analysis.squareInchesOf(size) < kLeastContentSquareInches)
        return {};
    return content;
}

}  // namespace

std::vector<TessaryRegion> TessarySplitRegion(const TessaryAnalysis& analysis, const TessaryRegion& region)
{
    const auto isLarge = [&](int64_t pixels) {
        return analysis.squareInchesOf(static_cast<double>(pixels)) > kWhiteAreaSquareInches;
    };
    const Box box = region.box();
    if (analysis.m_binary.empty() || !analysis.page().contains(box) || !isLarge(box.area()))
        return {};

    Mask paper = cutOut(analysis.m_binary, region.m_runs, box, kBackground, kForeground);
    TessarySmearInterior(paper, analysis.m_smear_x, analysis.m_smear_y);
    std::vector<TessaryRegion> areas = takeObjects(paper);
    std::erase_if(areas, [&](const TessaryRegion& area) {
        return !isLarge(area.m_size_in_pixels) || !TessaryPolygonInsidePolygon(area.m_vertices, region.m_vertices);
    });
    return areas;
}

void TessaryRefineRegion(TessaryAnalysis& analysis, size_t index)
{
    for (const TessaryRegion& whiteArea : TessarySplitRegion(analysis, analysis.m_regions[index])) {
        std::vector<TessaryRegion> content = traceContent(analysis, whiteArea);
        if (content.empty())
            continue;
        analysis.m_regions[index].m_structure = Structure::kRefined;
        std::ranges::move(content, std::back_inserter(analysis.m_regions));
    }
}

}  // namespace dravix::zoning
