// The stages that work for the preview alone: clip alarms, histograms and the wash outside the selection.
#include "rig.h"
#include "stages/tone/clip.h"
#include "stages/tone/histogram.h"
#include "stages/tone/palette/palette_diffusion.h"
#include "stages/tone/selection_gray.h"

namespace dravix::test {
namespace {

using testing::ElementsAre;

constexpr Rgb kBlack = {0, 0, 0};
constexpr Rgb kWhite = {65535, 65535, 65535};

// Rows 6 to 8 cross from one band into the next.
constexpr Trect kSelection = {6, 1, 9, 3};

// The selected tone fills the six pixels of kSelection, whose order is top, left, bottom, right
// with the far edges left out. A change to one needs the same change to the other.
Image twoTone(const Rgb& selected, const Rgb& around)
{
    return Image::rgb(4, 10, [&](int x, int y) { return y >= 6 && y < 9 && x >= 1 && x < 3 ? selected : around; });
}

TEST(Clip, PaintsInsideTheSelectionOfPreviewsOnly)
{
    // One channel at 65280 is enough to raise the highlight alarm.
    constexpr Rgb kBurnt = {65280, 300, 300};
    Rig<Tclip> rig({{kParamPreviewMode, true}});
    rig.select(kSelection);
    rig.bus.setParam(kParamHighlightClipAlarm, true);
    EXPECT_EQ(rig.run(twoTone(kBurnt, kBurnt)).bytes, twoTone(kBlack, kBurnt).bytes);
    // Probes and the coding curve must not see the painting, which is only meant for display.
    EXPECT_EQ(rig.probe(kBurnt), kBurnt);

    TcompressionControl coding;
    rig.stage.offerCompression(coding);
    EXPECT_TRUE(coding.m_curve.isIdentity());

    rig.bus.put(kParamPreviewMode, false);
    EXPECT_EQ(rig.run(twoTone(kBurnt, kBurnt)).bytes, twoTone(kBurnt, kBurnt).bytes);
}

TEST(Clip, AlarmsSwapRolesForColourThatWillBeInverted)
{
    Rig<Tclip> rig({{kParamPreviewMode, true}});
    // The selection reaches past the image on each side, so it covers the single pixel sent below.
    rig.select({-5, -5, 50, 50});
    rig.bus.setParam(kParamShadowClipAlarm, true);
    // A channel at 255 or less raises the shadow alarm; at 256 none does. The red of 65535 has no
    // effect, as the highlight alarm is off.
    EXPECT_EQ(rig.color({65535, 255, 300}), kWhite);
    EXPECT_EQ(rig.color({65535, 256, 300}), (Rgb{65535, 256, 300}));

    // Inversion will turn the light end into shadows, so the shadow alarm now looks for 65280 and
    // above and paints black. That is why a green of 255 goes unnoticed in the second colour. Grey
    // is not swapped.
    rig.bus.put(kParamInvertColors, true);
    EXPECT_EQ(rig.color({65535, 255, 300}), kBlack);
    EXPECT_EQ(rig.color({65279, 255, 300}), (Rgb{65279, 255, 300}));
    EXPECT_EQ(rig.grey(255), 65535);

    rig.turnToPhoto(2);
    EXPECT_EQ(rig.grey(255), 255);
}

struct Histogram : testing::Test, Rig<ThistoTran> {
    int binOf(ParamKey key, int bin) { return bus.getParamPointer<const uint32_t>(key)[bin]; }
    int pixelCount() { return bus.getParam(kParamHistogramPixelCount); }
};

TEST_F(Histogram, CountsTheSelectionWithItsFarEdges)
{
    // Before the first pass the count is 1, not 0.
    EXPECT_EQ(pixelCount(), 1);
    run(flatGrey(4, 10, 47));
    EXPECT_EQ(pixelCount(), 40);
    // A bin holds 16 levels, so 47 falls into bin 2, and grey is counted in the blue histogram
    // too.
    EXPECT_EQ(binOf(kParamHistogramBlue, 2), 40);

    select(kSelection);
    run(twoTone({16, 32, 65535}, kBlack));
    // Here the far edges belong to the selection: rows 6 to 9 and columns 1 to 3 make 12 pixels,
    // of which twoTone colours 6.
    EXPECT_EQ(pixelCount(), 12);
    EXPECT_THAT((Rgb{binOf(kParamHistogramRed, 1), binOf(kParamHistogramGreen, 2), binOf(kParamHistogramBlue, 4095)}),
                ElementsAre(6, 6, 6));
    // The 40 pixels of the pass before are gone, as each pass starts from empty bins.
    EXPECT_EQ(binOf(kParamHistogramBlue, 2), 0);

    // Only green has 6 pixels in bin 2, so 2 selects green.
    bus.setParam(kParamHistogramSelect, 2);
    EXPECT_EQ(binOf(kParamHistogramReady, 2), 6);

    bus.put(kParamInvertColors, true);
    run(flatRgb(4, 10, kBlack));
    // Black is counted where it will be after inversion, in the last bin.
    EXPECT_EQ(binOf(kParamHistogramRed, 4095), 12);
}

TEST_F(Histogram, IsPublishedOnlyByACompletePassWhileSwitchedOn)
{
    bus.listen(kParamHistogramReady);
    run(flatGrey(2, 2, 0));
    EXPECT_EQ(timesHeard(kParamHistogramReady), 1);

    // This pass closes before a line is pulled, so it must publish nothing.
    ASSERT_EQ(stage.open(), kNoError);
    ASSERT_EQ(stage.close(), kNoError);
    bus.put(kParamHistogramEnabled, false);
    run(flatGrey(3, 3, 0));
    EXPECT_EQ(timesHeard(kParamHistogramReady), 0);
    // The count is still that of the 2 by 2 image.
    EXPECT_EQ(pixelCount(), 4);
}

TEST(SelectionGray, WashesOutWhatLiesOutsideTheSelection)
{
    constexpr Rgb kColor = {0, 1001, 65535};
    Rig<TselGray> rig;
    EXPECT_EQ(rig.color(kColor), kColor);

    rig.select(kSelection);
    // Outside, a level becomes 16000 plus half of itself, rounded down: 1001 gives 16500.
    EXPECT_EQ(rig.run(flatRgb(4, 10, kColor)).bytes, twoTone(kColor, {16000, 16500, 48767}).bytes);
    rig.bus.put(kParamBrelScanEnabled, true);
    // The single pixel lies outside the selection. The offset is now 800 instead of 16000: 800 +
    // 32767 = 33567.
    EXPECT_EQ(rig.grey(65535), 33567);
}

TEST(SelectionGray, WashesPaletteImagesThroughTheirColours)
{
    Rig<TselGray> rig({{kParamPreviewMode, true}, {kParamImageType, kImageBitmap}});
    rig.select({0, 1, 1, 3});
    Image nibbles = Image::blank(kPixelIndexed4, 5, 1);
    // The fifth pixel fills half of the last byte. Columns 1 and 2 are selected, so pixels 0, 3
    // and 4 may change, while the unused nibble stays 0.
    nibbles.bytes = {0xFF, 0x00, 0xF0};
    EXPECT_EQ(rig.run(nibbles).bytes, nibbles.bytes) << "there is no palette yet";

    // White becomes 190, in the cell of grey 10; black becomes 62, in that of grey 3.
    TpalDiffusion palettes(rig.bus.root());
    EXPECT_THAT(rig.run(nibbles).bytes, ElementsAre(0xAF, 0x03, 0xA0));

    // The web colour that claims the cell of 190 is 153, at index 86; that of 62 is 51, at 172.
    rig.bus.setParam(kParamPaletteType, kPaletteWeb);
    Image bytes = Image::blank(kPixelIndexed8, 4, 1);
    // Index 0 is white and 215 black, with 43 entries from one grey to the next: 153 is two steps
    // down, at 86, and 51 four steps, at 172.
    bytes.bytes = {0, 0, 215, 215};
    EXPECT_THAT(rig.run(bytes).bytes, ElementsAre(86, 0, 215, 172));
}

}  // namespace
}  // namespace dravix::test
