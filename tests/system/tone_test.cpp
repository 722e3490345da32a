// Image types, thresholds, the aids of the preview and the filters, as a caller sees them.
#include <algorithm>
#include <numeric>

#include "codecs/bmp_reader.h"
#include "system/support/session_test.h"

namespace dravix::test {
namespace {

constexpr int kLevel = 257;
constexpr int kSide = 120;  // pixels, in the file and in its preview

Rgb levelsAt(const Image& picture, int x, int y)
{
    const Rgb color = picture.rgbAt(x, y);
    return {color[0] / kLevel, color[1] / kLevel, color[2] / kLevel};
}

constexpr Rgb grey(int level) { return {level, level, level}; }

Image halves(Rgb left, Rgb right)
{
    return Image::rgb(kSide, kSide, [&](int x, int) { return x < kSide / 2 ? left : right; });
}

// Of the left half, away from the edge.
double meanLevel(const Image& picture, int channel)
{
    // Columns 0 to 55, four short of the edge at 60, so that filtering across the edge does not
    // colour the mean.
    constexpr int kWidth = kSide / 2 - 4;
    double sum = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kWidth; ++x)
            sum += picture.at(x, y, channel);
    }
    return sum / (kLevel * kWidth * kSide);
}

// A TIFF file is taken as linear light, so without noise reduction its flat areas reach the tone stages exactly.
class Tone : public SessionTest {
protected:
    void startWithExactly(const Image& picture)
    {
        release();
        // All 16 bits are needed: 28160 and 28161 share the high byte 110, and `writeTiff` would
        // make them equal.
        writeDeepTiff(inputs / "source.tif", picture);
        scanFromFile(inputs / "source.tif");
        start();
        // The properties follow `start`, which replaces the session and whatever had been put on
        // it.
        vortan->put_NoiseReductionEnabled(0);
        // `requestPreview` puts back the rectangle it finds here, so previews keep the size of the
        // file and share its coordinates.
        vortan->put_AllowedRect({0, 0, kSide, kSide});
        vortan->put_FinalResolution(300);
    }

    // Left to itself, the preview would select the darker half as an object on the bed.
    void previewWholePicture()
    {
        preview();
        // Put after the preview has settled, or the preview's own selection would replace it.
        vortan->put_SelectionRect({0, 0, kSide, kSide});
        settle();
    }

    std::pair<int, int> halfLevels(const Image& picture) const
    {
        // Green alone is enough for neutral pictures; the points are x = 10 and x = 110, well away
        // from the edge at 60.
        return {picture.at(10, 10, 1) / kLevel, picture.at(kSide - 10, 10, 1) / kLevel};
    }
};

TEST_F(Tone, EachImageTypeHasItsDepthAndKeepsTheColourAsFarAsItCan)
{
    startWithExactly(halves({30000, 9000, 4000}, grey(50000)));
    previewWholePicture();
    // Saved before any type is put, as the reference for the palettes and the grey shade below.
    const Image color = save();
    // Reads the file that the latest `save` left, so it has to be called after the save it checks.
    const auto savedBits = [&] { return BmpHeader::parse(readFile(folder / "saved"))->bitCount; };
    EXPECT_EQ(savedBits(), 24);

    for (const VN_IMAGE_TYPE type : {VN_PALETTE_OPT, VN_PALETTE_WEB, VN_PALETTE_SYS, VN_PALETTE_SPOT}) {
        SCOPED_TRACE(type);
        vortan->put_ImageType(type);
        const Image picture = save();
        EXPECT_EQ(savedBits(), 8);
        // Means are compared, not pixels: a fixed palette may lack the colour and can only match
        // it by mixing its entries over an area.
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(meanLevel(picture, channel), meanLevel(color, channel), 1);

        tagLOGPALETTE* palette = nullptr;
        vortan->PaletteDataAlloc(&palette);
        // Takes ownership before the ASSERT, which would otherwise leave the test without freeing
        // the palette.
        const platform::TaskPtr<tagLOGPALETTE> owner(palette);
        ASSERT_NE(palette, nullptr);
        // The web palette has six steps in each channel, and 6 * 6 * 6 is 216.
        EXPECT_EQ(palette->palNumEntries, type == VN_PALETTE_WEB ? 216 : 256);

        // Only a palette that was made for the picture has its very colour.
        const Rgb wanted = levelsAt(color, 10, 10);
        const auto isWanted = [&](const tagPALETTEENTRY& entry) {
            return std::max({abs(entry.peRed - wanted[0]), abs(entry.peGreen - wanted[1]),
                             abs(entry.peBlue - wanted[2])}) <= 2;
        };
        // Checked both ways: the web and system palettes must not contain the colour, or the test
        // would not tell them from the fitted ones.
        EXPECT_EQ(std::ranges::any_of(std::span(&palette->palPalEntry[0], palette->palNumEntries), isWanted),
                  type == VN_PALETTE_OPT || type == VN_PALETTE_SPOT);
    }

    vortan->put_ImageType(VN_GRAYSCALE);
    const Rgb shade = levelsAt(save(), 10, 10);
    EXPECT_EQ(savedBits(), 8);
    EXPECT_EQ(shade, grey(shade[0]));
    // The left half has more red than green and more green than blue, so its luminance has to fall
    // between the green and the red level.
    EXPECT_GT(shade[0], meanLevel(color, 1));
    EXPECT_LT(shade[0], meanLevel(color, 0));

    for (const VN_IMAGE_TYPE type : {VN_BWBITMAP, VN_BWHALFTONE}) {
        vortan->put_ImageType(type);
        EXPECT_EQ(halfLevels(save()), std::pair(0, 255));
        EXPECT_EQ(savedBits(), 1);
    }
}

