/*
 * Marks what differs from the bed, traces the marks into regions and grades the outcome by area.
 * TessarySegmentFromBackground leads the way: cleanObjectMask yields the mask, small and
 * overlapped regions drop out, and squareUpEach squares up the rest. The pixels dropped on the way
 * add up to the litter that modeFor weighs against what was kept. Besides the returned
 * segmentation, m_regions changes in the analysis, and so does m_saved_mask unless the mode is
 * kUntrusted.
 */
#include "finder/segmentation/background.h"

#include "finder/regions/photo_regions.h"
#include "finder/segmentation/bed_colour.h"
#include "finder/segmentation/mask_runs.h"
#include "finder/skew/object_skew.h"
#include "zoning/segmentation/border_runs.h"
#include "zoning/toolkit/contour.h"

namespace dravix::zoning {

namespace {

// The darker the bed, the coarser its noise.
constexpr double kBlackBedNoiseInches = 0.06;
constexpr double kDarkBedNoiseInches = 0.03;
constexpr double kLightBedNoiseInches = 0.01;
constexpr int32_t kDarkBedGrey = 64;

constexpr int32_t kGreyGapPixels = 3;
constexpr int32_t kGapsPerHueSmear = 5;
constexpr double kCrowdedBedShare = 0.5;

// Areas are in square inches.
constexpr double kSmallestObjectArea = 1.0;
constexpr double kSmallPrintArea = 13.2;
constexpr double kStandardPrintArea = 17.5;
constexpr double kWholeBedArea = 95.0;
constexpr double kTidyLitterArea = 1.0;
constexpr double kTolerableLitterArea = 1.5;
constexpr double kLeastBareArea = 1.5;
constexpr double kTolerableLitterShare = 0.025;  // of the bare bed
constexpr double kSmallObjectsToLitter = 25;
constexpr double kSmallPrintToLitter = 50;

// Noise has to go before the gaps close, or the smearing could join specks into runs too long to
// remove. At 300 dpi, a noise limit of 0.06 inch is about 18 pixels and one of 0.01 inch about 3.
Mask cleanObjectMask(TessaryAnalysis& analysis)
{
    const BedGreys bed = bedGreysOf(analysis);
    Mask mask = markWhatIsNotBed(analysis, bed);
    const double noiseInches = bed.darkest < 1               ? kBlackBedNoiseInches
                               : bed.lightest < kDarkBedGrey ? kDarkBedNoiseInches
                                                             : kLightBedNoiseInches;
    TessaryRemoveShortRuns(mask, std::max(1, analysis.pixelsIn(noiseInches)));
    // In colour the gap is a fifth of the hue smear, at 300 dpi about 60 / 5 = 12 pixels; in grey
    // it is 3 at any resolution.
    const int32_t gap = analysis.m_is_colour ? hueSmearLength(analysis) / kGapsPerHueSmear : kGreyGapPixels;
    // Only gaps between two objects' pixels close: bare bed between a photo and the border is no part of the photo.
    TessarySmearInterior(mask, gap, gap);
    TessaryEraseShortBorderRuns(analysis, mask);
    return mask;
}

// One mask for all boxes counts their shared pixels once, where a sum of areas would count them
// twice. Tilted neighbours can have overlapping boxes without touching, so on a crowded bed an
// overlap proves little.
bool boxesCrowdTheBed(const TessaryAnalysis& analysis, std::span<const TessaryRegion> regions)
{
    Mask boxes(analysis.page());
    for (const TessaryRegion& region : regions) {
        for (int32_t y = region.m_ymin; y < region.m_ymax; ++y)
            std::ranges::fill(boxes.pixels({y, region.m_xmin, region.m_xmax}), kForeground);
    }
    return std::ranges::count(boxes.pixels(), kForeground) >= kCrowdedBedShare * analysis.page().area();
}

// Each piece shares a row with the ones before it, so the filling makes one object of them.
TessaryRegion TessaryMergeRegionRuns(std::span<const TessaryRegion* const> pieces, const Box& box)
{
    Mask window(box);
    for (const TessaryRegion* piece : pieces)
        TessaryPaintRegionRuns(window, piece->m_runs, kForeground);
    TessaryFillEnclosedBackground(window, kForeground);
    return std::move(takeObjects(window, 1).front());
}

// A photo whose light parts pass for bed falls into pieces. Each region gathers the later ones that overlap its growing
// box. The regions are in reading order.
void mergeOverlappingBoxes(std::vector<TessaryRegion>& regions)
{
    std::vector<bool> gathered(regions.size());
    std::vector<const TessaryRegion*> pieces;
    for (size_t i = 0; i < regions.size(); ++i) {
        if (gathered[i])
            continue;
        Box box = regions[i].box();
        pieces = {&regions[i]};
        // The lower end is read anew as the box grows: one that ends at row 100 and takes in a
        // piece ending at 180 goes on to the regions that start above row 180.
        for (size_t j = i + 1; j < regions.size() && regions[j].m_ymin < box.ymax; ++j) {
            if (gathered[j] || !TessaryRectsOverlap(regions[j].box(), box))
                continue;
            gathered[j] = true;
            pieces.push_back(&regions[j]);
            box = unionOf(box, regions[j].box());
        }
        if (pieces.size() > 1)
            regions[i] = TessaryMergeRegionRuns(pieces, box);
    }
    // Erasing waits until here because `pieces` points into the vector and the flags go by index;
    // erasing inside the loop would upset both.
    removeFlagged(regions, gathered);
}

template <typename Region>
int64_t totalSizeOf(const std::vector<Region>& regions)
{
    int64_t pixels = 0;
    for (const TessaryRegion& region : regions)
        pixels += region.m_size_in_pixels;
    return pixels;
}

SegmentedAreas areasOf(const TessaryAnalysis& analysis, const std::vector<TessaryFullRegion>& objects, int64_t removed)
{
    int32_t largest = 0;
    for (const TessaryRegion& object : objects)
        largest = std::max(largest, object.m_size_in_pixels);
    return {.bed = analysis.squareInchesOf(analysis.page().area()),
            .kept = analysis.squareInchesOf(totalSizeOf(objects)),
            .largest = analysis.squareInchesOf(largest),
            .removed = analysis.squareInchesOf(removed),
            .objects = objects.size()};
}

bool fillsTheBed(const SegmentedAreas& areas) { return areas.objects == 1 && areas.largest > kWholeBedArea; }

// A largest object of 15 is a result with 0.2 of litter, as 50 * 0.2 = 10, but a restriction with
// 0.4, as 50 * 0.4 = 20. One of 10, with enough kept beside it, is a restriction with 0.2, as 25 *
// 0.2 = 5, and untrusted with 0.5.
SegmentationMode modeByLargestObject(const SegmentedAreas& areas)
{
    using enum SegmentationMode;
    if (areas.removed > kTidyLitterArea || areas.kept < kSmallPrintArea)
        return kUntrusted;
    if (areas.largest < kSmallPrintArea)
        return areas.largest >= kSmallObjectsToLitter * areas.removed ? kRestriction : kUntrusted;
    if (areas.largest > kStandardPrintArea)
        return kResult;
    if (areas.largest > kSmallPrintArea)
        return areas.largest > kSmallPrintToLitter * areas.removed ? kResult : kRestriction;
    return kUntrusted;
}

}  // namespace

SegmentationMode modeFor(const SegmentedAreas& areas)
{
    // One object that large may as well be an open lid or a backing sheet.
    if (fillsTheBed(areas))
        return SegmentationMode::kRestriction;
    const double bare = areas.bed - areas.kept;
    // The share is the stricter limit while less than 1.5 / 0.025 = 60 square inches are bare:
    // with 40 bare, litter must stay below 1. Testing `bare` first also keeps the divisor above
    // zero.
    const bool bedIsClean =
        bare > kLeastBareArea && areas.removed < kTolerableLitterArea && areas.removed / bare < kTolerableLitterShare;
    return bedIsClean && areas.kept > kStandardPrintArea ? SegmentationMode::kResult : modeByLargestObject(areas);
}

// Being thin in one direction is enough to go: with a limit of 3, an upright bar 3 wide vanishes
// in the row pass and a level bar 3 high in the column pass, which works on what the first left.
void TessaryRemoveShortRuns(Mask& mask, int32_t limit)
{
    forEachRowRun(mask, [&](uint8_t code, int32_t y, Interval columns) {
        if (code == kForeground && columns.length() <= limit)
            std::ranges::fill(mask.pixels({y, columns.begin, columns.end}), kBackground);
    });
    forEachColumnRun(mask, [&](uint8_t code, int32_t x, Interval rows) {
        if (code != kForeground || rows.length() > limit)
            return;
        for (int32_t y = rows.begin; y < rows.end; ++y)
            mask.at(x, y) = kBackground;
    });
}

Segmentation TessarySegmentFromBackground(TessaryAnalysis& analysis)
{
    std::vector<TessaryRegion> regions = traceObjects(cleanObjectMask(analysis));
    if (!boxesCrowdTheBed(analysis, regions))
        mergeOverlappingBoxes(regions);
    // Counted after the merging, because the filling adds pixels that would otherwise be set off
    // against the litter.
    int64_t removed = totalSizeOf(regions);
    removeSmallerThan(regions, analysis.pixelsInArea(kSmallestObjectArea));
    removed -= totalSizeOf(regions);

    Segmentation result{.objects = squareUpEach(analysis, std::move(regions)), .mask = Mask(analysis.page())};
    removed += removeOverlapLosers(result.objects);
    for (const TessaryRegion& object : result.objects)
        TessaryPaintRegionRuns(result.mask, object.m_runs, kForeground);
    result.mode = modeFor(areasOf(analysis, result.objects, removed));

    analysis.m_regions.assign(result.objects.begin(), result.objects.end());
    // With kUntrusted, m_saved_mask keeps whatever it held before.
    if (result.mode != SegmentationMode::kUntrusted)
        analysis.m_saved_mask = maskWhere(result.mask, [](uint8_t code) { return code != kForeground; });
    return result;
}

}  // namespace dravix::zoning
