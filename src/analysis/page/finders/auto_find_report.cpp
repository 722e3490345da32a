// Which of the regions that were found are reported, and how.
#include <iterator>

#include "analysis/page/analysis_log.h"
#include "analysis/page/finders/auto_find.h"

namespace dravix {
namespace {

void logBox(const Trect& box)
{
    AnalysisLogPrintf("\tL %d  T %d  R %d  B %d    Skew 0.0", box.m_left, box.m_top, box.m_right, box.m_bottom);
}

bool isVisiblePhoto(const TfoundRegion& region) { return !region.hidden && region.type == zoning::TESSARY_PHOTO; }

}  // namespace

// The union starts from the first region and not from an empty box, whose zero corner would
// otherwise pull the top and left edges to 0. Skews are ignored.
Trect boxAround(std::span<const TfoundRegion> regions)
{
    Trect box = regions.front().rect;
    for (const TfoundRegion& region : regions) {
        box = {std::min(box.m_top, region.rect.m_top), std::min(box.m_left, region.rect.m_left),
               std::max(box.m_bottom, region.rect.m_bottom), std::max(box.m_right, region.rect.m_right)};
    }
    return box;
}

PhotoList TautoFindFtC::getCropSkewInfo() const
{
    const AnalysisLogScope scope("TautoFindFtC::getCropSkewInfo()");
    PhotoList photos;
    // With several photos switched off, the first region is reported whatever its type, even when
    // it is hidden.
    if (m_processMultiplePhotos && getParamBool(kParamMultiPhotoEnabled))
        photos = listByAnalysisMode();
    else if (!m_regions.empty())
        photos = {inWorkingPixels(m_regions.front())};

    // The list can also be empty while there are regions, when the mode's filter let none of them
    // through.
    if (photos.empty()) {
        AnalysisLogPrintf("\tm_analysis->m_number_of_full_regions == 0, i.e. no regions found.");
        AnalysisLogPrintf("\tdefaulting to entire scan area.");
        photos = {{wholeImage()}};
    }
    return photos;
}

PhotoList TautoFindFtC::listByAnalysisMode() const
{
    std::vector<TfoundRegion> regions;
    std::ranges::copy_if(m_regions, std::back_inserter(regions), isVisiblePhoto);

    switch (m_analysisMode) {
    case VN_ANALYSIS_MODE_MULTIPLE_REGIONS:
        AnalysisLogPrintf(m_templateType == kTemplateLargeFormat ? "\t>>> Brel LargeFormat" : "\t>>> Multiple Regions");
        // The frames join after the filter because they carry the default type, junk, which
        // isVisiblePhoto would turn away.
        for (const Trect& frame : m_largeFormatFrames)
            regions.push_back({frame});
        break;
    case VN_ANALYSIS_MODE_BOUNDING_BOX:
        AnalysisLogPrintf("\t>>> BoundingBox");
        if (!regions.empty()) {
            // The box takes the default skew of 0, as the regions inside it may each be turned
            // differently.
            regions = {{boxAround(regions)}};
            logBox(regions.front().rect);
        }
        break;
    case VN_ANALYSIS_MODE_SINGLE_REGION:
        AnalysisLogPrintf("\t>>> Single Region - take the first");
        // The minimum keeps an empty list empty. A plain resize to 1 would add a blank region, and
        // the caller would no longer fall back to the whole image.
        regions.resize(std::min<size_t>(regions.size(), 1));
        break;
    default:
        AnalysisLogPrintf("\t>>> Use Entire Bed");
        logBox(wholeImage());
        // This box is in working pixels already, so it must not go through inWorkingPixels.
        return {{wholeImage()}};
    }

    PhotoList photos;
    for (const TfoundRegion& region : regions)
        photos.push_back(inWorkingPixels(region));
    return photos;
}

// The engines count a clockwise turn as positive.
FoundPhoto TautoFindFtC::inWorkingPixels(const TfoundRegion& region) const
{
    // With a scale of 0.5, an engine edge at 100 lies at 200 in the working image.
    const auto unscaled = [this](int32_t edge) { return truncateTo(edge / m_scale); };
    const Trect& rect = region.rect;
    return {{unscaled(rect.m_top), unscaled(rect.m_left), unscaled(rect.m_bottom), unscaled(rect.m_right)},
            skewInDegrees(-region.skew)};
}

}  // namespace dravix
