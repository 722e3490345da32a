/*
 * Runs made-up pictures through the print exposure stage and compares the adjustments and pixels
 * that come out with worked figures. Some tests set highlight, shadow, midtone and hue on the bus
 * and look at the pixels; others let the stage measure a picture and look at the values it chose.
 * What is put on the bus stays there until the test ends, so the order of the calls matters within
 * a test, while GoogleTest builds a new fixture for each one.
 */
#include "analysis/exposure/photo_rig.h"
#include "dravix/enums.h"

namespace dravix::test {
namespace {

using testing::ElementsAre;

class PrintExposure : public testing::Test, public PhotoRig<TphotPrt> {};

TEST_F(PrintExposure, StartsAQuarterBrighterAndIsTheIdentityAtZero)
{
    EXPECT_THAT(adjustments(), ElementsAre(27, 0, 0));
    // The starting highlight of 27 takes 27 * 491.51 = 13271 levels off the white point, and 65535
    // / (65535 - 13271) is 1.254.
    EXPECT_NEAR(toned({20000, 0, 0})[0], 20000 * 1.254, 5);
    bus.setParam(kParamPrintHighlight, 0);
    EXPECT_EQ(pass(ramp(0, kMaxSample)).bytes, ramp(0, kMaxSample).bytes);
}

TEST_F(PrintExposure, AdjustmentsMoveColourAndGreyAlike)
{
    struct Case {
        int highlight, shadow, midtone, level, expected;
    };
    // Highlight 100 puts the white point at 16384, so 8192 comes out as half of the range; -100 is
    // gentler and only lowers white to three quarters. Midtone 100 is a gamma of 2, which turns a
    // quarter into a half, and -100 turns a half into a quarter.
    for (const Case& each : {Case{100, 0, 0, 8192, 32767},
                             {-100, 0, 0, 65535, 49152},
                             {0, -100, 0, 2184, 0},
                             {0, 100, 0, 0, 4369},
                             {0, 0, 100, 16384, 32768},
                             {0, 0, -100, 32768, 16384}}) {
        SCOPED_TRACE(each.level);
        bus.setParam(kParamHighlight, each.highlight);
        bus.setParam(kParamShadow, each.shadow);
        bus.setParam(kParamMidtoneGamma, each.midtone);
        const Image picture = flatColor({each.level, each.level, each.level});
        EXPECT_NEAR(pass(picture).at(0, 0, 2), each.expected, 2);
        EXPECT_NEAR(pass(greenChannelOf(picture)).at(0, 0), each.expected, 2);
    }
}

TEST_F(PrintExposure, AHueBendsTheChannelsApart)
{
    bus.setParam(kParamHighlight, 0);
    bus.setParamDouble(kParamMidtoneHueX, 1);
    const auto [red, green, blue] = toned({32768, 32768, 32768});
    // A hue x of 1 gives red a gamma of 1.5 and the two others 0.75, so the three still average 1.
    EXPECT_NEAR(red, kMaxSample * std::pow(0.5, 1 / 1.5), 3);
    EXPECT_NEAR(green, kMaxSample * std::pow(0.5, 1 / 0.75), 3);
    EXPECT_EQ(blue, green);
}

TEST_F(PrintExposure, StretchesAPhotographWithinLimits)
{
    analyse(ramp(1000, 50000));
    EXPECT_EQ(highlight(), 32);
    EXPECT_NEAR(shadow(), -48, 2);
    EXPECT_EQ(midtone(), 0);
    EXPECT_LT(hueLength(), 0.01);

    analyse(ramp(2000, 30000));
    // Without limits, white at 30000 would ask for a highlight of 72 and black at 2000 for a
    // shadow of about -92.
    EXPECT_THAT(adjustments(), ElementsAre(40, -69, 0));
}

TEST_F(PrintExposure, DropsTheWhitePointBelowPaper)
{
    // A hundredth of the page is at level 60000, and the paper lies a little or well below that.
    struct Case {
        bool gray;
        int paperLevel;
        double paperShare;
        int drop;
    };
    // The drop grows with the share of paper and not with its distance from the white point. A
    // grey page needs more paper than a coloured one for the same drop.
    for (const Case& each : {Case{false, 58000, 0.45, 7680},
                             {false, 58000, 0.25, 3840},
                             {false, 50000, 0.25, 3840},
                             {false, 58000, 0.1, 0},
                             {true, 58000, 0.6, 7680},
                             {true, 58000, 0.45, 1280}}) {
        const Image page = evenlySpread([&](double shade) {
            const int level = shade < 0.01 ? 60000 : shade < each.paperShare ? each.paperLevel : 5000;
            return Rgb{level, level, level};
        });
        analyse(each.gray ? greenChannelOf(page) : page, {.exposure = true});
        EXPECT_NEAR(highlight(), (kMaxSample - 60000 + each.drop) / 491.51, 0.5) << each.paperShare;
    }
}

TEST_F(PrintExposure, AChannelWithoutLightTakesAfterClippedOnes)
{
    // Paper 530 bins below the top is found only in the window of three clipped channels.
    const Image cyanPage = evenlySpread([](double shade) {
        const int level = shade < 0.01 ? kMaxSample : shade < 0.45 ? 65520 - 530 * 16 : 5000;
        return Rgb{0, level, level};
    });
    analyse(cyanPage, {.exposure = true});
    // The clipped hundredth counts as level 65520, the last bin, which makes the highlight 7695 /
    // 491.51 = 15.7.
    EXPECT_NEAR(highlight(), (kMaxSample - 65520 + 7680) / 491.51, 0.5);
}

TEST_F(PrintExposure, TakesOutAThirdOfACast)
{
    const Image tinted = ramp(1000, 50000, {1, 0.9, 0.9});
    EXPECT_NEAR(castOf(analyse(tinted)), 0.075, 0.005);
    // Red is the strong channel, so x goes below zero to lower its gamma; green and blue are
    // equal, which leaves y at zero.
    EXPECT_NEAR(hue().x, -0.087, 0.01);
    EXPECT_NEAR(hue().y, 0, 0.01);
}

TEST_F(PrintExposure, RestoresFadedColourWheneverTheSelectionMoves)
{
    bus.put(kParamPreviewValid, true);
    bus.put(kParamAutoExposureEnabled, true);
    restoreFadedColor();
    const Image faded = ramp(8000, 45000, {1, 0.8, 0.65});
    pass(faded);
    EXPECT_LT(castOf(pass(faded)), 0.03);
    // Restoring may go beyond the 40 at which the ordinary stretch stops.
    EXPECT_EQ(highlight(), 43);
    EXPECT_NEAR(shadow(), -61, 2);
    EXPECT_EQ(midtone(), -60);

    // So strong a cast takes the weak channel's white point past 32 bits on the way.
    const Image blueless = ramp(8000, 65000, {1, 1, 0.3});
    bus.put(kParamSelectionBounds, nullptr);
    pass(blueless);
    EXPECT_LT(castOf(pass(blueless)), castOf(blueless) / 4);
}

TEST_F(PrintExposure, BrightnessAndContrastAreViewsOfHighlightAndShadow)
{
    EXPECT_EQ(bus.getParam(kParamBrightness), 1);
    struct Case {
        int control, highlight, shadow;
    };
    // Controls are held to -127 to 128, so 500 acts as 128. At 64, half way, the highlight is half
    // way from 27 to 100 and the shadow half way from 0 to -100.
    for (const Case& each : {Case{500, 100, -100}, {64, 63, -50}, {0, 27, 0}, {-25, 0, 20}, {-500, -100, 100}}) {
        bus.setParam(kParamBrightness, each.control);
        bus.setParam(kParamContrast, each.control);
        EXPECT_THAT(adjustments(), ElementsAre(each.highlight, each.shadow, 0));
        EXPECT_NEAR(bus.getParam(kParamBrightness), std::clamp(each.control, -127, 128), 2);
        EXPECT_NEAR(bus.getParam(kParamContrast), std::clamp(each.control, -127, 128), 2);
    }
}

TEST_F(PrintExposure, FollowsTheDevicesTargetsAndPresetsDoNotPileUp)
{
    bus.setParam(kParamCrudeExposure, CE_DARKER);
    bus.setParam(kParamCrudeExposure, CE_DARKEST);
    EXPECT_THAT(adjustments(), ElementsAre(6, 0, -67));
    bus.setParam(kParamCrudeExposure, CE_NORMAL);

    // White at 70 percent, black at 1 percent.
    bus.put(kParamPrintWhiteTarget, 1300);
    bus.put(kParamPrintBlackOffset, 990);
    EXPECT_THAT(adjustments(), ElementsAre(40, 0, 0));
    bus.put(kParamADFEnabled, true);
    EXPECT_EQ(shadow(), -30);
    bus.put(kParamADFEnabled, false);
    EXPECT_EQ(shadow(), 0);
    bus.setParam(kParamCrudeExposure, CE_LIGHTER);
    EXPECT_THAT(adjustments(), ElementsAre(40, -30, 33));

    // A highlight set by hand holds: the new target no longer moves it.
    bus.setParam(kParamHighlight, 10);
    bus.put(kParamPrintWhiteTarget, 1100);
    EXPECT_EQ(highlight(), 10);
}

TEST_F(PrintExposure, APresetReadsBackAsPut)
{
    EXPECT_EQ(bus.getParam(kParamCrudeExposure), CE_NORMAL);
    for (const int preset : {CE_DARKEST, CE_LIGHTER, CE_NORMAL, CE_LIGHTEST}) {
        bus.setParam(kParamCrudeExposure, preset);
        EXPECT_EQ(bus.getParam(kParamCrudeExposure), preset);
    }
}

}  // namespace
}  // namespace dravix::test
