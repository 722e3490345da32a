/*
 * Runs the threshold stage on small synthetic images and checks the pixels, the reported level and
 * the histogram. Settings go onto the bus, an image goes through the stage, and results are read
 * from the output or back from the bus, so an expectation can depend on settings made earlier in
 * the same test. Levels are 16-bit, and a sample at or below the level turns black.
 */
#include "stages/tone/threshold/threshold.h"

#include "rig.h"

namespace dravix::test {
namespace {

using testing::Each;
using testing::ElementsAre;

struct Threshold : testing::Test, Rig<Tthreshold> {
    Threshold() : Rig({{kParamImageType, kImageBitmap}}) {}

    int threshold() { return bus.getParam(kParamBlackWhiteThreshold); }

    int automaticThresholdOf(const Image& image)
    {
        // The request comes before the pass, because the level is found from the image that goes
        // through.
        bus.fire(kParamThresholdRequest);
        run(image);
        return threshold();
    }
};

// '#' is just dark enough to be black.
Image lineOf(std::string_view pixels)
{
    return Image::grey(static_cast<int>(pixels.size()), 2,
                       [&](int x, int) { return pixels[x] == '#' ? 28160 : 28161; });
}

TEST_F(Threshold, PacksBitsForOutputAndNibblesForPreviews)
{
    // White sets a bit, the first pixel the highest. The last five of the 21 pixels give 01111 and
    // three zero bits of padding.
    const Image bits = run(lineOf(".#####..##.#....#...."));
    EXPECT_EQ(bits.format.m_type, kPixelBilevel);
    EXPECT_THAT(bits.line(1), ElementsAre(0b10000011, 0b00101111, 0b01111000));
    EXPECT_THAT(run(Image::grey(8, 1, [](int x, int) { return x * 9362; })).bytes, ElementsAre(0x0F));
    EXPECT_EQ(probe({28160, 28161, 0}), (Rgb{0, 65535, 0}));

    bus.put(kParamImageType, kImageHalftone);
    EXPECT_EQ(run(lineOf(".")).format.m_type, kPixelHalftone);

    bus.put(kParamPreviewMode, true);
    const Image nibbles = run(lineOf(".##.."));
    EXPECT_EQ(nibbles.format.m_type, kPixelIndexed4);
    EXPECT_THAT(nibbles.line(1), ElementsAre(0xF0, 0x0F, 0xF0));

    bus.put(kParamImageType, kImageGrey);
    EXPECT_EQ(grey(1234), 1234);
}

TEST_F(Threshold, TheCallersLevelIsThatOfTheFinishedImage)
{
    bus.setParam(kParamThresholdPreset, 4);
    bus.setParam(kParamThresholdPreset, 6);
    EXPECT_EQ(threshold(), 23467);
    bus.setParam(kParamBlackWhiteThreshold, 70000);
    EXPECT_EQ(threshold(), 65535);

    bus.put(kParamInvertColors, true);
    bus.setParam(kParamBlackWhiteThreshold, 10000);
    EXPECT_EQ(threshold(), 10000);
    // While colours are inverted the stage cuts at 65535 - 10000 = 55535, though the level still
    // reads as 10000.
    EXPECT_EQ(probe({55535, 55536, 0}), (Rgb{0, 65535, 0}));

    // Each photo keeps its own level: what is set for photo 2 leaves the 10000 of photo 1 alone.
    turnToPhoto(2);
    EXPECT_EQ(threshold(), 28160);
    bus.setParam(kParamThresholdBase, 5);
    bus.fire(kParamThresholdBase);
    EXPECT_EQ(threshold(), 5);
    turnToPhoto(1);
    EXPECT_EQ(threshold(), 10000);
}

TEST_F(Threshold, TheChannelMustMakeGreyOfAColourSource)
{
    const auto channelAfter = [&](VN_MATRIX_CHANNEL channel) {
        bus.setParam(kParamBlackWhiteScanChannel, channel);
        return bus.getParam(kParamBlackWhiteScanChannel);
    };
    EXPECT_EQ(channelAfter(VN_GREEN_CHANNEL), VN_NTSC_GRAY_CHANNEL);
    bus.put(kParamSourceIsColor, true);
    EXPECT_EQ(channelAfter(VN_GREEN_CHANNEL), VN_GREEN_CHANNEL);
    EXPECT_EQ(channelAfter(VN_PASSTHRU_CHANNEL), VN_NTSC_GRAY_CHANNEL);
    EXPECT_EQ(timesHeard(kParamImageType), 3);
}

TEST_F(Threshold, GoesToTheDeviceUnlessItsHighByteIsZero)
{
    ThalfControl device;
    // 255 is 0x00FF, so the stage thresholds the image itself. With 0x1234 the device gets 0x12
    // and the samples pass unaltered.
    bus.setParam(kParamBlackWhiteThreshold, 255);
    offer(device);
    EXPECT_EQ(run(flatGrey(1, 1, 0)).format.m_type, kPixelBilevel);
    EXPECT_EQ(answer, Offer::kBlocked);
    EXPECT_THAT(device.m_matrix, Each(0));

    bus.setParam(kParamBlackWhiteThreshold, 0x1234);
    offer(device);
    EXPECT_EQ(grey(77), 77);
    EXPECT_EQ(answer, Offer::kPassOn);
    EXPECT_THAT(device.m_matrix, Each(0x12));

    TcompressionControl coding;
    stage.offerCompression(coding);
    EXPECT_TRUE(coding.m_accepted);
}

Image inkOnPaper(int inkPixels)
{
    return Image::grey(1000, 1, [&](int x, int) { return x < inkPixels ? 1000 : 50000; });
}

TEST_F(Threshold, FindsALevelBetweenInkAndPaper)
{
    EXPECT_EQ(automaticThresholdOf(inkOnPaper(500)), 25010);
    // Four dark pixels in 1000 are too few to count as ink; five are enough.
    EXPECT_EQ(automaticThresholdOf(inkOnPaper(4)), 50000);
    EXPECT_EQ(automaticThresholdOf(inkOnPaper(5)), 25010);
    // One tone gives no level to find, and the result is 28160, not the 25010 of the pass before.
    EXPECT_EQ(automaticThresholdOf(flatGrey(10, 10, 1000)), 28160);
    run(inkOnPaper(500));
    EXPECT_EQ(threshold(), 28160) << "a request serves one pass";
}

TEST_F(Threshold, CountsTheSelectionWhereItLiesInTheScan)
{
    const auto pixelsCounted = [&] {
        run(flatGrey(100, 100, 0));
        return bus.getParam(kParamHistogramBWPixelCount);
    };
    bus.setParam(kParamThresholdCollect, true);
    select({1, 1, 3, 6});
    EXPECT_EQ(pixelsCounted(), 100 * 100) << "nothing is drawn yet";

    const Trect drawn = {0, 0, 10, 20}, scanned = {0, 0, 100, 400};
    bus.put(kParamDrawRect, &drawn);
    bus.put(kParamScanRect, &scanned);
    bus.put(kParamCacheResolution, 150);
    // Ten drawn rows stand for 100 scanned and 20 columns for 400, and the resolution of 150
    // halves both scales to 5 and 10. Rows 5 to 15 and columns 10 to 60, both ends counted, make
    // 11 by 51.
    EXPECT_EQ(pixelsCounted(), 11 * 51);

    // Across 2.5 pixels to one, from 3 to 15; down 20 to one, from 20 to 60.
    bus.put(kParamBrelScanEnabled, true);
    bus.put(kParamHwRotation, 270);
    EXPECT_EQ(pixelsCounted(), 41 * 13);

    bus.fire(kParamAnalysisRectDirty);
    // The selection now counts as image pixels: rows 1 to 3, columns 1 to 6.
    EXPECT_EQ(pixelsCounted(), 3 * 6);
}

TEST_F(Threshold, PublishesTheHistogramOfCompletePasses)
{
    const auto* bins = bus.getParamPointer<const uint32_t>(kParamHistogramBW);
    bus.setParam(kParamThresholdCollect, true);
    run(Image::grey(20, 1, [](int x, int) { return x; }));
    // A bin spans 16 levels, so 0 to 15 fill the first and 16 to 19 the second.
    EXPECT_THAT(std::span(bins, 3), ElementsAre(16, 4, 0));

    // A pass closed before any line is pulled leaves the last histogram standing.
    ASSERT_EQ(stage.open(), kNoError);
    ASSERT_EQ(stage.close(), kNoError);
    EXPECT_EQ(bins[0], 16u);

    bus.put(kParamInvertColors, true);
    run(flatGrey(3, 1, 0));
    EXPECT_EQ(bins[0], 0u);
    // Inverted, 0 counts as 65535, which falls in the last bin.
    EXPECT_EQ(bins[4095], 3u);
}

}  // namespace
}  // namespace dravix::test
