/*
 * Checks the resampling tables, the horizontal and vertical scalers, and the geometry stage that
 * gives them their target size. Image tests run a source through both scalers and compare sizes,
 * pixel places and the lines requested. Negotiation tests pass a control from stage to stage and
 * look at what the device would be asked to scan, and at whether thresholding may be handed to it
 * as well. Sizes and resolutions are picked so that the expected numbers follow from simple
 * ratios.
 */
#include <numeric>

#include "geometry_rig.h"

namespace dravix::test {
namespace {

using testing::Each;
using testing::ElementsAre;

TEST(Resample, PhaseWrapsOneShortOfAnInput)
{
    const std::vector<ResampleTap> taps = pixelTaps(3, 5);
    // The step is (3 - 1) / 5 = 0.4 of an input, or 26214. The third step reaches 78642, and
    // taking off 65535, not 65536, leaves weight 13107 on input 1.
    const std::pair<int, int> expected[] = {{0, 0}, {0, 26214}, {0, 52428}, {1, 13107}, {1, 39321}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ((std::pair<int, int>{taps[i].index, taps[i].weight}), expected[i]);

    // 65535 - floor(65535 * 26214 / 65536) = 39322; and the last pixel is a copy.
    const std::array<uint16_t, 3> line{65535, 0, 65535};
    std::array<uint16_t, 5> out;
    resampleLine(line, taps, 1, out);
    // The last tap has index 1 and weight 39321, but the last output copies input 1 unblended,
    // which is 0.
    EXPECT_THAT(out, ElementsAre(65535, 39322, 13108, 13107, 0));
}

TEST(Resample, SpansVeryLongInputs)
{
    // In steps of 1/65536 this length passes 13 billion, more than 32 bits hold.
    constexpr int inputs = 200000;
    for (const auto& taps : {pixelTaps(inputs, 100000), pixelTaps(inputs, 300000), lineTaps(inputs, 50)}) {
        // A tap blends its input with the next one, so its index may be at most the last input but
        // one. The lower bound makes sure the end of the line is reached, even where fifty outputs
        // stand some 4000 inputs apart.
        EXPECT_LE(taps.back().index, inputs - 2);
        EXPECT_GE(taps.back().index, inputs - 5);
    }
}

class Scale : public GeometryRig {
protected:
    // The geometry stage is not linked in; it only holds the target size that the scalers work to.
    Transform& chain(ImageSource& source, int width, int height, bool preview = false)
    {
        bus.setParam(kParamPreviewMode, preview);
        geometry.setPixelSize(width, height);
        return link({&source, &scaleX, &scaleY});
    }

    // What a device of 50 to 2400 dpi is asked for, for an output of one square inch.
    TgeomControl negotiate(int resolution, TgeomControl control = {})
    {
        for (TgeomControl::Axis* axis : {&control.m_x, &control.m_y}) {
            axis->lowestResolution = 50;
            axis->highestResolution = 2400;
        }
        // In preview mode the geometry stage would stop the negotiation, and the checks below
        // would fail.
        bus.setParam(kParamPreviewMode, false);
        // 300 bed units each way are one inch, so the pixel count equals the resolution.
        geometry.setRect({30, 60, 330, 360});
        geometry.setResolution(resolution);
        geometry.setPixelSize(resolution, resolution);
        for (Transform* stage : std::initializer_list<Transform*>{&geometry, &scaleX, &scaleY})
            EXPECT_EQ(stage->offerControl(control), Offer::kPassOn);
        return control;
    }
};

TEST_F(Scale, KeepsFlatFlatAndReadsEveryInputLine)
{
    for (const auto& [from, to] : {std::pair{100, 332}, {100, 37}, {3, 50}, {400, 3}}) {
        SCOPED_TRACE(to);
        ImageSource source(bus.root(), Image::grey(from, from, [](int, int) { return 54321; }));
        const Image result = runPass(chain(source, to, to));
        EXPECT_EQ(result.bytes, Image::grey(to, to, [](int, int) { return 54321; }).bytes);
        // The requests add up to the input height, so no line is left unread even when 400 lines
        // shrink to 3.
        EXPECT_EQ(std::reduce(source.requests.begin(), source.requests.end()), from);
    }
}

// The scalers hold a band of lines at most, so a taller image takes no more memory.
TEST_F(Scale, PullsInBandsWhateverTheHeight)
{
    for (const int height : {300, 3000}) {
        ImageSource source(bus.root(), Image::grey(2000, height, [](int x, int y) { return x + y; }));
        EXPECT_EQ(runPass(chain(source, 1500, height * 2 / 3), 500).height(), height * 2 / 3);
        EXPECT_LE(std::ranges::max(source.requests), 100);
    }
}

TEST_F(Scale, KeepsEveryPixelWithinTwoOfItsPlace)
{
    for (const auto& [width, height] : {std::pair{50, 333}, {271, 40}}) {
        ImageSource source(bus.root(), Image::rgb(100, 120, [](int x, int y) { return Rgb{x * 100, y * 100, 7}; }));
        const Image result = runPass(chain(source, width, height));
        // Red divided by 100 is the input column. The ends should map to the ends: at width 50,
        // column 49 belongs to input column 99.
        for (int x = 0; x < width; ++x)
            ASSERT_NEAR(result.at(x, 5, 0) / 100.0, x * 99.0 / (width - 1), 2.0);
        for (int y = 0; y < height; ++y)
            ASSERT_NEAR(result.at(5, y, 1) / 100.0, y * 119.0 / (height - 1), 2.0);
    }
}

TEST_F(Scale, AtExactlyOnePointOnlyTheHeightIsScaled)
{
    ImageSource source(bus.root(), positions(100, 100));
    source.image.format.m_xResolution = source.image.format.m_yResolution = 288;
    // At 288 dpi one point, 1/72 inch, is 4 pixels. A target 3 pixels away counts as equal, one 4
    // away scales only the height, and one 5 away scales both.
    for (const auto& [target, width, height] : {std::tuple{103, 100, 100}, {104, 100, 104}, {105, 105, 105}}) {
        const Image result = runPass(chain(source, target, target));
        EXPECT_EQ(std::pair(result.width(), result.height()), std::pair(width, height));
    }
}

TEST_F(Scale, PreviewKeepsThePhysicalShape)
{
    ImageSource source(bus.root(), positions(200, 200));  // two inches by one
    source.image.format.m_xResolution = 100;
    source.image.format.m_yResolution = 200;
    // Two inches by one fit into 80 by 80 as 80 by 40, which is 40 pixels per inch in both
    // directions.
    const TimageFormat format = runPass(chain(source, 80, 80, true)).format;
    EXPECT_THAT((std::array{format.m_width, format.m_height, format.m_xResolution, format.m_yResolution}),
                ElementsAre(80, 40, 40, 40));
}

// The image model sets only the width on the horizontal scaler and the height on the vertical one; a preview is
// fitted into that and the other side that the geometry stage asks for.
TEST_F(Scale, APreviewFitsIntoItsOwnSideAndTheGeometrysOther)
{
    ImageSource source(bus.root(), positions(200, 200));
    // Asks for 80 by 40; the two calls below then replace one side for each scaler.
    Transform& tail = chain(source, 80, 40, true);
    scaleX.setTargetWidth(120);
    scaleY.setTargetHeight(120);
    const Image result = runPass(tail);
    EXPECT_EQ(scaleX.getOutputFormat().m_width, 40) << "fitted into 120 by 40";
    EXPECT_EQ(result.height(), 80) << "fitted into 80 by 120";
}

TEST_F(Scale, ShortInputGivesAProportionallyShortOutput)
{
    ImageSource source(bus.root(), positions(10, 100));
    // The source promises 100 lines and ends after 50, so about half of the 300 come out. The
    // output format is corrected to 150 once the pass has shown it.
    source.endsAfter = 50;
    EXPECT_NEAR(runPass(chain(source, 10, 300)).height(), 150, 4);
    EXPECT_EQ(scaleY.getOutputFormat().m_height, 150);
}

TEST_F(Scale, PageMeasuredWhileOpeningKeepsItsHeight)
{
    struct Feeder : ImageSource {
        using ImageSource::ImageSource;
        // Announces a new page length while the chain is opening. The height then stays at the 60
        // lines of the input instead of becoming the target of 100.
        Status preInit() override { return fire(kParamYExtent), kNoError; }
    } source(bus.root(), positions(20, 60));
    EXPECT_EQ(runPass(chain(source, 20, 100)).height(), 60);
}

// The preview's height is refitted after the run, from what was scanned.
TEST_F(Scale, APreviewOfABedFoundShortAsksForTheTargetHeight)
{
    geometry.setRect({30, 60, 330, 360});
    bus.put(kParamPreviewHeight, 150);
    bus.setParam(kParamPreviewMode, true);
    bus.setParamDouble(kParamYExtent, 5.5);
    scaleY.setResolution(300);
    scaleY.setTargetSize(300, 300);
    TgeomControl device;
    device.m_y.lowestResolution = 50;
    device.m_y.highestResolution = 2400;
    scaleY.offerControl(device);
    // The height given to setTargetSize(), not the preview height of 150.
    EXPECT_EQ(device.m_y.pixels, 300);
}

TEST_F(Scale, AsksTheDeviceForWhatItCanScan)
{
    bus.put(kParamHWOpticalResolution, 1200);
    // One inch is scanned, so pixels equal dpi. 25 is raised to the lowest 50, 2400 falls to the
    // optical 1200 unless going above it is allowed, and 4800 stops at the highest 2400.
    const struct {
        int resolution;
        bool aboveOptical;
        int pixels;
    } cases[] = {{300, false, 300}, {25, false, 50}, {2400, false, 1200}, {2400, true, 2400}, {4800, true, 2400}};
    for (const auto& [resolution, aboveOptical, pixels] : cases) {
        SCOPED_TRACE(resolution);
        TgeomControl device;
        device.m_aboveOptical = aboveOptical;
        const TgeomControl asked = negotiate(resolution, device);
        EXPECT_THAT((std::array{asked.m_x.pixels, asked.m_y.pixels}), Each(pixels));
        EXPECT_THAT((std::array{asked.m_x.origin, asked.m_y.origin, asked.m_x.extent}), ElementsAre(60, 30, 300));

        ThalfControl threshold;
        // Thresholding may go to the device only if it delivers the final size. Otherwise software
        // still has to scale, and the offer stops here.
        EXPECT_EQ(scaleY.offerControl(threshold), pixels == resolution ? Offer::kPassOn : Offer::kStop);
    }
}

TEST_F(Scale, AnUnlistedResolutionKeepsThresholdingInSoftware)
{
    TgeomControl device;
    device.m_listsResolutions = true;
    // 300 is listed and can be scanned as it is. 200 is not, so scaling remains to be done and the
    // horizontal scaler stops the offer.
    device.m_x.resolutions = {150, 300, 600};
    ThalfControl threshold;
    for (const auto& [resolution, answer] : {std::pair{300, Offer::kPassOn}, {200, Offer::kStop}}) {
        negotiate(resolution, device);
        EXPECT_EQ(scaleX.offerControl(threshold), answer);
    }
}

using Geometry = GeometryRig;

TEST_F(Geometry, LabelsPreviewAndOutput)
{
    ImageSource source(bus.root(), positions(4, 4));
    source.image.format.m_xResolution = 600;
    // 600 dpi at 50 percent is relabelled as 300 dpi at 100 percent, the same pixels per inch of
    // bed.
    source.image.format.m_xScale = 50;
    TimageFormat format = runPass(link({&source, &geometry})).format;
    EXPECT_EQ(std::tuple(format.m_preview, format.m_xResolution, format.m_xScale), std::tuple(true, 300, 100));

    bus.setParam(kParamPreviewMode, false);
    bus.setParam(kParamOutputResolution, 150);
    bus.setParamDouble(kParamPercentScale, 200);
    format = runPass(geometry).format;
    EXPECT_EQ(std::tuple(format.m_preview, format.m_yResolution, format.m_yScale), std::tuple(false, 150, 200));
    // Taken over from the source's width during the pass.
    EXPECT_EQ(geometry.getPixelWidth(), 4);
}

TEST_F(Geometry, PreviewEndsTheNegotiationAndDuplexLimitsTheLines)
{
    bus.put(kParamUseADFDuplex, true);
    geometry.setOffset({5, 9});
    geometry.setResolution(300);
    // Refused because of the zero width. Neither 0 nor 4000 appears in the offer below, which has
    // 8.5 and 11 inches at 300 dpi: 2550 by 3300.
    EXPECT_EQ(geometry.setPixelSize(0, 4000), kProgrammerError);
    EXPECT_EQ(geometry.setRect({}), kProgrammerError);
    TgeomControl control;
    EXPECT_EQ(geometry.offerControl(control), Offer::kStop);
    EXPECT_THAT((std::array{control.m_x.origin, control.m_y.origin, control.m_x.pixels, control.m_y.pixels}),
                ElementsAre(5, 9, 2550, 3300));
}

}  // namespace
}  // namespace dravix::test
