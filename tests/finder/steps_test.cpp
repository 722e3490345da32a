// The steps whose fine points a whole bed does not show.
#include <gmock/gmock.h>

#include "finder/beds.h"
#include "finder/overlaps/resolution.h"
#include "finder/regions/photo_regions.h"
#include "finder/regions/print_sizes.h"
#include "finder/regions/reshape.h"
#include "finder/search/document_box.h"
#include "finder/search/edges.h"
#include "finder/search/hypotheses.h"
#include "finder/search/lines.h"
#include "finder/search/rectangle_search.h"
#include "finder/segmentation/background.h"
#include "finder/segmentation/bed_colour.h"
#include "finder/segmentation/ink.h"
#include "finder/skew/object_skew.h"
#include "finder/skew/skew_candidates.h"
#include "zoning/toolkit/angle_histogram.h"

namespace dravix::zoning {
namespace {

using testing::Contains;
using testing::DoubleNear;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Optional;
using testing::Pointwise;
using testing::SizeIs;

// A fresh analysis of a bed with nothing painted on it, for steps that get their real input as
// arguments.
TessaryAnalysis emptyBed() { return Page(kBed).load(); }

// Sets every bin to `rest` and then overwrites the listed ones, so a listed count replaces `rest`
// and is not added to it. The bins are not checked and must lie below `bins`.
Histogram histogramWith(size_t bins, std::initializer_list<std::pair<size_t, int32_t>> counts, int32_t rest = 0)
{
    Histogram histogram(bins, rest);
    for (const auto& [bin, count] : counts)
        histogram[bin] = count;
    return histogram;
}

TEST(Segmentation, TrustsItselfByAreaAndLitter)
{
    using enum SegmentationMode;
    // Neighbouring rows pin the limits. With 15 kept, litter of 0.2 still gives a result and 0.4
    // only a restriction; with 20 kept, the result holds at 1.4 and is lost at 1.5.
    const struct {
        double kept, largest, removed;
        size_t objects;
        SegmentationMode mode;
    } cases[] = {
        {13, 13, 0, 1, kUntrusted},   {16, 8, 0, 2, kRestriction},  {16, 8, 0.4, 2, kUntrusted},
        {24, 8, 0, 3, kResult},       {15, 15, 0.2, 1, kResult},    {15, 15, 0.4, 1, kRestriction},
        {20, 20, 1.4, 1, kResult},    {20, 20, 1.5, 1, kUntrusted}, {60, 60, 1.2, 1, kUntrusted},
        {96, 96, 2, 1, kRestriction},
    };
    // The names bind by position, so they must follow the order of the struct's fields.
    for (const auto& [kept, largest, removed, objects, mode] : cases)
        EXPECT_EQ(modeFor({99.45, kept, largest, removed, objects}), mode) << kept << " with litter of " << removed;
}

TEST(Segmentation, PrefersALighterAndHigherPeakForTheBed)
{
    // The darker greys are more, but spread over a whole window.
    const Page page = Page(kBed, 240).paint({0, 638, 0, 520}, [](int32_t x, int32_t) { return 130 + x % 40; });
    TessaryAnalysis analysis = page.load();
    const BedGreys bed = bedGreysOf(analysis);
    // The 40 darker greys, 130 to 169, share 638 x 520 pixels, about 8300 each, while all the rest
    // of the bed has the single grey 240. Both limits must therefore lie clear of the darker
    // range.
    EXPECT_GT(bed.darkest, 170);
    EXPECT_GT(bed.lightest, 240);
}

TEST(Segmentation, HuesRunFromTheFirstChannelThroughTheSecond)
{
    EXPECT_EQ(hueOf(100, 150, 50), 90);
    EXPECT_EQ(hueOf(0, 0, 200), 240);
    // The exact hue is a little below 0 and wraps to about 359.8; the fraction is dropped after
    // the wrap, or this would be 0.
    EXPECT_EQ(hueOf(255, 0, 1), 359);
    // A spread of 30 between the channels counts as grey and gets hue 0. One more, on the next
    // line, and the true hue of 180 appears.
    EXPECT_EQ(hueOf(80, 110, 110), 0);
    EXPECT_EQ(hueOf(79, 110, 110), 180);
}

TEST(Segmentation, RemovesShortRunsOfRowsAndThenOfColumns)
{
    Mask mask = maskOf({"#.##.", "..###", "#####"});
    // The row pass takes the single pixel at the start of the top row. The column pass then takes
    // the first two pixels of the bottom row, which stand alone in their columns.
    TessaryRemoveShortRuns(mask, 1);
    EXPECT_THAT(pictureOf(mask), ElementsAre("..##.", "..###", "..###"));
}

TEST(Ink, AThresholdAboveTooLittleMovesToTheEmptiestGrey)
{
    // 1% lie below 208, 3% are reached at 211 and 15% at 214.
    const Histogram greys = histogramWith(256, {{9, 10}, {210, 5}, {211, 30}, {212, 20}, {213, 20}, {214, 915}});
    // The counts add up to 1000. The search covers 211 to 213, where 212 and 213 both hold 20 and
    // the lower one wins; the emptier greys 208 to 210 are passed over because too little lies
    // below them.
    EXPECT_EQ(TessaryAdjustThresholdToValley(greys, 208), 212);
    // Here 65 of 1000 lie below the threshold, which is enough for it to stay.
    EXPECT_EQ(TessaryAdjustThresholdToValley(greys, 213), 213);
}

TEST(Ink, SpecksAreSmearedFurtherThanSolidObjects)
{
    const auto lengthFor = [](const Page& page) {
        const TessaryAnalysis analysis = page.load();
        return TessaryChooseSmearLengths(analysis, maskWhere(analysis.m_gray, [](uint8_t grey) { return grey == 0; }));
    };
    EXPECT_EQ(lengthFor(Page().fill({100, 400, 100, 400})), 2);
    // These specks cover more pixels than the square above, about 131,800 against 90,000, but in
    // pieces of 4 x 4, so the amount of ink alone does not explain the longer smear.
    EXPECT_EQ(lengthFor(Page().paint({0, 636, 0, 824},
                                     [](int32_t x, int32_t y) { return x % 8 < 4 && y % 8 < 4 ? 0 : 255; })),
              4);
}

TEST(Skew, AnOutlineKeepsTheEndsOfRowsAndColumns)
{
    Mask mask = maskOf({"..#..", "#####", "#.###", "#####", ".##.."}, {7, 3});
    TessaryReduceToOutline(mask);
    // Only the first and last pixel of each row and of each column remain. The hole at (1, 2) adds
    // no outline: (2, 2) beside it goes, being neither first nor last in its row or column.
    EXPECT_THAT(pictureOf(mask), ElementsAre("..#..", "##.##", "#...#", "#..##", ".##.."));
}

TEST(Skew, TheSpikeAtZeroYieldsToABroadPeakOnly)
{
    Histogram votes = histogramWith(kAngleBins, {{180, 500}, {189, 300}, {190, 400}, {191, 300}}, 10);
    // This call must leave the votes as they are, because the next one starts from them. Apart
    // from the spike and the broad peak, all bins hold 10, so their deviation is zero.
    TessarySuppressZeroSpike(votes);
    EXPECT_EQ(votes[180], 500) << "the rest has no spread to judge by";
    // One differing bin, far from both peaks, gives the rest a spread. The spike then drops to 10,
    // the level of the bins around it.
    votes[20] = 30;
    TessarySuppressZeroSpike(votes);
    EXPECT_EQ(votes[180], 10);
}

// The lead is 100 - 90, taken over a rival three bins away. The share of a normal distribution
// that lies within 1.413 deviations of its mean is 0.842.
TEST(Skew, ConfidenceIsTheLeadInDeviations)
{
    // The deviation is 7.08, so a lead of 10 is 1.413 of them.
    EXPECT_NEAR(TessaryHistogramPeakConfidence(histogramWith(kAngleBins, {{50, 100}, {53, 90}}), 50), 0.842, 0.002);
    // An empty histogram has no deviation to divide by and must give 0, not a NaN.
    EXPECT_EQ(TessaryHistogramPeakConfidence(Histogram(kAngleBins), 0), 0);
}

TEST(Skew, CandidatesEndAtTheFirstSharpDrop)
{
    // The result is the number of leading candidates to keep, for counts in falling order. The
    // fall from 45 to 10 ends the list here.
    EXPECT_EQ(TessaryTrimSkewCandidates(Histogram{100, 50, 45, 10}), 3u);
    // The fall from 100 to 45 is let through, and the one from 45 to 20 ends the list.
    EXPECT_EQ(TessaryTrimSkewCandidates(Histogram{100, 45, 20, 19, 18}), 2u);
    EXPECT_EQ(TessaryTrimSkewCandidates(Histogram{100, 90, 80}), 3u);
}

// The vote may miss the skew of a busy photo's outline; the photo's object measured it.
TEST(RectangleSearch, AlsoTriesTheSkewsMeasuredOnTheObjectsThatTheVoteMissed)
{
    TessaryAnalysis analysis = emptyBed();
    const Mask everywhere(kBed, kForeground);
    Mask edges(kBed);
    for (const Box& side :
         {Box{100, 400, 100, 102}, {100, 400, 298, 300}, {100, 102, 100, 300}, {398, 400, 100, 300}}) {
        // Each side is two pixels thick, and together they outline an upright rectangle of 300 x
        // 200.
        for (int32_t y = side.ymin; y < side.ymax; ++y)
            std::ranges::fill(edges.pixels({y, side.xmin, side.xmax}), kForeground);
    }
    std::vector<double> voted = TessaryEdgeSkewCandidates(analysis, edges).skews;
    // The skews of half a degree below are absorbed only because the vote has 0, so the test stops
    // here if it does not.
    ASSERT_THAT(voted, Contains(0.0));
    TessaryFindRectangles(analysis, everywhere, edges, everywhere, {});
    // Without measured skews, this picture gives one candidate for each voted skew, which makes
    // the count a measure of the skews tried.
    ASSERT_EQ(analysis.m_rectangle_candidate_count, std::ssize(voted));

    // Two bins from a voted skew is the vote's own; a third bin, or a second object at the same skew, is not.
    std::vector<double> skews = voted;
    // A bin is a quarter of a degree: 0.5 and -0.5 are two bins from 0 and are dropped, 0.75 is
    // three bins away and is added. The second -2.5 meets the first, which is already in the list.
    addMeasuredSkews(skews, std::vector{radians(-2.5), radians(0.5), radians(-0.5), radians(-2.5), radians(0.75)});
    voted.insert(voted.end(), {radians(-2.5), radians(0.75)});
    EXPECT_THAT(skews, Pointwise(DoubleNear(1e-12), voted));
    analysis.m_full_regions.clear();
    TessaryFindRectangles(analysis, everywhere, edges, everywhere, std::vector{radians(-2.5), radians(0.5)});
    // `voted` has grown by two since the first search, so one less means a single additional skew:
    // -2.5 was tried and 0.5 was not. The count starts anew with each search.
    EXPECT_EQ(analysis.m_rectangle_candidate_count, std::ssize(voted) - 1);
}

TEST(Skew, EdgesTooCloseToVoteGiveNoSkew)
{
    const SkewCandidates candidates = TessaryEdgeSkewCandidates(emptyBed(), Mask({0, 5, 0, 5}, kForeground));
    // The list is not left empty: it falls back to the upright skew, and the confidence of 0 tells
    // that nothing was measured.
    EXPECT_THAT(candidates.skews, ElementsAre(0));
    EXPECT_EQ(candidates.confidence, 0);
}

TEST(Skew, ABoxThatHoldsNoTurnedRectangleStaysUpright)
{
    TessaryAnalysis analysis = emptyBed();
    analysis.m_Skew = std::atan(0.5);
    // Sides of 20√5 and 10√5 at a slope of 1/2 span 40 + 10 = 50 across and 20 + 20 = 40 down, so
    // the turned rectangle touches all four sides of the box.
    EXPECT_EQ(TessarySkewedBoxRegion(analysis, {0, 50, 0, 40}), quadrilateral({10, 0}, {0, 20}, {40, 40}, {50, 20}));
    // At this slope, a box of 100 x 10 would need a rectangle with one negative side.
    for (const Box& thin : {Box{0, 100, 0, 10}, Box{0, 10, 0, 100}})
        EXPECT_EQ(TessarySkewedBoxRegion(analysis, thin), rectangleOf(thin));
    // At 45 degrees, width and height of the box both depend on the sum of the two sides alone, so
    // the sides cannot be solved for and the box itself is returned.
    analysis.m_Skew = radians(45);
    EXPECT_EQ(TessarySkewedBoxRegion(analysis, {0, 50, 0, 50}), rectangleOf({0, 50, 0, 50}));
}

TEST(Edges, TheGradientIsTheMeanOverTheNeighboursThatExist)
{
    const Page step = Page({0, 4, 0, 3}, 0).fill({1, 4, 0, 3}, 100);
    for (const int32_t bits : {kGreyBits, kColourBits}) {
        // Column 0 has only its right neighbour, 100 away; column 1 averages 100 and 0 to 50.
        // Nothing changes down the page, and 100/√2 and 50/√2 give 70 and 35 when cut to whole
        // numbers. The outer rows match the middle one, so missing neighbours do not count as
        // zeros.
        const Plane map = TessaryGradientMap(step.load(bits));
        for (const int32_t y : {0, 1, 2})
            EXPECT_THAT(map.row(y), ElementsAre(70, 35, 0, 0));
    }
}

TEST(Edges, TheThresholdFollowsTheGrain)
{
    // Falls by `step` a bin from 1000 until `floor` is reached.
    const auto slope = [](int32_t step, int32_t floor) {
        // Bins from 100 on stay empty. A step of 50 meets a floor of 100 at bin 18, and a floor of
        // 0 at bin 20; a negative step makes the counts rise to the last filled bin.
        Histogram bins(kGreyLevels);
        for (int32_t bin = 0; bin < 100; ++bin)
            bins[bin] = std::max(1000 - bin * step, floor);
        return bins;
    };
    EXPECT_EQ(edgeThresholdOf(histogramWith(256, {{0, 1000}})), 8);
    EXPECT_EQ(edgeThresholdOf(slope(50, 100)), 18) << "the valley";
    EXPECT_EQ(edgeThresholdOf(slope(50, 0)), 18) << "the valley at 20 leaves no edges, 18 leaves 1.4%";
    EXPECT_EQ(edgeThresholdOf(slope(-10, 0)), 32) << "no peak";
    // The valley is at 1, the steepest falls after 8 and 9, and the fall slackens after 10 and 13.
    const Histogram ragged = histogramWith(
        256, {{0, 9000}, {8, 4000}, {9, 1000}, {10, 400}, {11, 400}, {12, 360}, {13, 330}, {14, 330}, {15, 310}}, 300);
    // The first valley, at 1, is not the answer although the count there is already down to 300:
    // the threshold comes from the falls behind the second peak.
    EXPECT_EQ(edgeThresholdOf(ragged), 8 + 2 + 5);
}

TEST(DocumentBox, AThinStripBeyondALongGapIsNoContent)
{
    const auto extentWithout = [](Interval gap) {
        Histogram profile(100, 50);
        std::fill(profile.begin() + gap.begin, profile.begin() + gap.end, 0);
        return TessaryProfileExtent(emptyBed(), profile, 400);
    };
    // Two entries before a gap of 25 are dropped. Three before a gap of 24 are kept, and the gap
    // then counts as part of the content. The last case shows the same rule at the far end.
    EXPECT_EQ(extentWithout({2, 27}), (Interval{27, 100}));
    EXPECT_EQ(extentWithout({3, 27}), (Interval{0, 100}));
    EXPECT_EQ(extentWithout({70, 98}), (Interval{0, 70}));
}

// Across a document in the corner, each column beside its far side holds the two pixels of its near side's edge.
TEST(DocumentBox, TheContentReachesOverTheFaintEntriesBesideIt)
{
    Histogram profile(100, 0);
    std::fill(profile.begin(), profile.begin() + 30, 2);
    std::fill(profile.begin() + 30, profile.begin() + 32, 300);
    // Measured against the 300 of the far edge alone, the entries of 2 would pass for empty and
    // leave only 30..32 of the document.
    EXPECT_EQ(TessaryProfileExtent(emptyBed(), profile, 400), (Interval{0, 32}));
}

TEST(DocumentBox, MustTouchTheBorderAndHoldSomething)
{
    const auto boxOfEdges = [](std::initializer_list<Box> boxes) {
        Mask edges(kBed);
        for (const Box& box : boxes)
            TessaryPaintRegionRuns(edges, rasterize(rectangleOf(box), kBed).value(), kForeground);
        return findDocumentBox(emptyBed(), edges, Mask(kBed));
    };
    // A box that starts at 1 still counts as touching the border, while one that starts at 2 does
    // not. The box found lies one pixel inside the painted one on every side.
    EXPECT_THAT(boxOfEdges({{1, 300, 50, 400}}), Optional(Box{2, 299, 51, 399}));
    EXPECT_EQ(boxOfEdges({{2, 300, 50, 400}}), std::nullopt);
    // Two strips along opposite borders touch them but enclose no content of their own, so no
    // document is reported.
    EXPECT_EQ(boxOfEdges({{0, 2, 0, 877}, {636, 638, 0, 877}}), std::nullopt);
}

TEST(Lines, TheThresholdLeavesAFewStrongOnes)
{
    // Five lines are few enough to need no threshold. With six, the next case leaves five at 81 or
    // above.
    EXPECT_EQ(TessaryLineRatioThreshold(histogramWith(100, {{80, 5}})), 0);
    EXPECT_EQ(TessaryLineRatioThreshold(histogramWith(100, {{80, 1}, {81, 1}, {82, 1}, {83, 1}, {84, 1}, {85, 1}})),
              81);
    EXPECT_EQ(TessaryLineRatioThreshold(histogramWith(100, {{90, 20}, {70, 5}})), 90);
    // The threshold falls into the empty bins between 3 and 40, which parts the 200 weak lines
    // from the 8 strong ones.
    EXPECT_EQ(TessaryLineRatioThreshold(histogramWith(100, {{1, 100}, {3, 100}, {40, 8}})), 18);
}

TEST(Lines, EqualLinesNeverExceedTheLimit)
{
    // No threshold can part equal lines; it would pass all 600 or none. The number is held to 3
    // all the same, and the last three indices are the ones returned.
    EXPECT_THAT(TessarySelectLines(emptyBed(), std::vector<LineRecord>(600, {800, 4}), 3), ElementsAre(597, 598, 599));
    EXPECT_THAT(TessarySelectLines(emptyBed(), std::vector<LineRecord>(600, {800, 0}), 3), IsEmpty());
}

TEST(PrintSizes, TheBonusFallsWithTheError)
{
    EXPECT_THAT(TessaryMatchPrintSize({4, 6}), Optional(5));
    // The order of the sides does not matter. An error of 0.1 on one side leaves 1.6667, a further
    // 0.05 on the other brings it to 0.8333, and 0.2 on one side, below, matches no size.
    EXPECT_THAT(TessaryMatchPrintSize({6.1, 4.05}), Optional(DoubleNear(0.8333, 1e-4)));
    EXPECT_THAT(TessaryMatchPrintSize({5.9, 4}), Optional(DoubleNear(1.6667, 1e-4)));
    EXPECT_EQ(TessaryMatchPrintSize({6.2, 4}), std::nullopt);

    EXPECT_TRUE(TessaryIsPrintSizeTolerant({6.2, 4}, true, false));
    // Here both sides are too long by nearly the same factor, 6.2 / 4.13 = 1.50, as in 6 x 4. With
    // only one side too long, the ratio becomes 1.45 or 1.55 and the size is refused.
    EXPECT_TRUE(TessaryIsNearPrintSize({6.2, 4.13}));
    EXPECT_FALSE(TessaryIsNearPrintSize({6, 4.13}));
    EXPECT_FALSE(TessaryIsNearPrintSize({6.2, 4}));
}

TEST(Hypotheses, TheBorderStandsInForMissingSidesWhereAnObjectReachesIt)
{
    // A print in the top left corner shows two sides. The other two lines belong to something else.
    Mask edges(kBed);
    for (const Box& line : {Box{0, 450, 300, 301}, {450, 451, 0, 300}, {500, 600, 800, 801}, {600, 601, 700, 800}})
        TessaryPaintRegionRuns(edges, rasterize(rectangleOf(line), kBed).value(), kForeground);
    // The edges stay the same for all calls; only the object mask changes, so any difference in
    // the result comes from the object.
    const auto rectanglesOn = [&](const Box& object) {
        Mask objects(kBed);
        TessaryPaintRegionRuns(objects, rasterize(rectangleOf(object), kBed).value(), kForeground);
        TessaryAnalysis analysis = emptyBed();
        TessaryRectangleHypotheses(analysis, std::array{0.0}, edges, objects);
        return analysis.m_full_regions;
    };

    const std::vector<TessaryFullRegion> rectangles = rectanglesOn({0, 450, 0, 300});
    const auto& best = *std::ranges::max_element(rectangles, {}, &TessaryFullRegion::m_confidence);
    EXPECT_EQ(best.box(), (Box{0, 450, 0, 300}));
    // The two visible sides make up 450 + 300 of the 950 edge pixels, the two foreign lines adding
    // 100 each. The 5 is the full bonus for a print size, since 450 x 300 is 6 x 4 inches at 75
    // dpi.
    EXPECT_NEAR(best.m_confidence, 750.0 / 950 + 1 + 5, 1e-9);
    EXPECT_TRUE(hasPrintSize(best));
    EXPECT_EQ(borderSidesOf(best), 2);

    // Half of each side on the border must be the object's.
    EXPECT_THAT(boxesOf(rectanglesOn({0, 225, 0, 150})), testing::Contains(Box{0, 450, 0, 300}));
    // Only the top side falls short, with 224 of 450; the left side still has its 150 of 300. One
    // such side is enough to lose the rectangle.
    EXPECT_THAT(boxesOf(rectanglesOn({0, 224, 0, 150})), testing::Not(testing::Contains(Box{0, 450, 0, 300})));
    // An object that keeps clear of the border gets no side there.
    EXPECT_THAT(rectanglesOn({20, 450, 20, 300}), testing::Each(testing::ResultOf(borderSidesOf, 0)));
}

TEST(FinalRegions, APolygonThatCrossesNoRowIsCountedAndFailsTheRun)
{
    TessaryAnalysis analysis = emptyBed();
    // This three-point polygon is turned away quietly: no exception, and nothing is added to the
    // list.
    EXPECT_EQ(TessaryAddPolygonRegion(analysis, {{10, 10}, {90, 10}, {10, 10}}, 5, 0), nullptr);
    EXPECT_THAT(analysis.m_full_regions, IsEmpty());

    const Polygon flat = quadrilateral({10, 40}, {90, 40}, {90, 40}, {10, 40});
    const Polygon belowThePage = rectangleOf({10, 90, kBed.ymax + 5, kBed.ymax + 50});
    for (const Polygon& polygon : {flat, belowThePage}) {
        // The record is added before the exception leaves the call, so back() is the polygon that
        // failed. It keeps its outline, confidence and skew but has no runs and a size of 0.
        EXPECT_THROW(TessaryAddPolygonRegion(analysis, polygon, 5, 0.1), TessaryStepFailure);
        const TessaryFullRegion& record = analysis.m_full_regions.back();
        EXPECT_EQ(record.m_vertices, polygon);
        EXPECT_THAT(record.m_runs, IsEmpty());
        EXPECT_EQ(record.m_size_in_pixels, 0);
        EXPECT_EQ(record.m_type, TESSARY_PHOTO);
        EXPECT_EQ(record.m_confidence, 5);
        EXPECT_EQ(record.m_skew, 0.1);
    }
    EXPECT_THAT(analysis.m_full_regions, SizeIs(2));

    const auto addFlat = [&] {
        TessaryAddPolygonRegion(analysis, flat, 5, 0);
        return TESSARY_OK;
    };
    // The exception must not get past the entry point, which turns it into a status. The record
    // added on the way stays in the list.
    EXPECT_EQ(runEntryPoint(analysis, addFlat), TESSARY_ERR_MEMORY);
    EXPECT_THAT(analysis.m_full_regions, SizeIs(3));
}

struct Candidate {
    Box box;
    double confidence;
    double degrees = 0;
};

// Adds the candidates in the given order. The angle goes only into the record as its skew; the
// outline stays the upright box.
TessaryAnalysis bedWith(const std::vector<Candidate>& candidates)
{
    TessaryAnalysis analysis = emptyBed();
    for (const auto& [box, confidence, degrees] : candidates)
        TessaryAddPolygonRegion(analysis, rectangleOf(box), confidence, radians(degrees));
    return analysis;
}

TEST(Overlaps, LeaveOneRectangleForEachObject)
{
    constexpr Box kWhole{100, 300, 100, 300};
    // Lies wholly inside kWhole and covers 64% of it, 160 x 160 of 200 x 200.
    constexpr Box kDetail{120, 280, 120, 280};
    constexpr Box kApart{400, 500, 700, 800};
    // `after` is compared index by index and lists the survivors by falling confidence, whatever
    // their order in `before`. A whole of 85 survives a detail of 100 and takes over 100 * 1.01,
    // while a whole of 70 loses to it.
    const struct {
        const char* what;
        std::vector<Candidate> before, after;
    } cases[] = {
        {"a near duplicate", {{kWhole, 50}, {{101, 301, 100, 300}, 60}}, {{{101, 301, 100, 300}, 60}}},
        {"a weaker detail", {{kDetail, 50}, {kWhole, 60}}, {{kWhole, 60}}},
        {"a slightly stronger detail", {{kWhole, 85}, {kDetail, 100}}, {{kWhole, 101}}},
        {"a far stronger detail", {{kWhole, 70}, {kDetail, 100}}, {{kDetail, 100}}},
        {"a detail of a lesser skew", {{kWhole, 70}, {kDetail, 100, 10}, {kApart, 80}}, {{kApart, 80}, {kWhole, 70}}},
        {"a margin of bed", {{{0, 250, 100, 300}, 90}, {{50, 250, 110, 300}, 100}}, {{{50, 250, 110, 300}, 100}}},
        {"a slice of a print",
         {{{0, 450, 0, 300}, 10}, {{0, 450, 0, 100}, 100}},
         {{{0, 450, 0, 300}, 100 * 1.01 * 1.01 + 100}}},
        {"halves of a print", {{{0, 250, 0, 300}, 40}, {{250, 450, 0, 300}, 30}}, {{{0, 450, 0, 300}, 70}}},
        {"rivals and a bystander",
         {{kApart, 5}, {kWhole, 40}, {{200, 400, 200, 400}, 30}},
         {{kWhole, 40}, {kApart, 5}}},
    };
    for (const auto& [what, before, after] : cases) {
        SCOPED_TRACE(what);
        TessaryAnalysis analysis = bedWith(before);
        TessaryResolveOverlaps(analysis);
        // Stops the test on a wrong size, since the loop below would otherwise index past the end.
        ASSERT_THAT(analysis.m_full_regions, SizeIs(after.size()));
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(analysis.m_full_regions[i].box(), after[i].box);
            EXPECT_NEAR(analysis.m_full_regions[i].m_confidence, after[i].confidence, 1e-9);
        }
    }
}

TEST(Overlaps, ALongListIsCutToItsBest)
{
    // 200 squares that lie apart, with confidences that rise evenly.
    const auto survivors = [](double best) {
        std::vector<Candidate> candidates;
        for (int32_t i = 0; i < 200; ++i) {
            // Twenty squares to a row, 30 apart across and 80 down; at 20 pixels a side they
            // cannot touch, so none is removed as an overlap.
            const Point corner{i % 20 * 30, i / 20 * 80};
            candidates.push_back({{corner.x, corner.x + 20, corner.y, corner.y + 20}, best * (i + 1) / 200});
        }
        TessaryAnalysis analysis = bedWith(candidates);
        TessaryResolveOverlaps(analysis);
        return analysis.m_full_regions.size();
    };
    EXPECT_NEAR(survivors(100), 50 - 4 * 4, 1);
    // The spread is the same in proportion, yet nothing is left of a long list whose best is 8. In
    // the short lists above, a confidence of 5 survives.
    EXPECT_EQ(survivors(8), 0u);
}

TEST(Overlaps, PruningAllowsASquareInchOfBed)
{
    Mask objects(kBed);
    TessaryPaintRegionRuns(objects, rasterize(rectangleOf({0, 300, 0, 877}), kBed).value(), kForeground);
    // Beyond the object's edge at 300, the second box holds 75 x 75 pixels of bed, one square inch
    // at 75 dpi, and stays despite its confidence of 1. The third has one column more and goes.
    // The first holds no bed but has only 5000 pixels in all, and goes too.
    TessaryAnalysis analysis = bedWith({{{0, 100, 0, 50}, 90}, {{0, 375, 0, 75}, 1}, {{0, 376, 200, 275}, 90}});
    TessaryPruneRegions(analysis, objects);
    EXPECT_THAT(boxesOf(analysis.m_full_regions), ElementsAre(Box{0, 375, 0, 75}));
}

}  // namespace
}  // namespace dravix::zoning
