/*
 * Tests how lines are read from projection profiles, how thin rules turn into columns of content,
 * and how the content of a frame is recovered. The peak tests hand in a ready profile, so a page
 * of one pixel is enough to carry the resolution. The region tests draw a page, binarize it and
 * profile a region placed by hand. The rule tests draw nothing and work on the region list alone.
 */
#include "zoning/structure/structure.h"

#include <gmock/gmock.h>

#include "zoning/pages.h"
#include "zoning/segmentation/threshold.h"
#include "zoning/structure/profile_peaks.h"
#include "zoning/structure/region_profile.h"
#include "zoning/structure/rule_groups.h"

namespace dravix::zoning {
namespace {

using testing::FieldsAre;

// Bands of ink of those sizes, six lines apart.
Profile stripes(const std::vector<int32_t>& sizes, double ratio = 0.6)
{
    // A profile line holds its length, its ink and the ratio of the two.
    const ProfileLine paper{100, 0, 0};
    Profile profile(6, paper);
    for (const int32_t size : sizes) {
        profile.insert(profile.end(), size, {100, TessaryRound(100 * ratio), ratio});
        profile.insert(profile.end(), 6, paper);
    }
    return profile;
}

TEST(ProfilePeaks, CountsAndSizesLines)
{
    const TessaryAnalysis analysis = Page({0, 1, 0, 1}).load();
    EXPECT_THAT(TessaryAnalyzeProfile(analysis, stripes({8, 8, 8})), FieldsAre(3, 8, 8, 8, 8));
    // The second and third fields are the largest and smallest size, and the fourth is the mean:
    // 36 / 4 = 9.
    EXPECT_THAT(TessaryAnalyzeProfile(analysis, stripes({4, 10, 10, 12})), FieldsAre(4, 12, 4, 9, 8));
    EXPECT_EQ(TessaryAnalyzeProfile(analysis, stripes({8, 8}, 0.09)).count, 0);
    EXPECT_EQ(TessaryAnalyzeProfile(analysis, {{5, 5, 1}}).count, 0);
    // At 30 dpi nothing is smoothed, and a single line is enough.
    EXPECT_THAT(TessaryAnalyzeProfile(Page({0, 1, 0, 1}).load(8, 30), {{5, 5, 1}}), FieldsAre(1, 1, 1, 1, 1));
}

TEST(ProfilePeaks, IgnoresLinesThatOnlyGrazeTheRegion)
{
    Profile profile = stripes({8, 8});
    // Solid ink, but across 3 pixels where the other lines are 100 long.
    profile.insert(profile.end(), 5, {3, 3, 1});
    EXPECT_EQ(TessaryAnalyzeProfile(Page({0, 1, 0, 1}).load(), profile).count, 2);
}

TEST(ProfilePeaks, AFaintLineOfATableDoesNotGrowOverTheStrongOneBeforeIt)
{
    // Had it taken in the 0.9, its own flank of 0.2 would be too low to belong to it.
    Profile profile;
    for (const double ratio : {0.0, 0.8, 0.9, 0.15, 0.2, 0.2, 0.0})
        profile.push_back({100, TessaryRound(100 * ratio), ratio});
    EXPECT_THAT(TessaryAnalyzeTableProfile(Page({0, 1, 0, 1}).load(kGreyBits, 15), profile),
                testing::ElementsAre(false, true, true, true, true, true, false));
}

TessaryAnalysis binarized(const Page& page)
{
    TessaryAnalysis analysis = page.load();
    analysis.m_threshold = 128;
    TessaryBinarize(analysis);
    return analysis;
}

TEST(RegionProfile, FollowsTheSkewInBothDirections)
{
    Page page;
    // Seven rows of five blocks, near the page centre so that the turn keeps them inside the
    // region. Across their width of 140 a row shifts by 140 * tan 8 = 20 pixels, twice the gap
    // between rows, so an upright profile could not separate them.
    for (int32_t y = 340; y < 480; y += 20) {
        for (int32_t x = 240; x < 390; x += 30)
            page.fill({x, x + 20, y, y + 10});
    }
    TessaryAnalysis analysis = binarized(page.turned(8));
    analysis.m_Skew = radians(8);
    TessaryRegion region = regionOf(Box{210, 410, 310, 500});
    TessaryProfileRegion(analysis, region);
    EXPECT_EQ(region.m_n_rows, 7);
    EXPECT_NEAR(region.m_row_height, 10, 1);
    EXPECT_EQ(region.m_n_columns, 5);
    EXPECT_NEAR(region.m_column_width, 20, 1);
}

TEST(RegionProfile, JoinsASliverToItsLine)
{
    const TessaryAnalysis analysis = binarized(Page().fill({100, 130, 100, 103}).fill({100, 130, 109, 121}));
    TessaryRegion region = regionOf(Box{100, 130, 96, 125});
    TessaryProfileRegion(analysis, region);
    EXPECT_THAT(std::pair(region.m_n_rows, region.m_row_height), FieldsAre(1, 16));
    TessaryTextRegionProfile(analysis, region);
    EXPECT_EQ(region.m_n_rows, 2);
}

TEST(RegionProfile, LinesOfHalfAnInchAreNotText)
{
    // Half an inch is 37.5 pixels. The block is 60 high in both rounds, so its width decides.
    for (const auto& [side, structure] : {std::pair{37, Structure::kRegular}, {38, Structure::kIrregular}}) {
        const Box block{100, 100 + side, 100, 160};
        TessaryRegion region = regionOf(block);
        TessaryProfileRegion(binarized(Page().fill(block)), region);
        EXPECT_EQ(region.m_structure, structure) << side;
    }
}

TEST(RuleGroups, BecomeTheContentBetweenThemOrVanish)
{
    const Box left{100, 103, 100, 300};
    const Box middle{300, 302, 90, 300};
    const Box right{500, 501, 100, 310};
    const Box first{120, 180, 150, 160};
    const Box firstToo{200, 280, 200, 210};
    const Box second{320, 480, 150, 160};
    // The three rules are 3, 2 and 1 pixels thick. A column takes its sides from the content and
    // its ends from the rules: 120..280 spans first and firstToo, and 90..310 the furthest ends of
    // the rules.
    const struct {
        std::vector<Box> before, after;
        const char* what;
    } cases[] = {
        {{left, middle, right, first, firstToo, second},
         {{120, 280, 90, 310}, {320, 480, 90, 310}, first, firstToo, second},
         "three rules around two columns"},
        {{left, middle, first, second}, {left, middle, first, second}, "as many columns as rules"},
        {{left, right}, {}, "no content"},
        {{left, {200, 204, 100, 300}}, {left, {200, 204, 100, 300}}, "four pixels are too thick for a rule"},
    };
    for (const bool vertical : {true, false}) {
        // Copied, because after is transposed in place below.
        for (auto [before, after, what] : cases) {
            TessaryAnalysis analysis = Page().load();
            for (const Box& box : before)
                analysis.m_regions.push_back(regionOf(vertical ? box : box.transposed()));
            ASSERT_EQ(resolveRuleGroups(analysis), TESSARY_OK);
            for (Box& box : after)
                box = vertical ? box : box.transposed();
            EXPECT_EQ(boxesOf(analysis.m_regions), after) << what;
            // Size tells the columns apart: each has 160 x 220 = 35200 pixels, far more than the
            // rules and contents.
            for (const TessaryRegion& region : analysis.m_regions)
                EXPECT_EQ(region.m_structure == Structure::kRuleColumn, region.m_size_in_pixels > 30000) << what;
        }
    }
}

TEST(RuleGroups, ABandCutByThePageKeepsItsPlace)
{
    // Along this skew the band leaves through the top of the page well before its left edge.
    TessaryAnalysis analysis = Page().load();
    analysis.m_Skew = std::atan(0.25);
    for (const int32_t x : {400, 600}) {
        // The rules start on y = x / 4 - 90 and end on y = x / 4 - 47.5. At the sides of the
        // content these give 480 / 4 - 90 = 30 and 520 / 4 - 47.5 = 82.5, hence the expected
        // 30..83.
        const int32_t y = x / 4 - 90;
        analysis.m_regions.push_back(regionOf(quadrilateral({x, y}, {x + 2, y}, {x - 8, y + 40}, {x - 10, y + 40})));
    }
    analysis.m_regions.push_back(regionOf(Box{480, 520, 48, 60}));
    ASSERT_EQ(resolveRuleGroups(analysis), TESSARY_OK);
    ASSERT_EQ(analysis.m_regions.size(), 2u);
    EXPECT_THAT(analysis.m_regions[0].box(), FieldsAre(480, 520, 30, 83));
}

TEST(Structure, RecoversWhatAThinFrameEncloses)
{
    Page page;
    const Box frame{100, 400, 100, 400};
    page.frame(frame, 20).text({150, 150}, 40, 14);
    TessaryAnalysis analysis = binarized(page);
    // Set by hand, since only loading and binarizing have run so far.
    analysis.m_smear_x = analysis.m_smear_y = 3;
    analysis.m_regions = {regionOf(frame)};
    ASSERT_EQ(TessaryAnalyzeStructure(analysis), TESSARY_OK);
    EXPECT_EQ(analysis.m_regions[0].m_structure, Structure::kRefined);
    EXPECT_GT(analysis.m_regions.size(), 14u);
}

}  // namespace
}  // namespace dravix::zoning
