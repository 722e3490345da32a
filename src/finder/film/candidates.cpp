/*
 * Turns the traced objects of a mask into an ordered list of frames. Tracing merges the boxes that
 * overlap; after that, one penalty decides both which of two overlapping frames goes and which
 * regions are too unlike a frame to keep. It adds the edges of the image that a region touches to
 * its size error. The overlap passes look up neighbours in an index over the boxes and flag
 * removals first, so that positions in the list stay valid until the pass ends.
 */
#include "finder/film/candidates.h"

#include <cmath>
#include <numeric>

#include "finder/regions/reshape.h"
#include "zoning/toolkit/box_index.h"
#include "zoning/toolkit/contour.h"

namespace dravix::zoning {

namespace {

constexpr double kSizeErrorsPerFrame = 10;
// Half a frame clear of the edges scores 5 and stays; touching one edge makes it 6, and it goes.
constexpr int32_t kHighestPenalty = 5;

constexpr int32_t kDarkestBlankGrey = 224;
constexpr int32_t kBlankGreyTolerance = 8;
constexpr double kHighestBlankShare = 0.975;

// Grows boxes[own] over the boxes that it overlaps, in one pass over the list, and flags those as merged.
void absorbOverlapping(std::vector<Box>& boxes, size_t own, const BoxIndex& index, std::vector<bool>& merged)
{
    Box& box = boxes[own];
    Box searched = box;
    std::vector<size_t> nearby = index.candidates(searched);
    for (auto next = nearby.begin(); next != nearby.end();) {
        const size_t other = *next++;
        if (other == own || merged[other] || !TessaryRectsOverlap(box, boxes[other]))
            continue;
        box = unionOf(box, boxes[other]);
        merged[other] = true;
        if (!searched.contains(box)) {
            // Looking well ahead keeps a box that creeps over thousands of specks to a few searches.
            searched = box.grown(box.width() / 2, box.height() / 2);
            // The new list is taken up after the box just handled, which needs the indices in
            // ascending order. Boxes before it are not looked at again in this call.
            nearby = index.candidates(searched);
            next = std::ranges::upper_bound(nearby, other);
        }
    }
}

void mergeOverlapping(const TessaryAnalysis& analysis, Frames& frames)
{
    std::vector<Box> boxes = boxesOf(frames);
    BoxIndex index(analysis.page(), boxes);
    std::vector<bool> merged(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        if (merged[i])
            continue;
        absorbOverlapping(boxes, i, index, merged);
        if (boxes[i] != frames[i].box()) {
            // Later frames search the same index, so the grown box must be entered for them to
            // find and absorb it.
            index.cover(i, boxes[i]);
            TessaryRectangularizePolygonRegionFromBBox(analysis, frames[i], boxes[i]);
        }
    }
    removeFlagged(frames, merged);
}

int32_t penaltyOf(const TessaryRegion& region, const Box& page, const FrameSize& size)
{
    const int32_t edgesTouched = (region.m_xmin == page.xmin) + (region.m_xmax == page.xmax) +
                                 (region.m_ymin == page.ymin) + (region.m_ymax == page.ymax);
    // A region of 1.2 frames that touches one edge scores 1 + 2 = 3.
    return edgesTouched + sizeError(region, size);
}

// `boxes` are those of the frames, transposed to sort by columns.
void sortByRows(Frames& frames, const std::vector<Box>& boxes)
{
    const auto leftOf = [&](size_t i) { return boxes[i].xmin; };
    const auto topOf = [&](size_t i) { return boxes[i].ymin; };
    std::vector<size_t> order(frames.size());
    std::iota(order.begin(), order.end(), size_t{0});
    for (auto row = order.begin(); row != order.end();) {
        const size_t leftmost = *std::ranges::min_element(row, order.end(), {}, leftOf);
        const size_t topmost = *std::ranges::min_element(row, order.end(), {}, topOf);
        // A row is the topmost box and those that begin above its bottom. When the topmost is also
        // the leftmost it comes first anyway, so it is placed alone and the others are measured
        // against the next topmost, which lets a slanting row drift. The topmost always goes in,
        // so each turn places at least one.
        const auto rowEnd = std::stable_partition(row, order.end(), [&](size_t i) {
            return i == topmost || (leftmost != topmost && topOf(i) < boxes[topmost].ymax);
        });
        std::ranges::stable_sort(row, rowEnd, {}, leftOf);
        row = rowEnd;
    }
    Frames sorted;
    sorted.reserve(frames.size());
    for (const size_t i : order)
        sorted.push_back(std::move(frames[i]));
    frames = std::move(sorted);
}

}  // namespace

Frames traceCandidates(const TessaryAnalysis& analysis, Mask mask)
{
    Frames frames = takeObjects(mask);
    for (TessaryRegion& frame : frames)
        TessaryRectangularizeRegion(analysis, frame);
    mergeOverlapping(analysis, frames);
    return frames;
}

int32_t sizeError(const TessaryRegion& region, const FrameSize& size)
{
    return TessaryRound(kSizeErrorsPerFrame * std::abs(region.m_size_in_pixels - size.area()) / size.area());
}

void removeOverlapping(Frames& frames, const Box& page, const FrameSize& size)
{
    const BoxIndex index(page, boxesOf(frames));
    std::vector<bool> removed(frames.size());
    for (size_t own = 0; own < frames.size(); ++own) {
        for (const size_t other : index.candidates(frames[own].box())) {
            // A frame already removed no longer competes, so it cannot take another one with it.
            if (other == own || removed[own] || removed[other] || sharedPixels(frames[own], frames[other]) == 0)
                continue;
            // On equal penalties the frame that comes earlier in the list stays.
            removed[penaltyOf(frames[own], page, size) > penaltyOf(frames[other], page, size) ? own : other] = true;
        }
    }
    removeFlagged(frames, removed);
}

void removeNonPictures(Frames& frames, const Plane& gray, const FrameSize& size)
{
    std::erase_if(frames, [&](const TessaryRegion& frame) {
        // The histogram is only taken for regions that pass the cheaper penalty test.
        return penaltyOf(frame, gray.box(), size) > kHighestPenalty ||
               TessaryBlankFrameShare(gray, frame) > kHighestBlankShare;
    });
}

double TessaryBlankFrameShare(const Plane& gray, const TessaryRegion& region)
{
    const Histogram greys = histogramOf(gray, region.m_runs);
    const int32_t mean = TessaryHistogramStats(greys, region.m_size_in_pixels);
    if (mean < kDarkestBlankGrey)
        return 0;
    // With a mean of 240, the pixels of grey 232 and up count; 980 of 1000 give 0.98, which is
    // above kHighestBlankShare.
    return static_cast<double>(sumOf(greys, {mean - kBlankGreyTolerance, kGreyLevels})) / region.m_size_in_pixels;
}

void TessarySortRegionsInReadingOrder(Frames& frames) { sortByRows(frames, boxesOf(frames)); }

void TessarySortRegionsInColumnOrder(Frames& frames)
{
    std::vector<Box> boxes = boxesOf(frames);
    // Only the sort keys are transposed; the frames themselves keep their shape.
    std::ranges::transform(boxes, boxes.begin(), &Box::transposed);
    sortByRows(frames, boxes);
}

}  // namespace dravix::zoning
