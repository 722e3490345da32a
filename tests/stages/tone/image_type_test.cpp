/*
 * Checks how the image type decides what the device is asked to deliver and what leaves the stage,
 * and when samples or palettes are inverted. The ImageType fixture is itself a Rig, so its tests
 * set parameters on the bus, send a pass through and read back the pixels, the stage's answer or
 * the number of announcements. Settings belong to a photo: turnToPhoto stores those of the current
 * one before it recalls those of the next.
 */
#include "stages/tone/image_type.h"

#include "rig.h"
#include "stages/tone/negative.h"

namespace dravix::test {
namespace {

struct ImageType : testing::Test, Rig<Timtyp> {
    ImageType() : Rig({{kParamSourceIsColor, true}}) {}

    // kPixelNone when the stage asks for nothing.
    PixelType typeAskedOfDevice()
    {
        // The offer is made while the next pass opens and is then used up, so the control has to
        // be registered before grey(0) runs, and anew on each call. A type still at kPixelNone
        // afterwards shows that the stage wrote nothing.
        TimtypControl device;
        device.m_pixelType = kPixelNone;
        offer(device);
        grey(0);
        return device.m_pixelType;
    }
};

TEST_F(ImageType, AsksTheDeviceForTheTypeThatSuitsItsDepth)
{
    // Without deep pixels the bit depth does not matter. With them, grey at 8 bits is raised to
    // the 10-bit type, 15 bits fall back to 12, and only 16 gives the full type. Halftones stay at
    // 8-bit grey even on a deep device.
    const struct {
        ImageKind kind;
        bool deep;
        int bits;
        PixelType expected;
    } cases[] = {
        {kImageColor, false, 16, kPixelRgb8},
        {kImageColor, true, 10, kPixelRgb10BigEndian},
        {kImagePalette, true, 12, kPixelRgb12BigEndian},
        {kImageColor, true, 16, kPixelRgb16},
        {kImageGrey, false, 12, kPixelGrey8},
        {kImageGrey, true, 8, kPixelGrey10BigEndian},
        {kImageGrey, true, 15, kPixelGrey12BigEndian},
        {kImageGrey, true, 16, kPixelGrey16},
        {kImageHalftone, true, 16, kPixelGrey8},
    };
    for (const auto& [kind, deep, bits, expected] : cases) {
        bus.put(kParamDeepPixelActive, deep);
        bus.put(kParamHwBitDepth, bits);
        bus.setParam(kParamImageType, kind);
        EXPECT_EQ(typeAskedOfDevice(), expected);
        EXPECT_EQ(answer, Offer::kPassOn);
    }
}

TEST_F(ImageType, KeepsBothBilevelTypesFromTheDeviceWhenTheImageIsStillToBeTurnedOrEnlarged)
{
    const std::pair<ParamKey, int> reasons[] = {
        {kParamRotateTo90, 90}, {kParamSkewAngle, 1}, {kParamSkewExtra, -1}, {kParamFinalResolution, 1201}};
    for (const auto& [key, value] : reasons) {
        bus.put(key, value);
        for (const ImageKind kind : {kImageBitmap, kImageHalftone, kImageGrey}) {
            bus.setParam(kParamImageType, kind);
            EXPECT_EQ(typeAskedOfDevice(), kind == kImageGrey ? kPixelGrey8 : kPixelNone);
            EXPECT_EQ(answer, kind == kImageGrey ? Offer::kPassOn : Offer::kBlocked);
        }
        // The reason is cleared again so that the next one is tested alone.
        bus.put(key, 0);
    }
}

TEST_F(ImageType, GreyTypesTakeTheGreenChannel)
{
    // Red and blue are constant, so only green can produce the ramp expected below.
    const Image image = Image::rgb(3, 9, [](int x, int y) { return Rgb{1, 100 * y + x, 2}; });
    EXPECT_EQ(run(image).bytes, image.bytes);

    bus.setParam(kParamImageType, kImageGrey);
    const Image result = run(image);
    EXPECT_EQ(result.format.m_type, kPixelGrey16);
    EXPECT_EQ(result.bytes, Image::grey(3, 9, [](int x, int y) { return 100 * y + x; }).bytes);

    TcompressionControl coding;
    stage.offerCompression(coding);
    EXPECT_EQ(coding.m_requestedType, kPixelGrey8Coded);

    // Photo 2 has no grey setting of its own and shows colour; going back to photo 1 must bring
    // its grey back.
    turnToPhoto(2);
    EXPECT_EQ(bus.getParam(kParamImageType), kImageColor);
    turnToPhoto(1);
    EXPECT_EQ(bus.getParam(kParamImageType), kImageGrey);
}

TEST_F(ImageType, ANewSourceIsAnnouncedAndAGreyOneDemotesColourWithoutDisturbingAPreview)
{
    bus.listen(kParamImageType);
    // The value is the same as before, yet a source counts as new and is announced.
    bus.put(kParamSourceIsColor, true);
    EXPECT_EQ(timesHeard(kParamImageType), 1);
    EXPECT_EQ(bus.getParam(kParamImageType), kImageColor);

    bus.put(kParamRunState, kRunPreview);
    // The type reads as grey at once, but the announcement waits: neither this change nor the
    // preview pass may cause one.
    bus.put(kParamSourceIsColor, false);
    EXPECT_EQ(bus.getParam(kParamImageType), kImageGrey);
    grey(0);
    EXPECT_EQ(timesHeard(kParamImageType), 0);

    bus.put(kParamRunState, kRunRescan);
    // Two passes run, and the postponed announcement must come once, not once for each pass.
    grey(0);
    grey(0);
    EXPECT_EQ(timesHeard(kParamImageType), 1);

    // A palette needs colour, so a grey source turns this request into grey as well.
    bus.setParam(kParamImageType, kImagePalette);
    EXPECT_EQ(bus.getParam(kParamImageType), kImageGrey);
}

TEST(Negative, InvertsWhenExactlyOneSwitchAsksForIt)
{
    constexpr Rgb kColor = {0, 1000, 65535}, kInverse = {65535, 64535, 0};
    Image bits = Image::blank(kPixelBilevel, 8, 1);
    bits.bytes = {0x0F};

    Rig<Tnegative> rig;
    for (const auto& [invert, blackIsZero] : {std::pair{false, true}, {true, true}, {true, false}, {false, false}}) {
        rig.bus.setParam(kParamInvertColors, invert);
        rig.bus.setParam(kParamBlackIsZero, blackIsZero);
        // Inversion is asked for by kParamInvertColors being on and by kParamBlackIsZero being
        // off. Two requests cancel out, so the stage inverts when both flags have the same value.
        const bool inverts = invert == blackIsZero;
        EXPECT_EQ(rig.color(kColor), inverts ? kInverse : kColor);
        EXPECT_EQ(rig.probe(kColor), inverts ? kInverse : kColor);
        const Image result = rig.run(bits);
        EXPECT_EQ(result.bytes[0], inverts ? 0xF0 : 0x0F);
        EXPECT_EQ(result.format.m_blackIsZero, blackIsZero);
    }
    // The last pair in the loop inverts. It stays with photo 1, so photo 2 passes colours
    // unchanged.
    rig.turnToPhoto(2);
    EXPECT_EQ(rig.color(kColor), kColor);
}

TEST(Negative, InvertsThePaletteOfAPaletteImageInPlaceOfItsPixels)
{
    Tpalette palette;
    palette.append(0, 10, 255);
    Image image = Image::blank(kPixelIndexed8, 2, 1);
    image.format.m_palette = &palette;

    Rig<Tnegative> rig({{kParamImageType, kImagePalette}});
    rig.bus.listen(kParamPaletteReady);
    rig.bus.setParam(kParamInvertColors, true);
    const Image result = rig.run(image);
    // The pixels are indices and must stay as they are; the entry (0, 10, 255) becomes (255, 245,
    // 0) instead.
    EXPECT_EQ(result.bytes, image.bytes);
    EXPECT_THAT(result.format.m_palette->colors(), testing::ElementsAre(Tpalette::Entry{0, 255, 245, 0}));

    rig.bus.setParam(kParamInvertColors, false);
    // With inversion off, the format points at the source's own palette again, not at an equal
    // copy. Switching on and switching off have each announced a palette.
    EXPECT_EQ(rig.stage.getOutputFormat().m_palette, &palette);
    EXPECT_EQ(rig.timesHeard(kParamPaletteReady), 2);
}

}  // namespace
}  // namespace dravix::test