TEST_F(Tone, TheThresholdIsExactAndEitherSwitchTurnsThePictureOver)
{
    // The two halves are one step apart: a sample of 28160 turns black and 28161 white, so a
    // threshold off by one, or tones cut to 8 bits, would fail.
    startWithExactly(Image::grey(kSide, kSide, [](int x, int) { return x < kSide / 2 ? 28160 : 28161; }));
    vortan->put_ImageType(VN_BWBITMAP);
    EXPECT_EQ(halfLevels(save()), std::pair(0, 255));
    vortan->put_InvertColors(1);
    EXPECT_EQ(halfLevels(save()), std::pair(255, 0));
    // Inversion is still on here, so the second switch undoes the first and the picture is back as
    // it began.
    vortan->put_BlackIsZero(0);
    EXPECT_EQ(halfLevels(save()), std::pair(0, 255));
}

TEST_F(Tone, AnInvertedPictureIsTheComplementInEveryKindOfPixel)
{
    startWithExactly(halves({30000, 9000, 4000}, grey(50000)));
    for (const VN_IMAGE_TYPE type : {VN_COLOR, VN_PALETTE_WEB, VN_GRAYSCALE}) {
        vortan->put_ImageType(type);
        // Reset in each round, as the round before left inversion on.
        vortan->put_InvertColors(0);
        const Image plain = save();
        vortan->put_InvertColors(1);
        const Image inverted = save();
        // A level and its complement add up to 255. Means are used because a palette picture may
        // reach its colour only on average.
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(meanLevel(plain, channel) + meanLevel(inverted, channel), 255, 1) << type;
    }
}

TEST_F(Tone, TheAutomaticThresholdLiesBetweenInkAndPaper)
{
    startWithExactly(Image::grey(kSide, kSide, [](int x, int) { return x < kSide / 2 ? 1000 : 50000; }));
    vortan->put_ImageType(VN_BWBITMAP);
    previewWholePicture();
    // Ink is 1000 and paper 50000; the expected value is 24010 above the one and 24990 below the
    // other, just under the midpoint of 25500.
    EXPECT_EQ(get(&IVortan::get_BlackWhiteThreshold), 25010);

    std::vector<LONG> counts(kHistogramBinCount);
    vortan->HistogramDataBW(counts.data());
    // Each of the 14400 pixels is counted exactly once.
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0), kSide * kSide);
}

TEST_F(Tone, ThePreviewIsWashedOutAndCountedByTheSelection)
{
    constexpr int kDefaultWhitePoint = 52264;
    constexpr int kEncoded = 48192;  // half of white on the sRGB curve
    // Both halves are the same grey, 26132, so any difference in the preview comes from the
    // selection and not from the picture.
    startWithExactly(halves(grey(kDefaultWhitePoint / 2), grey(kDefaultWhitePoint / 2)));
    preview();
    vortan->put_SelectionRect({20, 30, 60, 50});
    settle();
    // The left and top edges belong to the selection, and its pixels keep their tone: 48192 >> 8
    // is 188.
    EXPECT_EQ(levelsAt(received(), 20, 30), grey(kEncoded >> 8));
    // Column 60 is already outside. There the tone is averaged with 32000 and cut to 8 bits in one
    // shift: 80192 >> 9 is 156.
    EXPECT_EQ(levelsAt(received(), 60, 30), grey((kEncoded + 32000) >> 9));

    std::vector<LONG> counts(kHistogramBinCount);
    vortan->HistogramData(counts.data(), nullptr, nullptr);
    // Unlike the washing out, the count includes the right and bottom edges: 60 - 20 + 1 columns
    // by 50 - 30 + 1 rows.
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0), 41 * 21);
    // Sixteen levels share a bin, so the flat grey is expected to fill bin 3012, give or take one.
    EXPECT_NEAR(std::ranges::max_element(counts) - counts.begin(), kEncoded >> 4, 1);
}

