/*
 * Builds the final regions in two passes. The first copies, types and scores every working region;
 * the second, after the colour test, swaps outlines for rectangles where the neighbours allow it.
 * Regions are taken in order and each accepted rectangle updates the box index and the hidden
 * flags, so earlier regions limit what later ones may take.
 */
#include "zoning/result/full_regions.h"

#include "zoning/result/region_colour.h"
#include "zoning/segmentation/page_skew.h"
#include "zoning/toolkit/box_index.h"

namespace dravix::zoning {

namespace {

constexpr double kLeastFillShare = 0.9;
constexpr double kMostSwallowedShare = 0.05;

// The regions that would vanish under the rectangle; nothing when the region may not take it.
std::optional<std::vector<size_t>> regionsSwallowed(const std::vector<TessaryFullRegion>& regions, size_t own,
                                                    const TessaryRegion& rectangle, const BoxIndex& index)
{
    const bool isText = regions[own].m_type == TESSARY_TEXT;
    const auto shareOfRectangle = [&](double pixels) {
        return rectangle.m_size_in_pixels > 0 ? pixels / rectangle.m_size_in_pixels : 0;
    };
    // A photo of 850 pixels in a rectangle of 1000 fills 0.85 of it and is refused. Text skips
    // this test, as its outline may be ragged.
    if (!isText && shareOfRectangle(regions[own].m_size_in_pixels) < kLeastFillShare)
        return std::nullopt;

    std::vector<size_t> swallowed;
    double swallowedPixels = 0;
    for (const size_t other : index.candidates(rectangle.box())) {
        // The index compares boxes only, so the pixels really shared are counted here.
        const int32_t shared = other == own || regions[other].m_hidden ? 0 : sharedPixels(rectangle, regions[other]);
        if (shared == 0)
            continue;
        // One shared pixel is enough to refuse text. For the other types a neighbour must be
        // covered completely, since a partly covered one would stay visible under the rectangle.
        if (isText || shared < regions[other].m_size_in_pixels)
            return std::nullopt;
        swallowed.push_back(other);
        swallowedPixels += shared;
    }
    // The limit applies to the sum: two regions of 30 pixels each in a rectangle of 1000 make 0.06
    // and refuse it.
    if (shareOfRectangle(swallowedPixels) > kMostSwallowedShare)
        return std::nullopt;
    return swallowed;
}

}  // namespace

void TessaryBuildFullRegions(TessaryAnalysis& analysis)
{
    analysis.m_full_regions.clear();
    analysis.m_full_regions.reserve(analysis.m_regions.size());
    for (const TessaryRegion& working : analysis.m_regions) {
        TessaryFullRegion& region = analysis.m_full_regions.emplace_back(working);
        // The type must be chosen before the scores are normalized. A region without any score
        // keeps its default type, text; normalized first, it would have five equal scores, and the
        // tie would go to junk and hide it.
        region.chooseType();
        region.normalizeStats();
        region.m_skew = analysis.m_Skew;
        region.m_hidden = region.m_type == TESSARY_JUNK;
    }
    // Colour is judged on the original outlines, before rectangles take in pixels from around
    // them.
    TessaryTestColour(analysis);
    TessaryRectangularizeFullRegions(analysis);
}

void TessaryRectangularizeFullRegions(TessaryAnalysis& analysis)
{
    std::vector<TessaryFullRegion>& regions = analysis.m_full_regions;
    BoxIndex index(analysis.page(), boxesOf(regions));
    for (size_t i = 0; i < regions.size(); ++i) {
        TessaryFullRegion& region = regions[i];
        if (region.m_vertices.size() == kRectangleVertices || region.m_type == TESSARY_JUNK ||
            region.m_type == TESSARY_TABLE)
            continue;
        std::optional<TessaryRegion> rectangle = skewedRectangleAround(analysis, region);
        if (!rectangle)
            continue;
        const std::optional<std::vector<size_t>> swallowed = regionsSwallowed(regions, i, *rectangle, index);
        if (!swallowed)
            continue;
        // Neighbours are hidden only once the rectangle has been accepted, so a refusal changes
        // nothing.
        for (const size_t other : *swallowed)
            regions[other].m_hidden = true;
        region.takeShape(std::move(*rectangle));
        // Later regions must find this one by its new, possibly larger box.
        index.cover(i, region.box());
    }
}

}  // namespace dravix::zoning
