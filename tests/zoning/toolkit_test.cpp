/*
 * Checks the geometric tools one at a time on inputs small enough to work out by hand: contours
 * and run tables, polygons, masks, histograms and the box index. Mask results are compared as
 * text, which keeps failures readable. Two tests use random input from a generator with the
 * default seed, so they repeat exactly, and compare the result with a plain count or a full
 * search.
 */
#include <gmock/gmock.h>

#include "zoning/pages.h"
#include "zoning/toolkit/angle_histogram.h"
#include "zoning/toolkit/box_index.h"
#include "zoning/toolkit/contour.h"
#include "zoning/toolkit/skew_frame.h"

namespace dravix::zoning {
namespace {

using testing::ElementsAre;

TEST(Contour, EmitsCornersClockwiseInPageCoordinates)
{
    const auto objects = traceObjects(maskOf({"#..#", "####"}, {10, 20}));
    ASSERT_EQ(objects.size(), 1u);
    // The outline runs along pixel edges and repeats its first vertex at the end. A run is the
    // row, the first column and the column past the last.
    EXPECT_EQ(objects[0].m_vertices,
              (Polygon{{10, 20}, {11, 20}, {11, 21}, {13, 21}, {13, 20}, {14, 20}, {14, 22}, {10, 22}, {10, 20}}));
    EXPECT_EQ(objects[0].m_runs, (RunTable{{20, 10, 11}, {20, 13, 14}, {21, 10, 14}}));
    EXPECT_EQ(objects[0].box(), (Box{10, 14, 20, 22}));
}

TEST(Contour, CornersDoNotJoinAndRingsSwallowWhatTheyHold)
{
    // The ring counts its hole and the dot in it, 25 pixels in all. The two dots at the upper
    // right touch only at a corner and stay separate; the enclosed sign is no ink.
    Mask mask = maskOf({"#####..#",  //
                        "#...#.#.",  //
                        "#.#.#...",  //
                        "#...#..o",  //
                        "#####..."});
    const auto objects = takeObjects(mask);
    EXPECT_THAT(boxesOf(objects), ElementsAre(Box{0, 5, 0, 5}, Box{7, 8, 0, 1}, Box{6, 7, 1, 2}));
    EXPECT_EQ(objects[0].m_size_in_pixels, 25);
    EXPECT_FALSE(TessaryFindNextContour(mask, 0));
    EXPECT_TRUE(traceObjects(Mask()).empty());
}

TEST(Contour, RegionsOfRandomMasksCoverAllInkOnce)
{
    std::minstd_rand random;
    for (uint32_t percent = 10; percent < 100; percent += 10) {
        Mask mask({0, 40, 0, 30});
        std::ranges::generate(mask.pixels(), [&] { return random() % 100 < percent; });
        const auto objects = traceObjects(mask);
        int32_t ink = 0;
        for (const TessaryRegion& object : objects)
            ink += TessaryCountForegroundInRuns(mask, object.m_runs);
        // Missed ink would make the sum too small, ink held by two regions too large.
        EXPECT_EQ(ink, std::ranges::count(mask.pixels(), kForeground)) << percent;
    }
}

TEST(Rasterize, TruncatesCrossingsButRoundsThemInTheFirstRow)
{
    // The slanted edge crosses the rows 1.5 and 4.5 pixels from its start.
    EXPECT_EQ(rasterize({{0, 0}, {6, 2}, {0, 2}, {0, 0}}, kLetterPage), (RunTable{{0, 0, 2}, {1, 0, 4}}));
    // The same triangle one row lower: 1.5 now truncates to 1, so the rounding belongs to row 0 of
    // the page and not to the top of the polygon.
    EXPECT_EQ(rasterize({{0, 1}, {6, 3}, {0, 3}, {0, 1}}, kLetterPage), (RunTable{{1, 0, 1}, {2, 0, 4}}));
}

TEST(Rasterize, ClipsToThePageAndRefusesFlatPolygons)
{
    const Box page{0, 4, 0, 2};
    EXPECT_EQ(rasterize(rectangleOf({-3, 9, -5, 7}), page), (RunTable{{0, 0, 4}, {1, 0, 4}}));
    // The first rectangle has no height; the next lies wholly below the page, which ends at row 2.
    EXPECT_FALSE(rasterize(rectangleOf({0, 3, 1, 1}), page));
    EXPECT_FALSE(rasterize(rectangleOf({0, 3, 2, 5}), page));
    EXPECT_FALSE(rasterize({}, page));
}

TEST(RunTable, OverlapAndCentroid)
{
    const TessaryRegion comb = traceObjects(maskOf({"#.#.#", "#.#.#", "#####"}, {2, 2})).front();
    // Two pixels from row 3 and four from row 4. The next box falls between two teeth: the bounds
    // overlap but no pixel is shared.
    EXPECT_EQ(sharedPixels(comb, regionOf(Box{3, 9, 3, 9})), 6);
    EXPECT_EQ(sharedPixels(regionOf(Box{3, 4, 0, 4}), comb), 0);
    const Centroid centre = TessaryRunsCentroid(comb.m_runs);
    EXPECT_DOUBLE_EQ(centre.x, 4.5);
    EXPECT_DOUBLE_EQ(centre.y, (3 * 2.5 + 3 * 3.5 + 5 * 4.5) / 11);
}

TEST(Polygon, InsideTests)
{
    const Polygon notched{{0, 0}, {4, 0}, {4, 6}, {6, 6}, {6, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    EXPECT_TRUE(TessaryPointInPolygon({2, 2}, notched));
    EXPECT_TRUE(TessaryPointInPolygon({5, 6}, notched));
    EXPECT_TRUE(TessaryPointInPolygon({10, 3}, notched));
    EXPECT_FALSE(TessaryPointInPolygon({5, 3}, notched));
    EXPECT_TRUE(TessaryPolygonInsidePolygon(rectangleOf({1, 9, 7, 9}), notched));
    // All four corners of this rectangle lie in the polygon, so testing corners alone would not
    // do.
    EXPECT_FALSE(TessaryPolygonInsidePolygon(rectangleOf({1, 9, 2, 9}), notched)) << "the notch ends inside it";
}

TEST(SkewFrame, BoundsATurnedRectangleByItself)
{
    // The sides (40, 30) and (15, -20) are perpendicular and the first slopes by 3 / 4, so the
    // corners are whole numbers at exactly this skew.
    const Polygon turned = quadrilateral({10, 40}, {50, 70}, {65, 50}, {25, 20});
    EXPECT_EQ(SkewFrame(std::atan(0.75)).boundingRectangle(turned), turned);
}

TEST(Mask, SmearsRowsThenColumns)
{
    const Picture before{"..#..#...#..",  //
                         "............",  //
                         "...#........",  //
                         "............"};
    Mask mask = maskOf(before, {5, 7});
    TessarySmear(mask, 2, 1);
    // The gap of 2 closes, the one of 3 does not, and ink also runs on to the right and bottom
    // edges, which the interior variant leaves out. Column 3 closes only because the row pass has
    // already put ink into its first row.
    EXPECT_EQ(pictureOf(mask), (Picture{"..####...###", "...#........", "...#........", "...#........"}));
    mask = maskOf(before, {5, 7});
    TessarySmearInterior(mask, 2, 1);
    EXPECT_EQ(pictureOf(mask), (Picture{"..####...#..", "...#........", "...#........", "............"}));
}

TEST(Mask, FillsRowsThenColumns)
{
    Mask mask = maskOf({"#..#.", ".....", ".#...", "....#"}, {3, 3});
    TessaryFillEnclosedBackground(mask, kEnclosed);
    // The o in the second row lies between the # below it and an o from the row pass, which counts
    // as an end too.
    EXPECT_EQ(pictureOf(mask), (Picture{"#oo#.", ".o...", ".#...", "....#"}));
}

TEST(Mask, PaintingIsClippedToTheWindow)
{
    Mask window({4, 7, 4, 7});
    TessaryPaintRegionRuns(window, regionOf(Box{0, 6, 5, 20}).m_runs, kEnclosed);
    TessaryPaintRegionRuns(window, regionOf(Box{8, 12, 0, 20}).m_runs, kForeground);
    EXPECT_EQ(pictureOf(window), (Picture{"...", "oo.", "oo."}));
}

TEST(Histogram, MovingAveragesShrinkAtTheEnds)
{
    // With a radius of 1, (0 + 3) / 2 = 1.5 is rounded to 2. The 8 asked of four values also acts
    // as a radius of 1: (6 + 0) / 2 = 3.
    EXPECT_THAT(TessaryMovingAverageInt(Histogram{0, 3, 0, 0, 0}, 1), ElementsAre(2, 1, 1, 0, 0));
    EXPECT_THAT(TessaryMovingAverageDouble(std::vector{6.0, 0.0, 0.0, 0.0}, 8), ElementsAre(3, 2, 0, 0));
    EXPECT_THAT(TessaryMovingAverageDouble(std::vector{7.0}, 1), ElementsAre(7));
}

TEST(Histogram, DensestWindowGivesItsPeakWithTheFallingFlanks)
{
    std::vector<double> values(32);  // windows of 6
    values[2] = 20;
    std::ranges::copy(std::array{5, 3, 4, 9, 6, 3}, values.begin() + 20);
    const Peak peak = TessaryFindDensestWindow(values, 0);
    // From the 9 at bin 23 the peak extends while values fall, so it leaves out the 5 at bin 20.
    // Its share is 25 of 50.
    EXPECT_EQ(peak.bins, (Interval{21, 26}));
    EXPECT_DOUBLE_EQ(peak.share, 0.5);
    EXPECT_EQ(TessaryFindDensestWindow(values, 27).bins, Interval{});
}

TEST(AngleHistogram, FoldsColumnsOntoRowsAndNeedsAClearWinner)
{
    EXPECT_EQ(angleBinOf(100, 100), 360);
    EXPECT_EQ(angleBinOf(-100, 100), 0);
    EXPECT_EQ(angleBinOf(1000, 35), 188);
    EXPECT_EQ(angleBinOf(-35, 1000), 188);
    // Bin 180 is level and a bin is a quarter degree, so 183 gives 0.75, while half a degree
    // counts as none. Tied bins 4 apart give their middle, 172 for 170 and 174; 5 apart there is
    // no clear winner.
    for (const auto& [first, last, degrees] :
         {std::tuple{183, 183, 0.75}, {182, 182, 0.0}, {170, 174, -2.0}, {184, 187, 1.375}, {184, 189, 0.0}}) {
        Histogram votes(kAngleBins);
        votes[first] = votes[last] = 9;
        EXPECT_NEAR(skewOfHighestBin(votes), radians(degrees), 1e-12) << first << ' ' << last;
    }
}

TEST(BoxIndex, MissesNoTouchingBoxAndListsNoneTwice)
{
    std::minstd_rand random;
    const auto randomBox = [&] {
        const auto next = [&](uint32_t limit) { return static_cast<int32_t>(random() % limit); };
        const int32_t x = next(260) - 40;
        const int32_t y = next(260) - 40;
        return Box{x, x + next(50), y, y + next(50)};
    };
    std::vector<Box> boxes(100);
    std::ranges::generate(boxes, randomBox);
    BoxIndex index({0, 200, 0, 200}, boxes);
    for (size_t moved = 0; moved < boxes.size(); ++moved) {
        // The box and its entry in the index must change together.
        index.cover(moved, boxes[moved] = randomBox());
        const Box probe = randomBox();
        const std::vector<size_t> found = index.candidates(probe);
        // Strictly increasing numbers rule out duplicates and give the binary search below its
        // order. Extra candidates are allowed, missed ones are not.
        ASSERT_EQ(std::ranges::adjacent_find(found, std::greater_equal{}), found.end());
        for (size_t i = 0; i < boxes.size(); ++i)
            ASSERT_TRUE(!TessaryBoxesTouch(boxes[i], probe) || std::ranges::binary_search(found, i));
    }
}

TEST(Region, ContactRatioSkipsEndsAtTheEdgeOfThePage)
{
    const Mask edges = maskOf({"...#..", "...#..", "......", "......"});
    // Two right ends, which touch, and three bottom ends, which do not.
    const auto region = TessaryRegion::fromPolygon(rectangleOf({0, 3, 0, 2}), edges.box());
    // Two of five ends touch. Counting the left and top ends, which lie at the page edge, would
    // give two of ten.
    EXPECT_DOUBLE_EQ(region->contourContactRatio(edges, kForeground), 0.4);
}

}  // namespace
}  // namespace dravix::zoning
