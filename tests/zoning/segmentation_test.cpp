/*
 * Exercises the path from raw pixels to regions and page skew: loading, threshold, border erasure,
 * segmentation and skew. The stages share one TessaryAnalysis and have to run in order, since they
 * build on what earlier ones left in it. The border test sets the threshold by hand and runs the
 * erasers alone. Sizes in the drawn cases follow from 75 dpi, the resolution at which the pages
 * are loaded.
 */
#include <gmock/gmock.h>

#include "zoning/pages.h"
#include "zoning/segmentation/border_runs.h"
#include "zoning/segmentation/page_skew.h"
#include "zoning/segmentation/segment.h"
#include "zoning/segmentation/threshold.h"

namespace dravix::zoning {
namespace {

using testing::ElementsAre;

TessaryAnalysis segmented(const Page& page)
{
    TessaryAnalysis analysis = page.load();
    TessaryComputeThreshold(analysis);
    TessarySegment(analysis);
    return analysis;
}

TEST(Load, SplitsColourAndForgetsThePageBefore)
{
    // Fills the fields that the next load must reset, so that the checks for empty below cannot
    // pass by default.
    TessaryAnalysis analysis = segmented(Page().fill({100, 200, 100, 200}));
    analysis.m_Skew = 0.1;
    analysis.m_saved_mask = analysis.m_binary;
    analysis.m_full_regions.emplace_back();

    const std::vector<uint8_t> pixels{10, 20, 31, 0, 1, 1};
    ASSERT_EQ(TessaryInternalizeData(analysis, 24, 2, 1, 75, 76, pixels), TESSARY_OK);
    // The expected greys are rounded means: 61 / 3 = 20.3 gives 20, and 2 / 3 gives 1.
    EXPECT_THAT(analysis.m_gray.pixels(), ElementsAre(20, 1));
    EXPECT_THAT(analysis.m_planes[2].pixels(), ElementsAre(31, 1));
    EXPECT_EQ(analysis.m_resolution, 76);
    EXPECT_EQ(analysis.m_Skew, 0);
    EXPECT_TRUE(analysis.m_regions.empty() && analysis.m_full_regions.empty());
    EXPECT_TRUE(analysis.m_saved_mask.empty() && analysis.m_binary.empty() && analysis.m_gray_histogram.empty());
}

TEST(Load, RefusesWhatItCannotRead)
{
    const std::vector<uint8_t> pixels(12);
    // Twelve bytes fit 2 x 3 pixels of 16 bits exactly, yet that page does not count as loaded. -2
    // x -3 has a positive product, so the sides must be checked one by one; 65536 x 65536 is 0 in
    // 32 bits, so the size must be computed wider.
    for (const auto& [bits, width, height, status] : {std::tuple{16, 2, 3, TESSARY_OK},
                                                      {8, 0, 3, TESSARY_ERR_NO_OBJECT},
                                                      {8, -2, -3, TESSARY_ERR_NO_OBJECT},
                                                      {24, 5, 1, TESSARY_ERR_MEMORY},
                                                      {24, 65536, 65536, TESSARY_ERR_MEMORY}}) {
        TessaryAnalysis analysis;
        EXPECT_EQ(TessaryInternalizeData(analysis, bits, width, height, 75, 75, pixels), status) << width;
        EXPECT_FALSE(analysis.isLoaded());
    }
}

TEST(Threshold, LiesMidwayBetweenFlatInkAndPaperInEveryMix)
{
    // The midpoints are 127.5 and 125, within 1 of the expected values. With ink and paper both at
    // 255 the page is blank, and 208 is expected.
    for (const auto& [ink, paper, expected] : {std::tuple{0, 255, 127}, {50, 200, 124}, {255, 255, 208}}) {
        for (int32_t rows = 5; rows < 50; ++rows) {
            TessaryAnalysis analysis = Page({0, 100, 0, 100}, paper).fill({0, 100, 0, rows}, ink).load();
            TessaryComputeThreshold(analysis);
            EXPECT_NEAR(analysis.m_threshold, expected, 1) << ink << " in " << rows << " rows";
        }
    }
}

TEST(BorderRuns, ErasesShadowsAndSparesObjects)
{
    // At 75 dpi ink is thin below 5 pixels and deep from 15.
    const struct {
        Box ink;
        bool survives;
        const char* what;
    } cases[] = {{{0, 638, 0, 2}, false, "thin"},
                 {{0, 8, 0, 825}, false, "shallow along a whole side"},
                 {{630, 638, 300, 500}, true, "shallow, away from the corners"},
                 {{0, 40, 817, 825}, true, "shallow and of moderate length, in a corner"},
                 {{0, 638, 0, 15}, true, "deep"}};
    for (const auto& [ink, survives, what] : cases) {
        TessaryAnalysis analysis = Page().fill(ink).load();
        analysis.m_threshold = 128;
        TessaryBinarize(analysis);
        // This eraser takes a band whole or leaves it whole; the second one, run on the other
        // mask, spares only the band 15 deep.
        TessaryEraseBorderRuns(analysis, analysis.m_work);
        EXPECT_EQ(std::ranges::count(analysis.m_work.pixels(), kForeground), survives ? ink.area() : 0) << what;
        TessaryEraseShortBorderRuns(analysis, analysis.m_binary);
        EXPECT_EQ(TessaryCountForegroundInRuns(analysis.m_binary, regionOf(ink).m_runs) > 0, ink.height() == 15)
            << what;
    }
}

TEST(Segment, DropsDustAndAsksMoreDensityOfSmallBlocks)
{
    // Three of four columns are ink. Both blocks start and end on an inked column, so their boxes
    // come out exact.
    const auto threeQuartersInk = [](int32_t x, int32_t) { return x % 4 == 1 ? 255 : 0; };
    // The blocks have 2808 and 11232 pixels, just under half and two square inches of 5625 each.
    // The speck of 6 pixels survives, while the square of 4 is dropped.
    const Box halfSquareInch{100, 152, 100, 154};
    const Box twoSquareInches{300, 408, 100, 204};
    const Box speck{100, 102, 400, 403};
    const TessaryAnalysis analysis = segmented(Page()
                                                   .paint(halfSquareInch, threeQuartersInk)
                                                   .paint(twoSquareInches, threeQuartersInk)
                                                   .fill(speck)
                                                   .fill({200, 202, 400, 402}));
    ASSERT_THAT(boxesOf(analysis.m_regions), ElementsAre(halfSquareInch, twoSquareInches, speck));
    EXPECT_FALSE(analysis.m_regions[0].m_solid);
    EXPECT_TRUE(analysis.m_regions[1].m_solid);
    EXPECT_TRUE(analysis.m_regions[2].m_solid);
}

TEST(Segment, RecoversTheContentOfAFrameUnlessItIsSparse)
{
    const Box frame{50, 550, 50, 550};
    Page page;
    // The frame leaves an opening of 240 x 240, in which a square of 10 x 10 is too sparse to be
    // recovered.
    page.frame(frame, 130).fill({200, 210, 200, 210});
    EXPECT_THAT(boxesOf(segmented(page).m_regions), ElementsAre(frame));

    const Box text = page.text({200, 200}, 40, 14);
    const TessaryAnalysis analysis = segmented(page);
    ASSERT_GT(analysis.m_regions.size(), 14u);
    EXPECT_EQ(analysis.m_regions[0].m_structure, Structure::kRefined);
    for (const TessaryRegion& word : std::span(analysis.m_regions).subspan(1))
        EXPECT_TRUE(word.isTextLike() && text.contains(word.box()));
}

// Smoothing spreads the sharp peak of perfectly straight lines over five bins, among which the stray votes of words on
// different lines choose. That is seldom more than a bin off, and never more than two.
TEST(PageSkew, FollowsTheText)
{
    Page evenWords;
    // Four glyphs are 19 wide and too few for a gap, so words 24 apart line up from row to row.
    for (int32_t x = 120; x < 500; x += 24)
        evenWords.text({x, 200}, 4, 25);
    Page mixedWords;
    mixedWords.text({120, 200}, 80, 25);
    // A bin is a quarter of a degree, so the tolerances are one and two bins. A turn of 0.4 lies
    // within the half degree that is taken for no skew.
    for (const auto& [page, tolerance] : {std::pair{&evenWords, 0.2501}, {&mixedWords, 0.5001}}) {
        for (const auto& [turn, expected] : {std::pair{1.0, 1.0}, {2, 2}, {-3, -3}, {5, 5}, {10, 10}, {0.4, 0}}) {
            TessaryAnalysis analysis = segmented(page->turned(turn));
            TessaryEstimateSkew(analysis);
            EXPECT_NEAR(analysis.m_Skew, radians(expected), radians(tolerance)) << turn;
        }
    }
}

TEST(PageSkew, NeedsTwentyObjects)
{
    for (const int32_t count : {19, 20}) {
        Page page;
        // Each square lies 28 to the right of the last and 1 below it: atan(1 / 28) = 2.05 degrees
        // falls into the bin of 2 degrees.
        for (int32_t i = 0; i < count; ++i)
            page.frame({30 + 28 * i, 36 + 28 * i, 100 + i, 106 + i}, 1);
        TessaryAnalysis analysis = segmented(page);
        TessaryEstimateSkew(analysis);
        EXPECT_NEAR(analysis.m_Skew, count < 20 ? 0 : radians(2), 1e-9);
    }
}

TEST(PageSkew, SolidRegionsBecomeRectanglesWhereThereIsRoom)
{
    Page page;
    // Squares of 10000 pixels that lack their lower left quarter. The small frame sits in the
    // notch of the second, which therefore has no room to grow and stays at 7500.
    for (const int32_t left : {100, 300})
        page.fill({left, left + 100, 100, 200}).fill({left, left + 50, 150, 200}, Page::kPaper);
    TessaryAnalysis analysis = segmented(page.frame({310, 330, 170, 190}, 1));
    TessaryEstimateSkew(analysis);
    EXPECT_EQ(analysis.m_regions[0].m_size_in_pixels, 10000);
    EXPECT_EQ(analysis.m_regions[1].m_size_in_pixels, 7500);
}

}  // namespace
}  // namespace dravix::zoning
