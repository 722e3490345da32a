/*
 * Checks the exposure stages for slides and for negatives on synthetic pictures, with one fixture
 * for each that joins the shared rig to its stage. Tests set parameters on the bus or have them
 * measured, run passes, and compare the pixels and parameters that come out. What a pass measures
 * takes effect in the next one, so most tests go through analyse, which runs two. Bus and stage
 * last for a whole test, so later steps build on the settings of earlier ones.
 */
#include "analysis/exposure/photo_rig.h"

namespace dravix::test {
namespace {

using testing::ElementsAre;

class SlideExposure : public testing::Test, public PhotoRig<TphotTransparency> {
protected:
    // The colour that the stage reports for a pixel of that colour, between passes.
    Rgb probed(Rgb color)
    {
        // Answers the probe itself with the first pixel of its flat picture, so that the stage has
        // a known colour to tone without a pass.
        struct Answering : ImageSource {
            using ImageSource::ImageSource;
            bool probePixel(TpixelSample& sample) override
            {
                sample.take(&image.at(0, 0), image.format.m_channels);
                return true;
            }
        } answering(bus.root(), flatColor(color));
        stage.connect(&answering);
        TpixelSample sample;
        EXPECT_TRUE(stage.probePixel(sample));
        // The answering source ends with this call, so the rig's own source has to be back in
        // place before the return.
        stage.connect(&source);
        return {sample.toned[0], sample.toned[1], sample.toned[2]};
    }
};

TEST_F(SlideExposure, LiftsADarkSlideOnlySoFar)
{
    analyse(ramp(500, 30000));
    EXPECT_NEAR(highlight(), 69, 1);
    EXPECT_EQ(shadow(), -30);
    EXPECT_EQ(midtone(), 0);

    const Image dark = ramp(500, 10000, {1, 0.9, 0.8});
    // The tint alone makes a cast of about (1 - 0.8) / 0.9 = 0.22, which the analysis has to
    // lower.
    EXPECT_LT(castOf(analyse(dark)), castOf(dark));
    EXPECT_THAT(adjustments(), ElementsAre(89, -90, 40));
    EXPECT_NEAR(hueLength(), 0.15, 0.001);
}

TEST_F(SlideExposure, HighlightScalesAndMidtoneKeepsAPixelsColour)
{
    struct Case {
        int highlight, midtone, red;
        double gain;
    };
    // Both settings are written for each case, so none inherits from the one before. The midtone's
    // gain depends on the level: at 100 it is 2 for a red of 16384 but 6 for 400.
    for (const Case& each : {Case{0, 0, 16384, 1},
                             {100, 0, 8192, 4},
                             {-100, 0, 16384, 0.8},
                             {0, 100, 16384, 2},
                             {0, -100, 32768, 0.5},
                             {0, 100, 400, 6}}) {
        bus.setParam(kParamHighlight, each.highlight);
        bus.setParam(kParamMidtoneGamma, each.midtone);
        const auto [red, green, blue] = toned({each.red, each.red / 2, each.red / 4});
        // Red and blue must grow by the same factor, or the colour would shift: 8192 with a gain
        // of 4 gives 32768 in red and 8192 in blue.
        EXPECT_NEAR(red, each.red * each.gain, 10);
        EXPECT_NEAR(blue, each.red * each.gain / 4, 10);
    }
}

TEST_F(SlideExposure, AWhitePointBelowZeroBurnsItsChannelOut)
{
    turnToPhoto(2);
    bus.setParam(kParamHighlight, 100);
    bus.setParamDouble(kParamMidtoneHueX, 1);
    // Even a sample as dark as 100 has to end at the maximum here, not wrap round or turn
    // negative.
    EXPECT_EQ(toned({100, 100, 100})[0], kMaxSample);
}

TEST_F(SlideExposure, RestoresFadedColourThroughTheTables)
{
    restoreFadedColor();
    // The faded ramp starts with a cast of about 0.35 / 0.82 = 0.43, so nearly all of it must go.
    EXPECT_LT(castOf(analyse(ramp(8000, 45000, {1, 0.8, 0.65}))), 0.03);
}

TEST_F(SlideExposure, AProbeReportsWhatTheNextPassMakesOfThePixel)
{
    const Image slide = ramp(500, 30000, {1, 0.9, 0.8});
    const Rgb pixel{6000, 5000, 4000};

    // The pass that measures the slide takes no film base away, yet the next one takes the new one.
    request();
    pass(slide);
    ASSERT_EQ(midtone(), 0);
    const Rgb afterMeasuring = probed(pixel);
    pass(slide);
    // The probe made before this second pass already agrees with the one after it, so it does not
    // lag behind by a pass.
    EXPECT_EQ(probed(pixel), afterMeasuring);
    // Without this check, a probe that changes nothing would satisfy the comparison above.
    EXPECT_NE(afterMeasuring, pixel);

    // Faded colour leaves all to the tables.
    restoreFadedColor();
    analyse(ramp(8000, 45000, {1, 0.8, 0.65}));
    const Rgb passed = toned(pixel);
    EXPECT_EQ(probed(pixel), passed);

    // Grey passes untouched.
    pass(greenChannelOf(slide));
    EXPECT_EQ(probed({5000, 5000, 5000}), (Rgb{5000, 5000, 5000}));
}

TEST_F(SlideExposure, LeavesGreyAndTheScanOfThePreviewAlone)
{
    bus.setParam(kParamHighlight, 50);
    const Image slide = ramp(500, 30000);
    // Analysis is requested here as well, yet neither the pixels nor the highlight set above may
    // change.
    EXPECT_EQ(analyse(greenChannelOf(slide)).bytes, greenChannelOf(slide).bytes);
    bus.put(kParamRunState, kRunPreview);
    EXPECT_EQ(pass(slide).bytes, slide.bytes);
    EXPECT_EQ(highlight(), 50);
}

class NegativeExposure : public testing::Test, public PhotoRig<TphotNeg> {
protected:
    // A density of 1 lets a tenth of the light through, so the level is a tenth of kMaxSample, cut
    // to an integer.
    static int levelOf(double density) { return int(kMaxSample * std::pow(10, -density)); }

