/*
 * Checks the stages that turn raw samples of prints, negatives and slides into linear ones through
 * black level, gamma, gain and a shadow band. Each test sets parameters on a Rig and follows
 * single levels, mostly in red through redOf, or searches a ramp for the end of black. Each medium
 * has its own linear mode parameter, and the unit of a black level depends on both medium and
 * mode.
 */
#include "rig.h"
#include "stages/tone/linearize/linearize_print.h"
#include "stages/tone/linearize/negative_linearize.h"
#include "stages/tone/linearize/transparency_linearize.h"

namespace dravix::test {
namespace {

template <class Stage>
int redOf(Rig<Stage>& rig, int level)
{
    return rig.color({level, 30000, 30000})[0];
}

// The first level that the stage does not make black.
template <class Stage>
int firstLevelAboveBlack(Rig<Stage>& rig)
{
    // The ramp covers levels 0 to 3999. The search has no other end than a level above black, so
    // black must end below 4000.
    const Image ramp = rig.run(Image::rgb(4000, 1, [](int x, int) { return Rgb{x, 30000, 30000}; }));
    int level = 0;
    while (ramp.at(level, 0) == 0)
        ++level;
    return level;
}

TEST(Linearize, BlackLevelsCountInTheUnitsOfTheirMedium)
{
    // A print unit is 257 levels, or 256 in linear mode: 10 units make 2570 or 2560, and the next
    // level is the first to show.
    Rig<TlinearizePrint> print({{kParamPrintBlackRed, fixed(10)}});
    EXPECT_EQ(firstLevelAboveBlack(print), 2571);
    print.bus.put(kParamPrintLinearMode, 1);
    EXPECT_EQ(firstLevelAboveBlack(print), 2561);
    EXPECT_EQ(print.color({65535, 5, 6}), (Rgb{65535, 5, 6}));

    // A unit for negatives is one level, or 16 in linear mode, so 100 reaches 100 or 1600.
    Rig<TnegScanLinearize> negative({{kParamNegBlackRed, fixed(100)}});
    EXPECT_EQ(firstLevelAboveBlack(negative), 101);
    negative.bus.put(kParamNegLinearMode, 1);
    EXPECT_EQ(firstLevelAboveBlack(negative), 1601);

    // The red and common levels make 4.5 together. In single levels 5 still comes out black; in
    // linear mode 4.5 * 256 is 1152.
    Rig<TtransparencyLinearize> slide({{kParamSlideBlackRed, fixed(3)}, {kParamSlideBlackCommon, fixed(1.5)}});
    EXPECT_EQ(firstLevelAboveBlack(slide), 6);
    slide.bus.put(kParamSlideLinearMode, 1);
    EXPECT_EQ(firstLevelAboveBlack(slide), 1153);
}

TEST(Linearize, GainFollowsGammaExceptOnSixteenBitNegatives)
{
    // The input is a quarter of full scale. Gamma 2 makes 0.5 of it and the gain then 0.125; with
    // the gain first, 0.0625 becomes 0.25.
    constexpr double kGammaFirst = 0.5 * 0.25 * 65535, kGainFirst = 0.25 * 65535;
    constexpr int kQuarter = 16384;
    for (const int mode : {0, 1}) {
        Rig<TlinearizePrint> print(
            {{kParamPrintGammaRed, fixed(2)}, {kParamPrintGainRed, fixed(0.25)}, {kParamPrintLinearMode, mode}});
        EXPECT_NEAR(redOf(print, kQuarter), kGammaFirst, 1);
        Rig<TtransparencyLinearize> slide(
            {{kParamSlideGammaRed, fixed(2)}, {kParamSlideGainRed, fixed(0.25)}, {kParamSlideLinearMode, mode}});
        EXPECT_NEAR(redOf(slide, kQuarter), kGammaFirst, 1);
        Rig<TnegScanLinearize> negative(
            {{kParamNegGammaRed, fixed(2)}, {kParamNegGainRed, fixed(0.25)}, {kParamNegLinearMode, mode}});
        EXPECT_NEAR(redOf(negative, kQuarter), mode ? kGammaFirst : kGainFirst, 1);
    }
}

TEST(Linearize, PrintsAreLeftAloneUntilAChannelHasAGammaOrABlackLevel)
{
    Rig<TlinearizePrint> rig({{kParamPrintGainGreen, fixed(1.25)}, {kParamPrintGainGrey, fixed(0.5)}});
    EXPECT_EQ(rig.color({1000, 1000, 1000}), (Rgb{1000, 1000, 1000}));
    EXPECT_EQ(rig.grey(1000), 1000);

    // Gains alone do not switch the stage on. This black level does, for all channels: green now
    // gets its 1.25 and grey its 0.5, while blue at 1000 lies below 2570 and turns black.
    rig.bus.putDouble(kParamPrintBlackBlue, 10);
    EXPECT_EQ(rig.color({1000, 1000, 1000}), (Rgb{1000, 1250, 0}));
    EXPECT_EQ(rig.grey(1000), 500);
}

TEST(Linearize, TheShadowBandJoinsUntouchedShadowsToTheCurve)
{
    // The blue black level is there to switch the stage on. Level 4 and width 2 count in 256ths,
    // giving a band from 768 to 1280. It runs straight from 768 to the curve's 2560, so its
    // middle, 1024, becomes (768 + 2560) / 2 = 1664.
    Rig<TlinearizePrint> rig({{kParamPrintBlackBlue, fixed(1)},
                              {kParamPrintGainRed, fixed(2)},
                              {kParamPrintCurveShadowLevel, 4},
                              {kParamPrintCurveShadowWidth, 2}});
    for (const auto& [in, out] : {std::pair{500, 500}, {768, 768}, {1024, 1664}, {1280, 2560}, {2000, 4000}})
        EXPECT_EQ(redOf(rig, in), out);

    // In the other mode the band starts from the black level, 256. The curve is at 2 * 1285 where it ends.
    rig.bus.put(kParamPrintLinearMode, 1);
    rig.bus.putDouble(kParamPrintBlackRed, 1);
    // The band now covers 1024 to 1536. Below it only the black level is subtracted, as in 756 -
    // 256 = 500, and its middle is (768 + 2570) / 2 = 1669.
    for (const auto& [in, out] : {std::pair{200, 0}, {756, 500}, {1024, 768}, {1280, 1669}, {1536, 2570}})
        EXPECT_EQ(redOf(rig, in), out);
}

TEST(Linearize, AShadowBandOutsideTheSampleRangeIsSurvived)
{
    for (const int mode : {0, 1}) {
        // 300 * 256 lies above 65535, and the two extremes times 256 do not fit into 32 bits.
        for (const int32_t level : {-5, 300, INT32_MIN, INT32_MAX}) {
            Rig<TtransparencyLinearize> rig({{kParamSlideLinearMode, mode},
                                             {kParamSlideCurveShadowLevel, level},
                                             {kParamSlideCurveShadowWidth, 4}});
            EXPECT_EQ(redOf(rig, 20000), 20000) << level;
        }
    }
}

TEST(Linearize, TheDeepestShadowsOfSlidesLoseTheirColour)
{
    Rig<TtransparencyLinearize> rig({{kParamSlideDarkThreshold, fixed(150)}});
    // The lead of red over the others shrinks from 200 to 25, an eighth; at threshold 655 below,
    // half of it is left. Both results lie between the pixel and a grey of 50.
    EXPECT_EQ(rig.color({200, 0, 0}), (Rgb{68, 43, 43}));
    EXPECT_EQ(rig.color({1744, 0, 0}), (Rgb{1744, 0, 0}));

    rig.bus.putDouble(kParamSlideDarkThreshold, 10);
    EXPECT_EQ(rig.color({200, 0, 0}), (Rgb{68, 43, 43})) << "too small a threshold keeps the previous one";
    rig.bus.putDouble(kParamSlideDarkThreshold, 655);
    EXPECT_EQ(rig.color({200, 0, 0}), (Rgb{125, 25, 25}));
    // Zero is not treated as too small: it switches the effect off.
    rig.bus.putDouble(kParamSlideDarkThreshold, 0);
    EXPECT_EQ(rig.color({200, 0, 0}), (Rgb{200, 0, 0}));

    rig.bus.putDouble(kParamSlideGainRed, 2);
    EXPECT_EQ(rig.grey(200), 200);
}

}  // namespace
}  // namespace dravix::test
