/*
 * Builds full regions from hand-made ones and checks their type, shares, outline, visibility and
 * colour. Regions are put straight into a loaded analysis, with scores chosen by the test, so the
 * steps that find and score regions on a page play no part. TessaryBuildFullRegions then turns
 * them into m_full_regions, which the tests index in the order of adding. That order matters for
 * colour too, as the last test shows.
 */
#include "zoning/result/full_regions.h"

#include <gmock/gmock.h>

#include "zoning/pages.h"
#include "zoning/result/region_colour.h"

namespace dravix::zoning {
namespace {

constexpr Scores kText{.text = 1};
constexpr Scores kPhoto{.photo = 1};

// Overwrites the scores of the new region, so a test decides its type by the one score it sets.
void add(TessaryAnalysis& analysis, const Polygon& polygon, const Scores& scores)
{
    analysis.m_regions.emplace_back(regionOf(polygon)).m_stats = scores;
}

TEST(FullRegions, TakeTheEarliestBestTypeAndNormalise)
{
    const struct {
        Scores scores;
        TessaryRegionType type;
        double text;
    } cases[] = {{{0, 0.3, 0.3, 0, 0.1}, TESSARY_TEXT, 3.0 / 7},
                 {{0.3, 0.3, 0, 0, 0}, TESSARY_JUNK, 0.5},
                 {{0, 5e-7, 0, 0, 2}, TESSARY_TABLE, 0},
                 {{}, TESSARY_TEXT, 0.2}};
    // The text share is its score over the sum: 0.3 of 0.7 gives 3/7. A tie goes to the earlier
    // type, so junk wins over text and text over photo. A share as small as 5e-7 of 2 comes out as
    // exactly 0. Without any score the result is text, with 0.2 for its share.
    for (const auto& [scores, type, text] : cases) {
        TessaryAnalysis analysis = Page().load();
        analysis.m_Skew = 0.1;
        add(analysis, rectangleOf({10, 20, 10, 20}), scores);
        TessaryBuildFullRegions(analysis);
        const TessaryFullRegion& region = analysis.m_full_regions.at(0);
        EXPECT_EQ(region.m_type, type);
        EXPECT_EQ(region.m_hidden, type == TESSARY_JUNK);
        EXPECT_DOUBLE_EQ(region.m_stats.text, text);
        EXPECT_EQ(region.m_skew, 0.1);
    }
}

TEST(FullRegions, BecomeRectanglesUnlessThatSpoilsANeighbour)
{
    // A square of 100 x 100 with a notch in its top right corner, and a caption in or beside the notch.
    const struct {
        Scores scores;
        int32_t notch;
        Box caption;
        bool rectangle, swallowed;
    } cases[] = {
        {kPhoto, 30, {180, 195, 105, 125}, true, true},        {kPhoto, 30, {180, 205, 105, 115}, false, false},
        {kPhoto, 30, {172, 198, 102, 128}, false, false},      {kPhoto, 40, {300, 310, 100, 110}, false, false},
        {kText, 40, {300, 310, 100, 110}, true, false},        {kText, 30, {180, 195, 105, 125}, false, false},
        {{.table = 1}, 30, {300, 310, 100, 110}, false, false}};
    // A notch of 30 spans x 170 to 200 and y 100 to 130 and takes 900 of the 10000 pixels. The
    // photo fills it when the caption is small and lies wholly inside, and hides the caption. A
    // caption that sticks out to 205, or one of 26 by 26, prevents that. With a notch of 40 and
    // the caption far away, the photo keeps its shape but text becomes a rectangle.
    for (const auto& [scores, notch, caption, rectangle, swallowed] : cases) {
        TessaryAnalysis analysis = Page().load();
        const Point inner{200 - notch, 100 + notch};
        add(analysis, {{100, 100}, {inner.x, 100}, inner, {200, inner.y}, {200, 200}, {100, 200}, {100, 100}}, scores);
        add(analysis, rectangleOf(caption), kText);
        TessaryBuildFullRegions(analysis);
        SCOPED_TRACE(testing::PrintToString(caption));
        EXPECT_EQ(analysis.m_full_regions[0].m_size_in_pixels, rectangle ? 10000 : 10000 - notch * notch);
        EXPECT_EQ(analysis.m_full_regions[1].m_hidden, swallowed);
    }
}

TEST(RegionColour, NeedsATintOrEnoughColouredPixels)
{
    constexpr Page::Colour kRed{200, 100, 100};
    const struct {
        Box region, patch;
        Page::Colour colour;
        bool hasColour;
        const char* what;
    } cases[] = {{{0, 50, 0, 50}, {0, 50, 0, 50}, {100, 100, 140}, true, "tinted"},
                 {{0, 50, 0, 50}, {0, 50, 0, 50}, {100, 100, 115}, false, "a slight cast"},
                 {{0, 400, 0, 400}, {0, 20, 0, 18}, kRed, true, "a sixteenth of a square inch of strong colour"},
                 {{0, 400, 0, 400}, {0, 20, 0, 17}, kRed, false, "just less"},
                 {{0, 40, 0, 40}, {0, 10, 0, 9}, kRed, true, "a twentieth of a small region"},
                 {{0, 40, 0, 40}, {0, 10, 0, 7}, kRed, false, "less than that"}};
    // At 75 dots an inch a sixteenth of a square inch is about 352 pixels: 20 by 18 is enough, 20
    // by 17 is not. In the region of 40 by 40 a twentieth is 80, so 90 pixels pass and 70 fail.
    // The same page loaded in grey must never count as coloured.
    for (const auto& [region, patch, colour, hasColour, what] : cases) {
        for (const int32_t bits : {kGreyBits, kColourBits}) {
            TessaryAnalysis analysis = Page().fill(region, 100).tint(patch, colour).load(bits);
            add(analysis, rectangleOf(region), kPhoto);
            TessaryBuildFullRegions(analysis);
            EXPECT_EQ(analysis.m_full_regions[0].m_has_colour, hasColour && bits == kColourBits) << what;
        }
    }
}

TEST(RegionColour, ComesFromAnEnclosedRegionOnceThatWasTested)
{
    const Box stamp{100, 110, 100, 110};
    TessaryAnalysis analysis = Page().tint(stamp, {200, 0, 0}).load(kColourBits);
    // The stamp's 100 pixels are too few to colour either large region directly. The last region
    // comes after the stamp and finds it already tested. The first comes before it, and gains its
    // colour only when TessaryTestColour goes over the finished regions again.
    for (const Box& box : {Box{40, 400, 40, 400}, stamp, Box{50, 300, 50, 300}})
        add(analysis, rectangleOf(box), kText);
    TessaryBuildFullRegions(analysis);
    EXPECT_FALSE(analysis.m_full_regions[0].m_has_colour);
    EXPECT_TRUE(analysis.m_full_regions[2].m_has_colour);
    TessaryTestColour(analysis);
    EXPECT_TRUE(analysis.m_full_regions[0].m_has_colour);
}

}  // namespace
}  // namespace dravix::zoning