    static Image negative(double thinnest, double densest)
    {
        // Shades are even in density, not in level. Green and blue are denser than red by 0.1 and
        // 0.2, which leaves them about 0.79 and 0.63 of its light.
        return evenlySpread([&](double shade) {
            const double density = std::lerp(thinnest, densest, shade);
            return Rgb{levelOf(density), levelOf(density + 0.1), levelOf(density + 0.2)};
        });
    }

    static double luminanceOf(const Image& image)
    {
        const auto [red, green, blue] = channelMeans(image);
        return (0.3 * red + 0.59 * green + 0.11 * blue) / kMaxSample;
    }
};

TEST_F(NegativeExposure, PrintsANeutralPositiveOfNormalBrightness)
{
    const Image positive = analyse(negative(0.2, 1.2));
    EXPECT_NEAR(luminanceOf(positive), 0.25, 0.02);
    EXPECT_LT(castOf(positive), 0.08);
    EXPECT_NEAR(midtone(), -20, 4);
    // Thin film has to print dark and dense film light, so the darker sample comes out more than
    // ten times as bright.
    EXPECT_GT(toned({5000, 4000, 3000})[1], 10 * toned({40000, 32000, 25000})[1]);

    // Balancing the clipping of a long range takes it out of the band.
    EXPECT_NEAR(luminanceOf(analyse(negative(0.2, 1.5))), 0.30, 0.02);
}

TEST_F(NegativeExposure, GreyGoesThroughTheGreenTable)
{
    const Image film = negative(0.2, 1.2);
    const Image positive = analyse(film);
    // No new request is made, so this pass uses the very settings that toned the colour print.
    EXPECT_EQ(pass(greenChannelOf(film)).bytes, greenChannelOf(positive).bytes);
}

TEST_F(NegativeExposure, DensityOffsetsShiftTheCurves)
{
    // The middle point of the curve prints at density 0.69. The usual film's hue shifts red by 0.03.
    const int middle = levelOf(15 * 0.069 - 0.35 - 0.03 - 0.1 - 0.05);
    // These offsets are the last two terms of middle, which comes to a density of 1.035 - 0.53 =
    // 0.505.
    bus.setParamDouble(kParamNegativeValue1, 0.1);
    bus.setParamDouble(kParamNegativeValue2, 0.05);
    EXPECT_NEAR(toned({middle, 0, 0})[0], levelOf(0.69), 10);
    turnToPhoto(2);
    // The offset belongs to the photo: another one starts at 0, and the way back recalls 0.05.
    EXPECT_EQ(bus.getParam(kParamNegativeValue2), 0);
    turnToPhoto(1);
    EXPECT_NEAR(bus.getParamDouble(kParamNegativeValue2), 0.05, 1e-4);
}

TEST_F(NegativeExposure, MonochromeFilmComesOutGreyAndLeavesNoTraceOnColour)
{
    const Image film = negative(0.2, 1.2);
    const Image inColor = pass(film);
    stage.setMonochrome(true);
    const Image positive = analyse(film);
    EXPECT_EQ(castOf(positive), 0);
    EXPECT_NEAR(luminanceOf(positive), 0.25, 0.02);

    stage.setMonochrome(false);
    // The reference was taken before any analysis, so the adjustments go back to 0. Whatever else
    // the monochrome analysis left behind could show in the bytes.
    for (ParamKey key : {kParamHighlight, kParamShadow, kParamMidtoneGamma})
        bus.setParam(key, 0);
    EXPECT_EQ(pass(film).bytes, inColor.bytes);
}

}  // namespace
}  // namespace dravix::test
