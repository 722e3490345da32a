/*
 * Checks the scores that rate a region as junk or photo, along with colour clustering and profile
 * smoothness. The score tests paint a page, binarize it at a fixed threshold and place regions by
 * hand, which keeps segmentation out of the result. They preset what the scorer needs, such as
 * earlier scores or the solid flag, run it and read the statistics left in the region. The
 * clustering and smoothness tests feed in colours and profiles directly.
 */
#include <gmock/gmock.h>

#include "zoning/pages.h"
#include "zoning/scoring/chroma_clusters.h"
#include "zoning/scoring/photo_score.h"
#include "zoning/scoring/scores.h"
#include "zoning/scoring/tables.h"
#include "zoning/segmentation/threshold.h"

namespace dravix::zoning {
namespace {

// The threshold has to be set before TessaryBinarize. It is fixed so that the grey of a case alone
// decides what counts as ink.
TessaryAnalysis withRegion(const Page& page, const Box& box, int32_t bits = kGreyBits)
{
    TessaryAnalysis analysis = page.load(bits);
    analysis.m_threshold = 128;
    TessaryBinarize(analysis);
    analysis.m_regions = {regionOf(box)};
    return analysis;
}

TEST(JunkScore, GrowsWithHowFarARegionFallsShort)
{
    // At 75 dpi a speck is below 9 pixels, a thin shape at most 3.75 thick, and the margin 8 wide.
    constexpr Scores kText{.text = 1};
    constexpr Scores kDrawing{.drawing = 1};
    // Each region enters with the scores in before and should leave with junk. Compare rows: the
    // 10 x 10 square gets 0 at grey 0 but 0.5 at grey 117, and the 300 x 40 strip gets 0 as text
    // but 0.4 as a drawing.
    const struct {
        Box box;
        uint8_t grey;
        Scores before;
        double junk;
        const char* what;
    } cases[] = {
        {{50, 53, 50, 51}, 0, kText, 0.7, "speck"},
        {{50, 60, 50, 60}, 117, kText, 0.5, "faint"},
        {{50, 60, 50, 60}, 200, kText, 0.4 + 0.9 / 100, "without ink"},
        {{50, 60, 50, 60}, 0, kText, 0, "small but dark"},
        {{100, 397, 0, 3}, 0, kText, 0.4 + 0.375 / 2.97, "thin, on the border"},
        {{100, 400, 0, 11}, 0, kText, 0.4 + 0.8 / 5, "within the margin"},
        {{100, 400, 0, 40}, 0, kText, 0, "text that reaches into the page"},
        {{100, 400, 0, 40}, 0, kDrawing, 0.4, "a drawing along the border"},
        {{100, 200, 0, 150}, 0, kDrawing, 0, "a drawing that stands on the border"},
        {{100, 150, 0, 50}, 0, kDrawing, 0.4 + 0.225, "a small drawing on the border"},
    };
    for (const auto& [box, grey, before, junk, what] : cases) {
        TessaryAnalysis analysis = withRegion(Page().fill(box, grey), box);
        analysis.m_regions[0].m_stats = before;
        TessaryScoreSmallRegions(analysis);
        EXPECT_NEAR(analysis.m_regions[0].m_stats.junk, junk, 1e-9) << what;
    }
}

TEST(JunkScore, ARuleColumnNeedsContentOnBothSides)
{
    TessaryAnalysis analysis = withRegion(Page(), {300, 320, 100, 400});
    analysis.m_regions[0].m_structure = Structure::kRuleColumn;
    // The regions pile up: the first round has content on the left alone, the second on both
    // sides. The fall from 0.4 to 0.1 also shows that scoring again does not add to the old junk.
    for (const auto& [content, junk] : {std::pair{Box{100, 200, 100, 400}, 0.4}, {{400, 500, 100, 400}, 0.1}}) {
        analysis.m_regions.push_back(regionOf(content));
        TessaryScoreDrawing(analysis);
        TessaryScoreSmallRegions(analysis);
        EXPECT_NEAR(analysis.m_regions[0].m_stats.junk, junk, 1e-9);
    }
}

template <typename ColourAt>
double photoScore(ColourAt colourAt, int32_t bits = kColourBits)
{
    const Box box{0, 160, 0, 160};
    TessaryAnalysis analysis = withRegion(Page(box).paint(box, colourAt), box, bits);
    analysis.m_regions[0].m_solid = true;
    TessaryScorePhotoDrawing(analysis);
    return analysis.m_regions[0].m_stats.photo;
}

// Patches of that many clearly different colours.
auto patches(int32_t count)
{
    return [=](int32_t x, int32_t) {
        // 160 is the width of the page in photoScore. Patch 13 gets 40 + 1 * 60 = 100 and 40 + 3 *
        // 60 = 220; beyond 16 patches the second channel would pass 255 and wrap.
        const int32_t patch = x * count / 160;
        return Page::Colour{static_cast<uint8_t>(40 + patch % 4 * 60), static_cast<uint8_t>(40 + patch / 4 * 60), 90};
    };
}

TEST(PhotoScore, FlatColoursAreADrawingAndRampsAPhoto)
{
    for (const int32_t bits : {kGreyBits, kColourBits}) {
        EXPECT_DOUBLE_EQ(photoScore([](int32_t x, int32_t) { return 20 + x; }, bits), 1.1);
        EXPECT_DOUBLE_EQ(photoScore([](int32_t, int32_t) { return 80; }, bits), 0.1);
        EXPECT_DOUBLE_EQ(photoScore([](int32_t x, int32_t) { return x < 60 ? 30 : 170; }, bits), 0.1);
        EXPECT_DOUBLE_EQ(photoScore([](int32_t, int32_t) { return 0; }, bits), 0.1);
    }
    // Pure primaries lie on the rim of the chroma plane.
    EXPECT_DOUBLE_EQ(photoScore([](int32_t x, int32_t) {
                         return x < 80 ? Page::Colour{255, 0, 0} : Page::Colour{0, 255, 0};
                     }),
                     0.1);
    EXPECT_DOUBLE_EQ(photoScore(patches(13)), 0.1);
    EXPECT_DOUBLE_EQ(photoScore(patches(14)), 1.1);
}

TEST(PhotoScore, RisesWithTheVarianceOfAShade)
{
    // One shade of 96 equally frequent levels, whose centre lies within half a level of their mean.
    const Box box{0, 96, 0, 96};
    TessaryAnalysis analysis = withRegion(Page(box).paint(box, [](int32_t x, int32_t) { return 50 + x; }), box);
    analysis.m_regions[0].m_solid = true;
    TessaryScorePhotoDrawing(analysis);
    const double variance = (96 * 96 - 1) / 12.0;
    // The variance is 9215 / 12 = 767.92, which gives 0.1 + 219.47 / 400 = 0.649. A centre half a
    // level off adds 0.25 to the variance, or 0.0006 to the score, which the tolerance covers.
    EXPECT_NEAR(analysis.m_regions[0].m_stats.photo, 0.1 + (variance - 548.45) / 400, 0.001);
}

TEST(PhotoScore, FallsBackOnAHundredEqualPeaks)
{
    // Ten steps of a by ten of b give 100 distinct colours of 256 pixels each, since a + b and b -
    // a together determine both.
    const auto lattice = [](int32_t x, int32_t y) {
        const int32_t a = x / 16 * 12;
        const int32_t b = y / 16 * 12;
        return Page::Colour{static_cast<uint8_t>(20 + a + b), static_cast<uint8_t>(128 + b - a), 128};
    };
    EXPECT_DOUBLE_EQ(photoScore(lattice), 0.36);
}

TEST(ChromaClusters, AShoulderJoinsItsHillButASeparatePeakDoesNot)
{
    std::vector<OpponentColour> colours;
    // Counts for the levels 100 to 115 of the third channel. The rise to 1200 at 107 follows a dip
    // that stays at 900, so it belongs to the hill; the 450 at 115 stand behind five empty levels.
    // Clusters are numbered from 1.
    const std::array counts{9000, 9000, 9000, 900, 900, 900, 900, 1200, 1200, 1200, 0, 0, 0, 0, 0, 450};
    for (size_t i = 0; i < counts.size(); ++i)
        colours.insert(colours.end(), counts[i], {100, 100, static_cast<uint8_t>(100 + i)});
    ChromaClusters clusters(colours, 100000);
    ASSERT_EQ(clusters.cluster(), TESSARY_OK);
    ASSERT_EQ(clusters.count(), 2);
    EXPECT_EQ(clusters.centre(1).b, 101);
    EXPECT_EQ(clusters.clusterOf({100, 100, 108}), 1);
    EXPECT_EQ(clusters.clusterOf({100, 100, 115}), 2);
}

TEST(ProfileSmoothness, EndsOnShortProfiles)
{
    // A flat profile scores 0, a steady ramp up to 0.9 more than 0.8, and one that alternates
    // between 0 and 1 scores 0 again.
    Profile profile(19);
    EXPECT_EQ(TessaryProfileSmoothness(profile), 0);
    for (size_t i = 0; i < profile.size(); ++i)
        profile[i].ratio = 0.05 * static_cast<double>(i);
    EXPECT_GT(TessaryProfileSmoothness(profile), 0.8);
    for (size_t i = 0; i < profile.size(); ++i)
        profile[i].ratio = static_cast<double>(i % 2);
    EXPECT_EQ(TessaryProfileSmoothness(profile), 0);
}

}  // namespace
}  // namespace dravix::zoning
