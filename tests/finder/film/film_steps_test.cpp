/*
 * Checks single steps of the film finder on small handmade inputs whose results can be worked out
 * on paper. Profiles are unrolled by profileOf from stretches of equal counts; the other inputs
 * are masks drawn as text, boxes and a field of noise. The frame tests share kSize, and their
 * literals suit its sides alone. The file keeps no state of its own between tests.
 */
#include <gmock/gmock.h>

#include "finder/film/frame_bands.h"
#include "finder/film/holder.h"
#include "finder/film/holders.h"
#include "finder/film/mount_fit.h"
#include "finder/film/negatives.h"
#include "finder/film/strip_frames.h"
#include "finder/regions/reshape.h"
#include "zoning/toolkit/contour.h"
#include "zoning/toolkit/morphology.h"

namespace dravix::zoning {
namespace {

using testing::ElementsAre;

constexpr FrameSize kSize(75);
// The runs and boxes below are written for these sizes, so a change to them stops the build here
// instead of showing up as puzzling failures further down.
static_assert(kSize.longSide == 103 && kSize.shortSide == 69 && kSize.midSide == 86 && kSize.smallestPiece() == 1185);

struct Level {
    int32_t entries;
    int32_t value;
};

// Unrolls {{1, 1000}, {9, 5}} into ten entries, one of 1000 and nine of 5. The lengths before an
// entry add up to its index, which is how the expected positions are found.
std::vector<int32_t> profileOf(std::initializer_list<Level> levels)
{
    std::vector<int32_t> profile;
    for (const Level& level : levels)
        profile.insert(profile.end(), level.entries, level.value);
    return profile;
}

TEST(Morphology, TreatsTheOutsideAsBackground)
{
    Mask mask = maskOf({"###..#.",  //
                        "####...",  //
                        "####...",  //
                        ".###..o"},
                       {5, 7});
    // A pixel stays only if its whole 3 x 3 neighbourhood is foreground, here (1, 1) and (2, 2).
    // Row 0 and column 0 go because their neighbours outside count as background.
    TessaryErodeRuns(mask);
    EXPECT_EQ(pictureOf(mask), (Picture{".......", ".#.....", "..#....", "......o"}));
    TessaryDilateRuns(mask);
    EXPECT_EQ(pictureOf(mask), (Picture{"###....", "####...", "####...", ".###..o"}));
}

TEST(Retrace, AgreesWithFillingAMask)
{
    Mask blots({0, 200, 0, 200});
    for (int32_t y = 0; y < blots.height(); ++y) {
        for (int32_t x = 0; x < blots.width(); ++x)
            blots.at(x, y) = speckle(x, y) < 130 ? kForeground : kBackground;
    }
    for (TessaryRegion& region : traceObjects(blots)) {
        Mask filled(region.box());
        TessaryPaintRegionRuns(filled, region.m_runs, kForeground);
        TessaryFillEnclosedBackground(filled, kForeground);
        // The mask is painted before this call, so the expected outline comes from the runs as
        // they were first traced.
        TessaryRetraceRegion(region, blots.box());
        ASSERT_EQ(region.m_vertices, traceObjects(filled).front().m_vertices);
    }
}

TEST(FilmThresholds, FollowADistantValleyForMountsOnly)
{
    struct Case {
        int32_t peakEnd, valley, mount, strip;
    };
    // Only the third row tells the two thresholds apart: a valley at 50 is taken for a mount,
    // while a strip stays at 37. In the last row the end of the peak at 40 comes before the valley
    // and is the answer for both.
    for (const Case& expected :
         {Case{10, 20, 20, 20}, Case{10, 45, 37, 37}, Case{10, 50, 50, 37}, Case{40, 50, 40, 40}}) {
        Histogram greys = profileOf({{1, 1000}, {expected.peakEnd - 1, 5}, {kGreyLevels - expected.peakEnd, 6}});
        greys[expected.valley] = 0;
        EXPECT_EQ(mountThreshold(greys), expected.mount);
        EXPECT_EQ(stripHolderThreshold(greys), expected.strip);
    }
}

TEST(FilmThresholds, CutTheLightAboveThinFilmAndBelowTheBase)
{
    const auto cutOf = [](std::initializer_list<Level> levels) { return lightCutOf(profileOf(levels), 48, kSize); };
    // A light peak from 190 on: film when a lamp shows above it, else the light itself.
    EXPECT_EQ(cutOf({{189, 100}, {1, 0}, {18, 400}, {48, 50}}), 208);
    // Only the lamp's 48 greys are weaker than before, and the cut falls from the first of them,
    // 189 + 1 + 18 = 208, to the empty grey at 189.
    EXPECT_EQ(cutOf({{189, 100}, {1, 0}, {18, 400}, {48, 10}}), 189);
    // The lamp from 230 on, and a small peak of clear film from 170 on.
    EXPECT_EQ(cutOf({{128, 900}, {41, 2}, {1, 0}, {20, 100}, {39, 1}, {1, 0}, {26, 900}}), 169);
    EXPECT_EQ(cutOf({{128, 100}, {41, 2}, {1, 0}, {20, 100}, {39, 1}, {1, 0}, {26, 900}}), 229);
}

TEST(MountFit, MovesAStretchOntoSharpEdges)
{
    // A stretch of 100 reaches 10 entries and tolerates 3.
    const auto refined = [](std::initializer_list<Level> levels) {
        return TessaryRefineStretchEdges(profileOf(levels), {20, 120});
    };
    EXPECT_EQ(refined({{22, 10}, {97, 100}, {31, 10}}), (Interval{22, 119}));
    // With a single edge found, the other end follows at the full length, 26 + 100.
    EXPECT_EQ(refined({{26, 10}, {124, 100}}), (Interval{26, 126}));
    EXPECT_EQ(refined({{114, 100}, {36, 10}}), (Interval{14, 114}));
    // The edges at 25 and 113 are 88 apart, too few for a pair, so the length stays 100 and the
    // stretch settles between 25..125 and 13..113.
    EXPECT_EQ(refined({{25, 10}, {88, 100}, {37, 10}}), (Interval{18, 118}));
    EXPECT_EQ(refined({{26, 30}, {124, 100}}), (Interval{20, 120}));
    EXPECT_EQ(refined({{26, 0}, {124, 100}}), (Interval{20, 120}));
}

TEST(StripFrames, FitsRunsToTheSidesOfAFrame)
{
    const auto fitted = [](std::initializer_list<Level> levels) {
        return TessaryFitFrameRuns(profileOf(levels), kSize);
    };
    // Runs that end in nothing keep their ends, however short or long.
    EXPECT_THAT(fitted({{5, 0}, {20, 60}, {5, 0}, {108, 60}, {5, 0}}), ElementsAre(Interval{5, 25}, Interval{30, 138}));
    // At the ends of the profile, more of the same stays and a thin rim goes.
    EXPECT_THAT(fitted({{113, 60}}), ElementsAre(Interval{0, 113}));
    // The 101 strong entries run from 6 to 107; one more on each side makes the 103 of a frame.
    EXPECT_THAT(fitted({{6, 5}, {101, 60}, {6, 5}}), ElementsAre(Interval{5, 108}));
    EXPECT_THAT(fitted({{3, 20}, {107, 60}, {3, 20}}), ElementsAre(Interval{2, 110}));
    // Three frames in one run part at their weakest entries.
    EXPECT_THAT(fitted({{103, 60}, {1, 30}, {103, 60}, {1, 20}, {103, 60}}),
                ElementsAre(Interval{0, 103}, Interval{104, 207}, Interval{208, 311}));
}

TEST(FrameBands, DeclineWhenTheirNumberDependsOnTheOrder)
{
    // Across x, the middle box shares 19 columns with each of the others, while left and right are
    // 31 apart. Whether those two end up in one band thus hangs on when the middle one is met.
    const Box middle{50, 119, 0, 103}, left{0, 69, 112, 215}, right{100, 169, 224, 327};
    EXPECT_FALSE(TessaryFitFrameBands(Boxes{middle, left, right}, kSize));
    EXPECT_TRUE(TessaryFitFrameBands(Boxes{left, middle, right}, kSize));
}

TEST(FramePieces, TakeTheExtentOfAWholeFrameInLine)
{
    // The second piece is whole along y but has lost 20 columns, which it regains from the first.
    // The third is whole along x and takes 132..235 from the second.
    Frames frames{regionOf(Box{60, 131, 20, 123}), regionOf(Box{80, 131, 132, 235}), regionOf(Box{210, 281, 140, 225})};
    TessaryJoinFramePieces(Page().load(), frames);
    EXPECT_THAT(boxesOf(frames), ElementsAre(Box{60, 131, 20, 123}, Box{60, 131, 132, 235}, Box{210, 281, 132, 235}));
}

}  // namespace
}  // namespace dravix::zoning
