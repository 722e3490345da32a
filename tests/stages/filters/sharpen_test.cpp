/*
 * Checks sharpening and centre softening on small synthetic images whose filtered values can be
 * worked out by hand. Settings go onto a FakeBus, and images run through stages built on its root.
 * The sharpening fixture also has a listener, whose offer to the scanner can make the software
 * stage stand aside for a job. The expected corrections follow one rule: the difference between
 * neighbours times (strength / 100) ^ 1.5, halved when the strength is negative.
 */
#include "filter_fixtures.h"
#include "pipeline/scan_control.h"
#include "stages/filters/sharpen_listener.h"
#include "stages/filters/sharpen_map.h"
#include "stages/filters/soften_center.h"

namespace dravix::test {
namespace {

using testing::ElementsAre;

class SharpenTest : public testing::Test {
protected:
    SharpenTest()
    {
        // Members are constructed before this body runs, so the listener and the sharpening stage
        // already exist when the level is set.
        bus.putDouble(kParamPercentScale, 100);
        bus.setParam(kParamSharpenLevel, VN_SHARPEN_MEDIUM);
    }

    int level() const { return bus.getParam(kParamSharpenLevel); }
    bool automatic() const { return bus.getParamBool(kParamAutoSharpenEnabled); }

    // Must stay declared ahead of the stages, which take its root when they are constructed and
    // are destroyed before it.
    FakeBus bus{{kParamSharpStrength2, 40},    {kParamSharpStrength4, 55}, {kParamFinalResolution, 300},
                {kParamImageType, kImageGrey}, {kParamCurrentPage, 1},     {kParamCurrentPhoto, 1}};
    TsharpListener listener{bus.root()};
    TsharpMap sharpen{bus.root()};
};

TEST_F(SharpenTest, SteepensAStepByTheStrengthOfTheLevel)
{
    // At strength 40 the step of 20000 moves 20000 x 0.4 ^ 1.5 = 5059 outward on each side, giving
    // 14941 and 45059. Strength -40 moves half of that inward, 2529. At 500 the move is held at
    // 16384.
    const struct {
        int strength, dark, bright;
    } cases[] = {{27, 17195, 42805}, {40, 14941, 45059}, {-40, 22529, 37471}, {500, 3616, 56384}};
    for (const auto& [strength, dark, bright] : cases) {
        bus.put(kParamSharpStrength2, strength);
        EXPECT_THAT(rowOf(filtered(sharpen, step(20000, 40000)), 0),
                    ElementsAre(20000, 20000, 20000, dark, bright, 40000, 40000, 40000));
    }
}

TEST_F(SharpenTest, CorrectsOneLessDownwardAndStaysInRange)
{
    bus.put(kParamSharpStrength2, 100);
    // The dot is 2 above its neighbours. At full strength it gains 4 x 2 = 8, while the neighbour
    // at (4, 3) loses 1 and not 2.
    const Image bump = filtered(sharpen, dot(1000, 1002));
    EXPECT_EQ(bump.at(4, 4), 1010);
    EXPECT_EQ(bump.at(4, 3), 999);
    // Both corrections point out of the sample range here, so clamping has to leave 0 and the
    // maximum where they are.
    EXPECT_TRUE(leavesAlone(sharpen, dot(0, kMaxSample)));
    EXPECT_TRUE(leavesAlone(sharpen, dot(kMaxSample, 0)));
}

TEST_F(SharpenTest, TreatsTheChannelsOfLongLinesAlike) { expectChannelsFilteredApart(sharpen, noise(801, 5)); }

TEST_F(SharpenTest, APreviewTakesTheMeanOfTwoStrengthsAtItsScale)
{
    bus.setParam(kParamSharpenLevel, VN_SHARPEN_EXTREME);
    // The mean of strengths 40 and 55 is 47.5, cut to 47; the result is 40000 + 9113.
    Image preview = step(20000, 40000);
    preview.format.m_preview = true;
    preview.format.m_scale = 2.0;
    EXPECT_EQ(filtered(sharpen, preview).at(4, 0), 49113);  // 0.47 ^ 1.5 x root 2 of 20000
}

TEST_F(SharpenTest, LeavesAloneWhatItShouldNotSharpen)
{
    const Image edge = step(20000, 40000);
    // A side of four samples, in either direction, is too small to be filtered.
    EXPECT_TRUE(leavesAlone(sharpen, step(20000, 40000, 4, 6)));
    EXPECT_TRUE(leavesAlone(sharpen, step(20000, 40000, 8, 4)));

    bus.putDouble(kParamPercentScale, 200);
    // The loop ends on 1199, which is still sharpened, so the checks below cannot pass merely
    // because of the resolution.
    for (int dpi : {1200, 1199}) {
        bus.put(kParamFinalResolution, dpi);
        EXPECT_EQ(leavesAlone(sharpen, edge), dpi == 1200);
    }

    bus.setParam(kParamSharpenLevel, 1000);
    EXPECT_TRUE(leavesAlone(sharpen, edge));

    // A known level has to be back first, as the unknown level 1000 alone would leave the image
    // untouched.
    bus.setParam(kParamSharpenLevel, VN_SHARPEN_MEDIUM);
    bus.put(kParamSharpGreyOnly, true);
    bus.put(kParamImageType, kImageBitmap);
    EXPECT_TRUE(leavesAlone(sharpen, edge));
}

TEST_F(SharpenTest, AutomaticSharpeningIsTheMediumLevel)
{
    bus.setParam(kParamAutoSharpenEnabled, true);
    bus.setParam(kParamSharpenLevel, VN_SHARPEN_MEDIUM);
    EXPECT_TRUE(automatic());
    bus.setParam(kParamSharpenLevel, VN_SHARPEN_HIGH);
    EXPECT_FALSE(automatic());
    EXPECT_EQ(level(), VN_SHARPEN_HIGH);

    bus.listen(kParamSharpenLevel);
    // Automatic is already off and the level is high, yet writing false still brings the level to
    // medium and announces it.
    bus.setParam(kParamAutoSharpenEnabled, false);
    EXPECT_EQ(level(), VN_SHARPEN_MEDIUM);
    EXPECT_EQ(bus.heard.back(), kParamSharpenLevel);
}

TEST_F(SharpenTest, EachPhotoKeepsItsSettings)
{
    bus.setParam(kParamAutoSharpenEnabled, true);
    bus.fire(kParamStoreRecord);
    // Photo 2 has no stored record and comes up unsharpened. Visiting it first proves that photo 1
    // is really recalled and not just left over.
    for (int photo : {2, 1}) {
        bus.put(kParamCurrentPhoto, photo);
        bus.fire(kParamRecallRecord);
        EXPECT_EQ(level(), photo == 1 ? VN_SHARPEN_MEDIUM : VN_SHARPEN_NONE);
        EXPECT_EQ(automatic(), photo == 1);
    }
}

TEST_F(SharpenTest, TheScannerTakesOverForOneJobOnly)
{
    const Image edge = step(20000, 40000);
    TsharpControl control;
    // With this switch on, a grey job is not handed over: the control keeps level 0 and the
    // software sharpens. The bitmap job below is handed over all the same.
    bus.setParam(kParamSharpenListenerOff, true);
    listener.offerControl(control);
    EXPECT_EQ(control.m_level, 0);
    EXPECT_FALSE(leavesAlone(sharpen, edge));

    bus.put(kParamImageType, kImageBitmap);
    EXPECT_EQ(listener.offerControl(control), Offer::kPassOn);
    EXPECT_EQ(control.m_level, VN_SHARPEN_MEDIUM);
    EXPECT_TRUE(leavesAlone(sharpen, edge));

    // A run through the listener ends the takeover. The image type is still bitmap, so nothing
    // else accounts for the software sharpening again.
    EXPECT_TRUE(leavesAlone(listener, edge));
    EXPECT_FALSE(leavesAlone(sharpen, edge));
}

class SoftenCenterTest : public testing::Test {
protected:
    // A band from 150 to 250 on a bed of 300.
    FakeBus bus{{kParamSoftenGreen, -40},
                {kParamSoftenMarginLeft, 150},
                {kParamSoftenMarginRight, 50},
                {kParamXExtentPixel, 300},
                {kParamImageType, kImageColor}};
    TsoftenCenter soften{bus.root()};
    // Stripes two pixels wide give every pixel in the band exactly one differing horizontal
    // neighbour, so each correction has the same size.
    Image stripes = Image::grey(300, 5, [](int x, int) { return x / 2 % 2 ? 40000 : 20000; });
};

TEST_F(SoftenCenterTest, SoftensWithinTheBandOnly)
{
    // 300 dpi at 100 percent and 600 dpi at 50 percent both come to 300 pixels per inch of bed, so
    // the band covers the same pixels.
    for (const auto& [dpi, percent] : {std::pair{300, 100}, std::pair{600, 50}}) {
        stripes.format.m_xResolution = dpi;
        stripes.format.m_xScale = percent;
        const Image result = filtered(soften, stripes);
        for (int x = 0; x < 300; ++x) {
            const int inward = stripes.at(x, 2) == 20000 ? 2529 : -2529;
            EXPECT_EQ(result.at(x, 2) - stripes.at(x, 2), x >= 150 && x < 250 ? inward : 0) << x;
        }
    }
}

TEST_F(SoftenCenterTest, EachChannelHasItsOwnAmount)
{
    bus.put(kParamSoftenBlue, 40);
    Image image = Image::rgb(8, 5, [](int x, int) {
        return x < 4 ? Rgb{20000, 20000, 20000} : Rgb{40000, 40000, 40000};
    });
    // Moves the image to 200 on the bed, inside the band. Red has no amount and stays, green at
    // -40 loses 2529, and blue at 40 gains 5059.
    image.format.m_area.offset(200, 0);
    EXPECT_EQ(filtered(soften, image).rgbAt(4, 2), (Rgb{40000, 37471, 45059}));
}

TEST_F(SoftenCenterTest, IsOffBesideTheBandForFilmAndForBlackAndWhite)
{
    // The first area ends one unit before the band and the second starts one unit after it. The
    // third encloses the band, and the image is left alone all the same.
    for (const Trect& area : {Trect{0, 0, 5, 149}, Trect{0, 251, 5, 551}, Trect{0, -5000, 5, 5000}}) {
        Image beside = stripes;
        beside.format.m_area = area;
        EXPECT_TRUE(leavesAlone(soften, beside));
    }
    bus.put(kParamBrelScanEnabled, true);
    EXPECT_TRUE(leavesAlone(soften, stripes));
    // Switched off again so that the image type alone accounts for the next result.
    bus.put(kParamBrelScanEnabled, false);
    bus.put(kParamImageType, kImageBitmap);
    EXPECT_TRUE(leavesAlone(soften, stripes));
}

}  // namespace
}  // namespace dravix::test