TEST_F(Tone, ClipAlarmsPaintInsideTheSelectionAndNeverReachAFile)
{
    startWithExactly(halves(grey(0), grey(kMaxSample)));
    preview();
    // Only the upper half is selected, so the same black and white can be checked with and without
    // the alarms.
    vortan->put_SelectionRect({0, 0, kSide, kSide / 2});
    vortan->put_HighlightClipAlarm(1);
    vortan->put_ShadowClipAlarm(1);
    EXPECT_EQ(halfLevels(save()), std::pair(0, 255));
    settle();
    // Read in green: the alarm colour over black has full green and the one over white has none,
    // the reverse of the saved file.
    EXPECT_EQ(halfLevels(received()), std::pair(255, 0));
    // Below the selection black is washed out but not painted: (0 + 32000) >> 9 is 62.
    EXPECT_EQ(levelsAt(received(), 10, kSide - 10), grey(32000 >> 9));
}

TEST_F(Tone, TheProbeReadsThePixelThatTheCallerSeesInAnyOrientation)
{
    startWithFile();
    preview();
    // Two mirror states by four turns cover all eight orientations. Each corner of the source
    // comes to the top right in two of them, so a probe that ignored the orientation would read a
    // wrong colour.
    for (const bool mirror : {false, true}) {
        for (LONG turns = 0; turns < 4; ++turns) {
            vortan->put_Mirror(mirror);
            vortan->put_RotateTo90(turns);
            settle();
            const Image shown = received();
            // Taken from the shown picture, as its width and height change places with each turn.
            const tagPOINT point{shown.width() - 20, 30};
            VN_COLOR_VAL color{};
            vortan->get_PixelColor(point, &color);
            // The outer parentheses keep the commas within the braces from splitting the macro's
            // arguments.
            EXPECT_EQ((Rgb{color.red >> 8, color.green >> 8, color.blue >> 8}), levelsAt(shown, point.x, point.y))
                << "mirror " << mirror << ", turns " << turns;
        }
    }
}

TEST_F(Tone, AScanIsAsSharpAfterABitmapThatTheDeviceMadeAsBeforeIt)
{
    scanner->calibration.sharpen = {1, {27, 32, 40, 47, 55}, 0, 0, 0, {}};
    scanner->bed = simulated::Scene{kSide, kSide, simulated::Color::grey(0.5f), {}}.fill(simulated::Color::grey(0.2f),
                                                                                         0, 0, kSide / 2, kSide);
    start();
    const auto saveAsType = [&](VN_IMAGE_TYPE type) {
        vortan->put_ImageType(type);
        vortan->put_FinalResolution(300);
        return save();
    };
    const Image before = saveAsType(VN_COLOR);
    // Shows that sharpening is at work: the first bright pixel at the edge overshoots the flat
    // area. Without this, the comparison below would also pass with no sharpening at all.
    EXPECT_GT(before.at(kSide / 2, 10), before.at(kSide - 10, 10));
    saveAsType(VN_BWBITMAP);
    // The bitmap saved in between matters only for what it may leave behind. EXPECT_TRUE keeps a
    // failure from printing both pictures byte by byte.
    EXPECT_TRUE(saveAsType(VN_COLOR).bytes == before.bytes);
}

TEST_F(Tone, DustIsRemovedUpToTheSizeThatTheLevelAllows)
{
    using simulated::Color;
    // Two bright specks, 2 and 3 pixels wide, and a dark one of 2 pixels, on a darker grey bed.
    scanner->bed = simulated::Scene{150, 150, Color::grey(0.18f), {}}
                       .fill(Color::grey(0.76f), 30, 30, 32, 32)
                       .fill(Color::grey(0.76f), 70, 70, 73, 73)
                       .fill(Color::grey(0.01f), 110, 110, 112, 112);
    struct Case {
        LONG enabled, level;
        bool smallStays, largeStays;
    };
    for (const bool previewed : {false, true}) {
        // A new session for each pass, so the second one's preview cannot affect the first, and
        // both ways of reaching a scan are covered.
        start();
        if (previewed)
            preview();
        vortan->put_FinalResolution(300);
        // Medium removes both bright specks, low only the 2-pixel one, and with the switch off
        // both stay whatever the level.
        for (const Case& each : {Case{1, VN_DUSTNSCRATCH_MEDIUM, false, false},
                                 {1, VN_DUSTNSCRATCH_LOW, false, true},
                                 {0, VN_DUSTNSCRATCH_MEDIUM, true, true}}) {
            SCOPED_TRACE(testing::Message() << "previewed " << previewed << ", " << each.enabled << ", " << each.level);
            vortan5->put_DustAndScratchEnabled(each.enabled);
            vortan5->put_DustAndScratchLevel(each.level);
            const Image picture = save();
            // Each point on the diagonal lies inside its speck, such as 71 in 70 to 72, and is
            // compared with the bare bed at (5, 5).
            const auto standsOut = [&](int at) { return abs(picture.at(at, at) - picture.at(5, 5)) > 10 * kLevel; };
            EXPECT_EQ(standsOut(31), each.smallStays);
            EXPECT_EQ(standsOut(71), each.largeStays);
            // The dark speck is as small as the one that low removes, yet it has to stay in all
            // cases: only bright specks count as dust here.
            EXPECT_TRUE(standsOut(111));
        }
    }
}

}  // namespace
}  // namespace dravix::test
