/*
 * Checks how colour and grey images become palette indexes by error diffusion, and how the
 * palettes are chosen, gathered and kept for each photo. Parameters set on the bus select the
 * palette, and run() sends an image through the stage. An optimised palette needs a request first;
 * the following pass counts the image's colours, and the result is read from the bus afterwards.
 * Because dithering spreads colours over many pixels, larger flat patches are judged by their mean
 * and small ones by their exact indexes. The display variant is tested with a screen whose number
 * of colours can be set.
 */
#include "rig.h"
#include "stages/tone/palette/display_diffusion.h"
#include "stages/tone/palette/palette_diffusion.h"

namespace dravix::test {
namespace {

using testing::Each;
using testing::ElementsAre;
using Entry = Tpalette::Entry;

// 257 = 65535 / 255 stretches eight bits to sixteen exactly, so 255 becomes 65535.
Rgb deep(const Rgb& color) { return {color[0] * 257, color[1] * 257, color[2] * 257}; }

Tpalette paletteOf(std::initializer_list<Rgb> colors)
{
    Tpalette palette;
    for (const auto& [red, green, blue] : colors)
        palette.append(red, green, blue);
    return palette;
}

// Looks each index up in the image's own palette and averages the entries. It relies on one byte
// to the pixel.
void expectMeanColor(const Image& image, const Rgb& expected)
{
    std::array<double, 3> sums{};
    for (const uint8_t index : image.bytes) {
        const Entry& entry = image.format.m_palette->m_entries[index];
        sums = {sums[0] + entry.red, sums[1] + entry.green, sums[2] + entry.blue};
    }
    for (size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(sums[c] / image.bytes.size(), expected[c], 1) << "channel " << c;
}

TEST(InverseMap, CellsGoToTheFirstColourThatReachesThemAndFarOnesToTheNearest)
{
    TinverseMap map;
    map.build(paletteOf({{64, 0, 0}, {0, 0, 0}, {248, 255, 255}}));
    // Cells are 16 levels wide. 31 falls in cell 1, one step from black and three from 64, so
    // black wins although it is listed second.
    EXPECT_EQ(map.indexOf({31, 0, 0}), 1);
    EXPECT_EQ(map.indexOf({32, 0, 0}), 0) << "two cells from both";
    EXPECT_EQ(map.indexOf({0, 200, 0}), 1);
    EXPECT_EQ(map.indexOf({255, 0, 0}), 0);
    EXPECT_EQ(map.indexOf({100, 255, 255}), 2);

    map.build(paletteOf({{0, 0, 0}, {64, 0, 0}}));
    // The same two colours in the other order: the tie at 32 again goes to the entry listed first,
    // which is now black.
    EXPECT_EQ(map.indexOf({32, 0, 0}), 0);
    EXPECT_EQ(map.indexOf({255, 255, 255}), 1);
}

struct Diffusion : testing::Test, Rig<TpalDiffusion> {
    // The threshold is 110 * 256, and 110 is the level from which the black and white palette used
    // below gives white.
    Diffusion() : Rig({{kParamImageType, kImageColor}, {kParamBlackWhiteThreshold, 28160}}) {}

    void useCustom(const Tpalette& palette)
    {
        // The colours are set before the kind, so that they are in place when the custom palette
        // is chosen.
        bus.setParam(kParamCustomPalette, &palette);
        bus.setParam(kParamPaletteType, kPaletteCustom);
    }

    const Tpalette& palette() { return *bus.getParamPointer<const Tpalette>(kParamDiffusionPalette); }

    // The request must come before the pass, because colours are counted while the image runs
    // through. The result refers to the palette on the bus and is not a copy.
    const Tpalette& optimisedFor(const Image& image)
    {
        bus.fire(kParamPaletteRequest);
        run(image);
        return *bus.getParamPointer<const Tpalette>(kParamOptimizedPalette);
    }
};

TEST_F(Diffusion, ChoosingAPaletteMakesAPaletteImageThatKeepsItsMeanColour)
{
    EXPECT_EQ(color({1, 2, 3}), (Rgb{1, 2, 3}));
    for (const auto& [kind, count] : {std::pair{kPaletteWeb, 216}, {kPaletteSystem, 256}, {kPaletteOptimised, 256}}) {
        bus.setParam(kParamPaletteType, kind);
        EXPECT_EQ(bus.getParam(kParamImageType), kImagePalette);
        EXPECT_EQ(bus.getParamPointer<const tagLOGPALETTE>(kParamLogPalette)->palNumEntries, count);
        for (const Rgb& patch : {Rgb{200, 120, 30}, {128, 128, 128}, {10, 240, 77}}) {
            // A patch of 64 by 64 is large enough for the dithered mix to come within one level of
            // the colour asked for.
            const Image result = run(flatRgb(64, 64, deep(patch)));
            ASSERT_EQ(result.format.m_type, kPixelIndexed8);
            EXPECT_EQ(result.format.m_palette->m_count, count);
            expectMeanColor(result, patch);
        }
    }
}

TEST_F(Diffusion, WebColoursComeOutUndithered)
{
    bus.setParam(kParamPaletteType, kPaletteWeb);
    // A colour that is in the palette leaves no error to pass on, so all pixels must get the same
    // index.
    for (const auto& [index, red, green, blue] : palette().colors())
        ASSERT_THAT(run(flatRgb(4, 2, deep({red, green, blue}))).bytes, Each(index));
}

TEST_F(Diffusion, SplitsTheErrorBetweenTheNextPixelAndTheLineBelow)
{
    // The first line wants 128, 65, 161; it leaves -64, 32, -47 below and carries -47 on. The second wants 81, 122, 94
    // from the right, or 81, 105, 213 from the left.
    useCustom(paletteOf({{0, 0, 0}, {255, 255, 255}}));
    // Half of each error, rounded down, goes below and the rest to the next pixel. Coming back
    // from the right, a share from above lands one pixel further on: 81 is 128 - 47, 122 is 128 +
    // 41 - 47 and 94 is 128 - 66 + 32. Only 122 reaches 110, hence 0, 1, 0.
    EXPECT_THAT(run(flatGrey(3, 2, 128 * 257)).bytes, ElementsAre(1, 0, 1, 0, 1, 0));
    bus.setParam(kParamDiffusionMode, false);
    // Here both lines run from the left: 105 is 128 + 41 - 64 and stays dark, 213 is 128 + 53 + 32
    // and becomes white.
    EXPECT_THAT(run(flatGrey(3, 2, 128 * 257)).bytes, ElementsAre(1, 0, 1, 0, 0, 1));
}

TEST_F(Diffusion, NoiseIsRepeatableAndCentredInPreviewsOnly)
{
    // The generator's first value is 0x6084, of which this mask keeps 4.
    useCustom(paletteOf({{0, 0, 0}, {255, 255, 255}}));
    bus.setParam(kParamDiffusionNoise, 31);
    const auto indexOf = [&](int level) { return run(flatGrey(1, 1, level * 257)).bytes[0]; };
    EXPECT_EQ(indexOf(105), 0);
    // 106 + 4 reaches the threshold of 110. Both calls see the same noise, so the generator starts
    // afresh with each pass.
    EXPECT_EQ(indexOf(106), 1);
    bus.put(kParamPreviewMode, true);
    EXPECT_EQ(indexOf(120), 0);
    // In a preview half the mask, 15, is subtracted: 121 + 4 - 15 = 110, while 120 ends at 109.
    EXPECT_EQ(indexOf(121), 1);
}

TEST_F(Diffusion, GreyUsesOnlyThePalettesGreys)
{
    useCustom(paletteOf({{200, 200, 200}, {255, 0, 0}, {0, 0, 0}, {100, 100, 100}}));
    EXPECT_EQ(run(flatGrey(1, 1, 49 * 257)).bytes[0], 0);
    // 50 lies halfway between the greys 0 and 100 and goes to the lighter one.
    EXPECT_EQ(run(flatGrey(1, 1, 50 * 257)).bytes[0], 1);
    // Red is left out, and the greys are sorted and numbered anew, so indexes no longer match the
    // caller's palette.
    EXPECT_EQ(palette(), paletteOf({{0, 0, 0}, {100, 100, 100}, {200, 200, 200}}));
    expectMeanColor(run(flatGrey(64, 64, 170 * 257)), {170, 170, 170});
}

TEST_F(Diffusion, ACustomPaletteThatWouldOverrunTheTablesIsIgnored)
{
    const Tpalette good = paletteOf({{1, 2, 3}});
    useCustom(good);
    std::array bad = {good, good, good};
    // Three ways out of range: more than 256 entries, a negative count, and an index that does not
    // fit a byte.
    bad[0].m_count = 257;
    bad[1].m_count = -1;
    bad[2].m_entries[0].index = 256;
    for (const Tpalette& offered : bad) {
        useCustom(offered);
        // Refusing a palette must leave the last good one in use.
        EXPECT_EQ(palette(), good);
    }

    useCustom({});
    EXPECT_THAT(run(flatRgb(2, 2, {9, 9, 9})).bytes, Each(0));
}

// Ten blue, twenty green and thirty red pixels, so the order by frequency is the reverse of the
// order in the image. Red alternates between 200 and 201 to show the mean of a bin.
Image threeStripes()
{
    return Image::rgb(6, 10, [](int x, int y) {
        return deep(x < 1 ? Rgb{20, 20, 200} : x < 3 ? Rgb{20, 200, 20} : Rgb{200 + y % 2, 20, 20});
    });
}

TEST_F(Diffusion, TheImagesOwnColoursLeadTheOptimisedPalette)
{
    bus.setParam(kParamPaletteType, kPaletteOptimised);
    bus.listen(kParamPaletteReady);
    const Tpalette& optimised = optimisedFor(threeStripes());
    EXPECT_EQ(optimised.m_count, 256);
    // The fullest bin comes first, with its mean of 200.5 rounded to 201. The three colours found
    // are followed by others that fill the palette up to 256.
    EXPECT_THAT(optimised.colors().first(4),
                ElementsAre(Entry{0, 201, 20, 20}, Entry{1, 20, 200, 20}, Entry{2, 20, 20, 200}, Entry{3, 0, 0, 0}));
    EXPECT_EQ(palette(), optimised);
    EXPECT_EQ(timesHeard(kParamPaletteReady), 1);
    expectMeanColor(run(flatRgb(64, 64, deep({20, 200, 20}))), {20, 200, 20});

    bus.put(kParamPreviewMode, true);
    select({0, 0, 10, 1});
    // In a preview only the selection is counted. It covers the first column, so blue leads and
    // the other two stripes are absent.
    EXPECT_THAT(optimisedFor(threeStripes()).colors().first(2), ElementsAre(Entry{0, 20, 20, 200}, Entry{1, 0, 0, 0}));
}

TEST_F(Diffusion, ColoursBeyondTheFullest240AreMergedIntoTheirNeighbours)
{
    // 240 bins of three pixels each, without blue; then one pixel in the bin next to black.
    const Tpalette& optimised = optimisedFor(Image::rgb(721, 1, [](int x, int) {
        return deep(x < 720 ? Rgb{x / 3 % 16 * 16, x / 48 * 16, 0} : Rgb{0, 0, 20});
    }));
    EXPECT_EQ(optimised.m_count, 240);
    // Three black pixels and one with blue 20 average to 5. With four pixels the merged bin is
    // also the fullest and comes first.
    EXPECT_EQ(optimised.m_entries[0], (Entry{0, 0, 0, 5}));
    EXPECT_EQ(optimised.m_entries[239], (Entry{239, 240, 224, 0}));

    // One pixel in each of the 16 * 16 * 16 bins: with no bin fuller than another, the palette
    // must still stop at 240.
    const auto everyBin = [](int x, int y) { return Rgb{x % 16 << 12, x / 16 << 12, y << 12}; };
    EXPECT_EQ(optimisedFor(Image::rgb(256, 16, everyBin)).m_count, 240);
}

TEST_F(Diffusion, APassCutShortKeepsTheRequestAndItsCounts)
{
    bus.fire(kParamPaletteRequest);
    source.image = flatRgb(8, 2, deep({1, 2, 3}));
    ASSERT_EQ(stage.open(), kNoError);
    int lines = 1;
    TstripBuf strip(stage.getOutputFormat());
    ASSERT_TRUE(strip.alloc(lines));
    ASSERT_EQ(stage.pull(lines, strip), kNoError);
    // Closed after one of two lines, so eight pixels have been counted but no palette has been
    // made.
    ASSERT_EQ(stage.close(), kNoError);

    run(flatRgb(1, 1, deep({99, 99, 99})));
    // Both colours appear although the request was made once. The eight pixels of the first pass
    // outweigh the single one of the second.
    EXPECT_THAT(bus.getParamPointer<const Tpalette>(kParamOptimizedPalette)->colors().first(2),
                ElementsAre(Entry{0, 1, 2, 3}, Entry{1, 99, 99, 99}));
}

TEST_F(Diffusion, EachPhotoHasItsOwnPaletteKind)
{
    bus.setParam(kParamPaletteType, kPaletteWeb);
    turnToPhoto(2);
    EXPECT_EQ(bus.getParam(kParamPaletteType), kPaletteSystem);
    bus.setParam(kParamImageType, kImageGrey);
    bus.fire(kParamPaletteChanged);
    // For a grey image the palette is a ramp in which index and level agree, whatever kind the
    // photo has chosen.
    EXPECT_EQ(palette().m_entries[7], (Entry{7, 7, 7, 7}));

    turnToPhoto(1);
    EXPECT_EQ(bus.getParam(kParamImageType), kImagePalette);
    EXPECT_EQ(palette().m_count, 216);
}

struct DisplayOnAnyScreen : TdispDiffusion {
    using TdispDiffusion::TdispDiffusion;
    // Replaces the question to the real screen, so the cases do not depend on the machine. An
    // empty value stands for a screen that reports no number.
    std::optional<int32_t> screenColors() const override { return colors; }
    std::optional<int32_t> colors;
};

TEST(DisplayDiffusion, WorksForColourOnScreensWithAPalette)
{
    // Colour is diffused when the number is unknown or from 16 to 256 as tried here; 257 and -1
    // leave it alone, and so does grey. The last case must be one that diffuses, because the mean
    // below is taken with its settings.
    const struct {
        std::optional<int32_t> colors;
        ImageKind kind;
        PixelType expected;
    } cases[] = {
        {256, kImageColor, kPixelIndexed8}, {std::nullopt, kImageColor, kPixelIndexed8},
        {256, kImageGrey, kPixelRgb16},     {257, kImageColor, kPixelRgb16},
        {-1, kImageColor, kPixelRgb16},     {16, kImageColor, kPixelIndexed8},
    };
    Rig<DisplayOnAnyScreen> rig;
    rig.bus.listen(kParamPaletteChanged);
    for (const auto& [colors, kind, expected] : cases) {
        rig.stage.colors = colors;
        rig.bus.put(kParamImageType, kind);
        // Expected in each round, even where the pixel type stays the same, as between the first
        // two cases.
        EXPECT_EQ(rig.timesHeard(kParamPaletteChanged), 1);
        EXPECT_EQ(rig.run(flatRgb(1, 1, {})).format.m_type, expected);
    }
    expectMeanColor(rig.run(flatRgb(64, 64, deep({90, 140, 30}))), {90, 140, 30});
}

}  // namespace
}  // namespace dravix::test
