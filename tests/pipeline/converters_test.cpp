/*
 * Checks the stage that widens device pixels to 16-bit samples, the stage that narrows them to an
 * output layout, and the two in a row. Most cases build a small image by hand, run one pass
 * through a converter connected to a fake source and compare bytes or samples. The layout is
 * chosen before the pass, by the source's pixel type on the way in and by the output mode on the
 * way out. Layouts that cannot be converted still have to deliver their lines.
 */
#include <gmock/gmock.h>

#include "pipeline/input_converter.h"
#include "pipeline/output_converter.h"
#include "pipeline/registry_keys.h"
#include "pipeline/scan_control.h"
#include "support/private_environment.h"
#include "support/stage_fixtures.h"

namespace dravix {
namespace {

using namespace test;
using Bytes = std::vector<uint8_t>;

Image widened(PixelType type, const Bytes& pixel)
{
    FakeBus bus;
    ImageSource source(bus.root(), Image::blank(type, 1, 1));
    // Replaces the blank image's bytes, so the pixel given must have the length that its type
    // takes, such as four bytes for kPixelXrgb8.
    source.image.bytes = pixel;
    Tconv12 converter(bus.root());
    converter.connect(&source);
    return runPass(converter);
}

TEST(InputConverter, WidensEveryDeviceLayout)
{
    // Samples are moved up to the top of 16 bits and the low bits stay zero: 255 becomes 255 * 256
    // = 65280, the 12-bit 0x0FFF becomes 0xFFF0 and the 10-bit 0x03FF becomes 0xFFC0. Channels
    // come out red first, so the kPixelBgr8 bytes are reversed and the leading 9 of kPixelXrgb8 is
    // dropped.
    const struct {
        PixelType type;
        Bytes pixel;
        std::vector<int> samples;
    } cases[] = {
        {kPixelRgb8, {1, 2, 255}, {256, 512, 65280}},
        {kPixelBgr8, {1, 2, 3}, {768, 512, 256}},
        {kPixelXrgb8, {9, 1, 2, 3}, {256, 512, 768}},
        {kPixelRgb12BigEndian, {0x0F, 0xFF, 0, 1, 1, 0}, {0xFFF0, 0x10, 0x1000}},
        {kPixelGrey10BigEndian, {3, 0xFF}, {0xFFC0}},
        {kPixelGrey12LittleEndian, {0x23, 1}, {0x1230}},
        {kPixelGrey16BigEndian, {0x12, 0x34}, {0x1234}},
        {kPixelGrey16, {0x12, 0x34}, {0x3412}},
    };
    for (const auto& c : cases) {
        const Image image = widened(c.type, c.pixel);
        for (int channel = 0; channel < std::ssize(c.samples); ++channel)
            EXPECT_EQ(image.at(0, 0, channel), c.samples[channel]) << c.type;
    }
    // Channel 0 is red, the last byte of the three. A plain shift would give 128 * 256 = 32768;
    // coded data goes through a curve instead and lands far lower.
    EXPECT_NEAR(widened(kPixelBgr8Coded, {0, 0, 128}).at(0, 0), 14264, 2);
}

TEST(InputConverter, LeavesLayoutsThatNoSourceSendsUnconvertedButDeliversThem)
{
    for (const PixelType type : {kPixelBgr8Padded, kPixelNone, kPixelGrey8Padded, kPixelIndexed4, kPixelIndexed4Padded,
                                 kPixelIndexed8, kPixelIndexed8Padded, kPixelBilevelPadded, kPixelHalftonePadded}) {
        FakeBus bus;
        ImageSource source(bus.root(), Image::blank(type, 3, 2));
        Tconv12 converter(bus.root());
        converter.connect(&source);
        const Image image = runPass(converter);
        EXPECT_EQ(image.height(), 2) << type;
        // Each() also accepts an empty list, so the height check above is what shows that the
        // lines arrived.
        EXPECT_THAT(image.bytes, testing::Each(0xFF)) << type;
    }
}

TEST(InputConverter, KeepsTheTablesInSoftwareWhileTheDataIsCoded)
{
    for (auto [type, answer] : {std::pair(kPixelGrey8Coded, Offer::kStop), {kPixelRgb16, Offer::kPassOn}}) {
        FakeBus bus;
        Tconv12 converter(bus.root());
        converter.open();
        TimtypControl imageType;
        imageType.m_pixelType = type;
        // The image type has to be offered first, because the answer to the tables depends on the
        // pixel type it carries: coded data stops them here, plain 16-bit data lets them go on.
        converter.offerControl(imageType);
        TlutControl tables;
        EXPECT_EQ(converter.offerControl(tables), answer);
    }
}

TEST(InputConverter, DumpsTheConvertedLinesAndShrugsOffADumpThatFails)
{
    PrivateEnvironment environment;
    ScratchFolder folder;
    kDumpFoldersKey.setText("RawFile", folder / "raw");
    widened(kPixelGrey8, {0x5A});
    Bytes row(2);
    cTiffFile::openImage(folder / "raw/tconv12dat.tif").readRows(row, 0, 1);
    // 0x5A widened is 0x5A00, stored with the low byte first.
    EXPECT_EQ(row, (Bytes{0, 0x5A}));

    // A dump that cannot be written must not disturb the pass: the sample still comes out as 1 *
    // 256.
    kDumpFoldersKey.setText("RawFile", folder / "no/such/folder");
    EXPECT_EQ(widened(kPixelGrey8, {1}).at(0, 0), 256);
}

TEST(OutputConverter, WritesEachLayoutAndItsPadding)
{
    const Image color = Image::rgb(1, 2, [](int, int) { return Rgb{0x1122, 0x3344, 0x5566}; });
    const Image grey = Image::grey(1, 2, [](int, int) { return 0x1234; });
    Image bilevel = Image::blank(kPixelBilevel, 8, 2);
    bilevel.bytes = {0, 0xA5};

    // The second line is compared because it is found correctly only if the padding of the first
    // is counted. Eight-bit layouts keep the high byte of a sample, so 0x1122 gives 0x11. The
    // filler differs by case: 0xFF after a bitmap row, but zeros after a bilevel line in
    // kLayoutXrgb, where grey is also inverted, 0xFF - 0x12 = 0xED.
    const struct {
        const Image& image;
        LayoutMode mode;
        Bytes secondLine;
    } cases[] = {
        {color, kLayoutDib, {0x55, 0x33, 0x11, 0xFF}},
        {color, kLayoutXrgb, {0, 0x11, 0x33, 0x55}},
        {color, kLayoutContone8, {0x11, 0x33, 0x55}},
        {color, kLayoutDeepRgb, {0x22, 0x11, 0x44, 0x33, 0x66, 0x55}},
        {color, kLayoutDeepBgr, {0x66, 0x55, 0x44, 0x33, 0x22, 0x11}},
        {grey, kLayoutDib, {0x12, 0xFF, 0xFF, 0xFF}},
        {grey, kLayoutXrgb, {0xED, 0xFF, 0xFF, 0xFF}},
        {grey, kLayoutDeepBgr, {0x34, 0x12}},
        {bilevel, kLayoutDib, {0xA5, 0xFF, 0xFF, 0xFF}},
        {bilevel, kLayoutXrgb, {0xA5, 0, 0, 0}},
        {bilevel, kLayoutPacked, {0xA5}},
        // The format still says 16 bits, and so do the lines.
        {color, kLayoutWorking, {0x22, 0x11, 0x44, 0x33, 0x66, 0x55}},
        {grey, kLayoutAsIs, {0x34, 0x12}},
        // Not convertible: the lines keep what they held.
        {bilevel, kLayoutContone8, Bytes(8, 0xFF)},
    };
    for (const auto& c : cases) {
        FakeBus bus;
        ImageSource source(bus.root(), c.image);
        Tconv8 converter(bus.root());
        converter.connect(&source);
        converter.setOutputMode(c.mode);
        EXPECT_EQ(runPass(converter).line(1), c.secondLine) << c.mode;
    }
}

TEST(OutputConverter, ADeepLayoutTakesItsKindFromTheImageType)
{
    // A grey image type turns colour input into one 16-bit channel in both deep layouts. It does
    // not work the other way, as grey input stays grey under kImageColor, and kLayoutDib ignores
    // the image type.
    const struct {
        int32_t imageType;
        PixelType input;
        LayoutMode mode;
        PixelType output;
    } cases[] = {
        {kImageGrey, kPixelRgb16, kLayoutDeepRgb, kPixelGrey16},
        {kImageGrey, kPixelRgb16, kLayoutDeepBgr, kPixelGrey16},
        {kImageColor, kPixelGrey16, kLayoutDeepBgr, kPixelGrey16},
        {kImageGrey, kPixelRgb16, kLayoutDib, kPixelBgr8Padded},
    };
    for (const auto& c : cases) {
        FakeBus bus({{kParamImageType, c.imageType}});
        ImageSource source(bus.root(), Image::blank(c.input, 5, 2));
        Tconv8 converter(bus.root());
        converter.connect(&source);
        converter.setOutputMode(c.mode);
        const Image result = runPass(converter);
        EXPECT_EQ(std::pair(result.format.m_type, result.height()), std::pair(c.output, 2)) << c.mode;
    }
}

// The device's bytes come back unchanged in the layout of a bitmap: blue first, each row padded to four bytes.
TEST(Converters, EightBitColourCrossesThePipelineExactly)
{
    constexpr int kWidth = 5;
    for (const PixelType type : {kPixelRgb8, kPixelBgr8}) {
        FakeBus bus;
        ImageSource source(bus.root(), Image::blank(type, kWidth, 2));
        for (size_t i = 0; i < source.image.bytes.size(); ++i)
            source.image.bytes[i] = static_cast<uint8_t>(17 * i + 3);
        // Multiplying by an odd number keeps the 30 bytes distinct even after they wrap at 256, so
        // a swapped or shifted byte shows up.
        Tconv12 widen(bus.root());
        widen.connect(&source);
        Tconv8 narrow(bus.root());
        narrow.connect(&widen);
        narrow.setOutputMode(kLayoutDib);
        const Image result = runPass(narrow);
        // Five pixels take 15 bytes, padded to 16.
        ASSERT_EQ(result.format.m_bytesPerLine, 16) << type;
        for (int y = 0; y < 2; ++y) {
            const Bytes in = source.image.line(y), out = result.line(y);
            for (int x = 0; x < kWidth; ++x) {
                const Bytes bgr(out.begin() + 3 * x, out.begin() + 3 * x + 3);
                const Bytes device(in.begin() + 3 * x, in.begin() + 3 * x + 3);
                // Blue-first input matches as it stands; red-first input has to be read backwards
                // within each pixel.
                EXPECT_EQ(bgr, type == kPixelBgr8 ? device : Bytes(device.rbegin(), device.rend())) << type << x;
            }
        }
    }
}

}  // namespace
}  // namespace dravix
