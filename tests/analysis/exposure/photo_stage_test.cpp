// What the stages of the three media have in common.
#include "analysis/exposure/photo_rig.h"
#include "pipeline/scan_control.h"

namespace dravix::test {
namespace {

using testing::ElementsAre;

// The base depends on the template parameter, so the tests must reach its members through this->,
// or the names are not found.
template <class Stage>
class PhotoStage : public testing::Test, public PhotoRig<Stage> {
protected:
    // Dark and tinted, with channel tops of 12000, 10200 and 8400, so that both exposure and
    // colour analysis have something to correct.
    const Image dull = ramp(1500, 12000, {1, 0.85, 0.7});
};
using Media = testing::Types<TphotPrt, TphotTransparency, TphotNeg>;
TYPED_TEST_SUITE(PhotoStage, Media);

TYPED_TEST(PhotoStage, HoldsSettingsWithinTheirRanges)
{
    // Values are read as signed 16-bit numbers and then held within -100 to 100: 65535 becomes -1,
    // 40000 becomes -25536 and so -100, and the low half of INT32_MIN is 0.
    for (const auto& [put, read] : {std::pair{150, 100}, {-150, -100}, {65535, -1}, {40000, -100}, {INT32_MIN, 0}}) {
        this->bus.setParam(kParamShadow, put);
        EXPECT_EQ(this->shadow(), read) << put;
    }
    this->bus.setParamDouble(kParamMidtoneHueX, 0.75);
    this->bus.setParamDouble(kParamMidtoneHueY, 1);
    // The hue may not be longer than 1: (0.75, 1) has length 1.25 and is scaled down to (0.6,
    // 0.8), which keeps its direction.
    EXPECT_NEAR(this->hue().x, 0.6, 1e-4);
    EXPECT_NEAR(this->hue().y, 0.8, 1e-4);
}

TYPED_TEST(PhotoStage, ShowsTheAdjustmentsMirroredUnderInversion)
{
    this->bus.put(kParamInvertColors, true);
    this->bus.setParam(kParamHighlight, 20);
    this->bus.setParam(kParamShadow, -30);
    this->bus.setParam(kParamMidtoneGamma, 40);
    EXPECT_THAT(this->adjustments(), ElementsAre(20, -30, 40));
    this->bus.put(kParamInvertColors, false);
    // Highlight and shadow trade places and all three change sign: 20, -30, 40 reads as 30, -20,
    // -40 once the inversion is off.
    EXPECT_THAT(this->adjustments(), ElementsAre(30, -20, -40));
}

TYPED_TEST(PhotoStage, KeepsARequestUntilAWholeImageComesFromTheCache)
{
    this->bus.listen({kParamHighlight, kParamMidtoneHueX});
    this->request();
    // The preview pass must leave the request pending. What it puts on the bus does not matter
    // here, so the record of heard keys is cleared afterwards.
    this->bus.put(kParamRunState, kRunPreview);
    this->pass(this->dull);
    this->bus.put(kParamRunState, kRunReprocess);
    this->bus.heard.clear();

    this->stage.open();
    // One line short of the picture, so the stage sees 119 of 120 lines and may not report a
    // result yet.
    int lines = this->dull.height() - 1;
    TstripBuf strip(this->stage.getOutputFormat());
    ASSERT_TRUE(strip.alloc(lines));
    this->stage.pull(lines, strip);
    this->stage.close();
    EXPECT_THAT(this->bus.heard, ElementsAre());

    this->pass(this->dull);
    this->pass(this->dull);
    // Two whole passes, but each key is heard once: the first pass answers the request and uses it
    // up.
    EXPECT_THAT(this->bus.heard, ElementsAre(kParamHighlight, kParamMidtoneHueX));
}

TYPED_TEST(PhotoStage, FindsOnlyWhatIsAskedForAndResetsToWhatItFound)
{
    this->bus.setParamDouble(kParamMidtoneHueX, 0.5);
    // Only exposure is requested, so the hue set by hand has to survive, just as the shadow of 77
    // survives the colour analysis below.
    this->analyse(this->dull, {.exposure = true});
    const auto found = this->adjustments();
    EXPECT_EQ(this->hue().x, 0.5);

    this->bus.setParam(kParamShadow, 77);
    this->analyse(this->dull, {.color = true});
    EXPECT_EQ(this->shadow(), 77);
    const double foundHue = this->hue().x;
    EXPECT_NE(foundHue, 0.5);

    this->bus.setParamDouble(kParamMidtoneHueX, 0.5);
    this->bus.fire({kParamResetTone, kParamResetHues});
    // Reset goes back to the measured values, neither to 0 nor to the 77 set in between.
    EXPECT_EQ(this->adjustments(), found);
    // Prints are the exception, as their hue resets to 0.
    EXPECT_EQ(this->hue().x, (std::is_same_v<TypeParam, TphotPrt> ? 0 : foundHue));
}

TYPED_TEST(PhotoStage, LooksOnlyAtTheMiddleOfTheSelection)
{
    Image framed = this->dull;
    // The sides are in the order top, left, bottom, right. The middle leaves out an eighth on each
    // side: 10 of the selection's 80 pixels.
    const Trect selection = {20, 40, 100, 120}, middle = {30, 50, 90, 110};
    for (int y = 0; y < framed.height(); ++y)
        for (int x = 0; x < framed.width(); ++x)
            if (!Trect{y, x, y, x}.liesWithin(middle))
                std::fill_n(&framed.at(x, y), 3, (x + y) % 2 * kMaxSample);

    // Until a preview has been asked for, the selection is in a drawing frame: here one of half the size.
    const Trect halved = {10, 20, 50, 60}, drawRect = {0, 0, 60, 80}, scanRect = {0, 0, 480, 640};
    // The frame is 60 by 80 and the image 120 by 160, so the halved selection has to be doubled to
    // give the one above.
    this->bus.put(kParamSelectionRect, &halved);
    this->bus.put(kParamDrawRect, &drawRect);
    this->bus.put(kParamScanRect, &scanRect);
    this->bus.put(kParamCacheResolution, 75);
    this->analyse(framed);

    PhotoRig<TypeParam> plain;
    plain.bus.put(kParamSelectionRect, &selection);
    // After this event the selection counts in image pixels, so this rig measures the same area
    // without conversion and on a picture without the checkerboard.
    plain.bus.fire(kParamAnalysisRectDirty);
    plain.analyse(this->dull);
    EXPECT_EQ(this->adjustments(), plain.adjustments());
    EXPECT_EQ(this->hue().x, plain.hue().x);
}

TYPED_TEST(PhotoStage, LooksAtTheWholeImageWhenTheDrawingFrameHasNoArea)
{
    this->analyse(this->dull);
    const Trect selection = {10, 20, 50, 60}, scanRect = {0, 0, 480, 640};
    // The first frame has no width and the second no height, so neither gives a scale to convert
    // the selection with. The result must equal that of a rig without a selection.
    for (const Trect& drawRect : {Trect{0, 0, 60, 0}, Trect{0, 0, 0, 80}}) {
        PhotoRig<TypeParam> framed;
        framed.bus.put(kParamSelectionRect, &selection);
        framed.bus.put(kParamScanRect, &scanRect);
        framed.bus.put(kParamCacheResolution, 75);
        framed.bus.put(kParamDrawRect, &drawRect);
        framed.analyse(this->dull);
        EXPECT_EQ(framed.adjustments(), this->adjustments());
        EXPECT_EQ(framed.hue().x, this->hue().x);
    }
}

TYPED_TEST(PhotoStage, KeepsEachPhotosOwnSettings)
{
    // Set directly, without storing or recalling, so photo 1 has no record yet and starts from
    // zeros when it is turned to below.
    this->bus.put(kParamCurrentPhoto, 3);
    const Image third = this->analyse(this->dull);
    const auto found = this->adjustments();

    this->turnToPhoto(1);
    EXPECT_THAT(this->adjustments(), ElementsAre(0, 0, 0));
    EXPECT_EQ(this->hueLength(), 0);
    this->bus.setParam(kParamShadow, -50);
    this->bus.setParamDouble(kParamMidtoneHueY, 0.25);
    const Image first = this->pass(this->dull);

    this->turnToPhoto(3);
    EXPECT_EQ(this->adjustments(), found);
    // Equal bytes show that the stage tones with the recalled settings and not merely that the bus
    // reports them.
    EXPECT_EQ(this->pass(this->dull).bytes, third.bytes);
    this->turnToPhoto(1);
    EXPECT_EQ(this->pass(this->dull).bytes, first.bytes);

    this->bus.fire(kParamDeleteRecord);
    // With the record of photo 1 deleted, the later ones move up, and what was photo 3 is found as
    // photo 2. turnToPhoto would not do here, since it stores a record first.
    this->bus.put(kParamCurrentPhoto, 2);
    this->bus.fire(kParamRecallRecord);
    EXPECT_EQ(this->adjustments(), found);
}

TYPED_TEST(PhotoStage, BearsBlankFramesAndSelectionsOffTheImage)
{
    const Trect offTheImage = {500, 500, 600, 600};
    // The first round runs plain, the second with faded colour restored, and the third also with a
    // selection that lies beyond the 16 by 16 picture. A single level of black or white offers no
    // range to measure.
    for (int round = 0; round < 3; ++round) {
        for (int level : {0, kMaxSample}) {
            this->analyse(flatColor({level, level, level}));
            // The small margin allows for rounding in a hue of full length.
            EXPECT_LE(this->hueLength(), 1.001);
            EXPECT_THAT(this->adjustments(), testing::Each(testing::AllOf(testing::Ge(-100), testing::Le(100))));
        }
        this->restoreFadedColor();
        if (round == 1) {
            this->bus.put(kParamSelectionRect, &offTheImage);
            this->bus.fire(kParamAnalysisRectDirty);
        }
    }
}

TYPED_TEST(PhotoStage, HandsTheDeviceJustTheTablesThatItWouldApply)
{
    this->bus.put(kParamHwLutCapsB, true);
    this->bus.setParam(kParamShadow, -60);
    // The reference value, toned by the stage itself with the ordinary source before it.
    const Rgb inSoftware = this->toned({20000, 20000, 20000});

    // The source stands in for the scanner, which negotiates while it opens.
    struct Device : ImageSource {
        using ImageSource::ImageSource;
        // The offer has to be made before the pass begins, so that the stage can fill the tables
        // in control. The comma makes the offer first and then returns kNoError.
        Status preInit() override { return downstream()->offerControl(control), kNoError; }
        TlutControl control;
    } device(this->bus.root(), flatColor({20000, 20000, 20000}));
    this->stage.connect(&device);
    // With the tables handed over, the stage must leave the pixels alone, or the toning would be
    // applied twice.
    EXPECT_NEAR(runPass(this->stage).at(0, 0), 20000, 5);
    // A table is indexed by the input sample, so entry 20000 of the first one must match the red
    // that the stage made itself.
    EXPECT_NEAR(device.control.m_tables[0][20000], inSoftware[0], 5);
}

}  // namespace
}  // namespace dravix::test
