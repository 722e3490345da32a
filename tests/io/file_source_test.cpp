/*
 * Builds small TIFF and BMP files in memory, opens them as a scan source and compares the pixels
 * with the formula that filled them. The fixture writes each file to a private folder and names it
 * in the settings, where the source looks for its path. Opening a file also puts scanner-like
 * values on the bus, and these are checked too. A refused file yields no source, and the tests
 * then look at the message shown.
 */
#include <gmock/gmock.h>

#include "codecs/bytes.h"
#include "io/sources/file_source_factory.h"
#include "pipeline/input_converter.h"
#include "pipeline/matrix3.h"
#include "support/private_environment.h"
#include "support/stage_fixtures.h"

namespace dravix::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Bytes = std::vector<uint8_t>;

// The photometric value is TIFF's own: 0 is grey with white as zero, 1 is grey with black as zero,
// 2 is RGB.
struct TiffKind {
    ByteOrder order = ByteOrder::kLittleEndian;
    int bits = 8;
    int channels = 3;
    int photometric = 2;
};

constexpr int kWidth = 5;
constexpr int kHeight = 9;

// The largest RGB sample, at (4, 8) in channel 2, is 16396 + 24008 + 18002 + 7 = 58413, so it fits
// 16 bits. Each step exceeds 256, so neighbours differ in the high byte as well.
int sampleAt(int x, int y, int channel) { return 4099 * x + 3001 * y + 9001 * channel + 7; }

// One uncompressed strip behind the directory, at 150 x 300 dpi (the latter by default).
Bytes tiffFile(const TiffKind& kind)
{
    constexpr int kShort = 3, kLong = 4, kRational = 5, kEntries = 8;
    // The offset just behind the directory: 8 + 2 + 96 + 4 = 110. Four bit depths lie there, the
    // resolution follows at 118 and the strip at 126. A change to the number of entries must go
    // into kEntries, or all these offsets are wrong.
    constexpr int kExtras = 8 + 2 + 12 * kEntries + 4;
    ByteWriter file(kind.order);
    file.u16(static_cast<uint16_t>(kind.order)).u16(42).u32(8).u16(kEntries);
    const auto entry = [&](int tag, int type, int value, int count = 1) {
        file.u16(tag).u16(type).u32(count);
        // A single short occupies the first two bytes of the four-byte value field. Written as a
        // 32-bit number it would land in the other half in big-endian files.
        type == kShort&& count == 1 ? file.u16(value).u16(0) : file.u32(value);
    };
    entry(256, kShort, kWidth);
    entry(257, kShort, kHeight);
    // One bit depth fits in the entry itself; several are stored outside, and the entry then holds
    // their offset.
    entry(258, kShort, kind.channels == 1 ? kind.bits : kExtras, kind.channels);
    entry(262, kShort, kind.photometric);
    entry(273, kLong, kExtras + 16);
    entry(277, kShort, kind.channels);
    entry(279, kLong, kWidth * kHeight * kind.channels * kind.bits / 8);
    entry(282, kRational, kExtras + 8);
    // The zero ends the chain of directories. The resolution is 1499 / 10 = 149.9, which has to be
    // rounded to become 150.
    file.u32(0).u16(kind.bits).u16(kind.bits).u16(kind.bits).u16(kind.bits).u32(1499).u32(10);
    for (int i = 0; i < kWidth * kHeight * kind.channels; ++i) {
        const int pixel = i / kind.channels;
        const int sample =
            sampleAt(pixel % kWidth, pixel / kWidth, i % kind.channels) ^ (kind.photometric ? 0 : 0xFFFF);
        // 8-bit files keep the high byte of the sample. White-is-zero samples were inverted above,
        // so the reader must turn them back.
        kind.bits == 8 ? file.u8(sample >> 8) : file.u16(sample);
    }
    return file.bytes();
}

Bytes bmpFile(bool topDown)
{
    constexpr int kStride = 16;
    ByteWriter file;
    // The 15 bytes of a row are padded to 16, which makes the file 54 + 16 * 9 = 198 bytes long.
    file.text("BM").u32(54 + kStride * kHeight).u32(0).u32(54);
    file.u32(40).u32(kWidth).u32(topDown ? -kHeight : kHeight).u16(1).u16(24).fill(8).u32(11811).fill(12);
    for (int row = 0; row < kHeight; ++row) {
        // Channels run blue, green, red. In a bottom-up file the first row stored is picture row
        // 8.
        for (int i = 0; i < 3 * kWidth; ++i)
            file.u8(sampleAt(i / 3, topDown ? row : kHeight - 1 - row, 2 - i % 3) >> 8);
        // The padding is not zero, so a reader that took it for a sample would give a wrong
        // picture.
        file.u8(0xEE);
    }
    return file.bytes();
}

struct FileSources : testing::Test {
    // Empty contents write no file, which is how a missing one is tested. The result is null when
    // the file is refused.
    std::unique_ptr<Tsource> open(const std::string& name, const Bytes& contents)
    {
        if (!contents.empty())
            writeFile(environment.host / name, contents);
        settings.setNumber("ScanFromFile", 1);
        settings.setText("ScanFilePath", environment.host / name);
        return TfileSrc(bus.root()).open();
    }

    // Twice, as every pass reads the file anew.
    void expectPicture(Tsource& source, int channels, int bits)
    {
        // Keeps the bits that the file could hold: for 8 the mask is 0x00FFFF00, which leaves the
        // high byte of a 16-bit sample, and for 16 it is 0xFFFF.
        const auto sample = [&](int x, int y, int channel) { return sampleAt(x, y, channel) & (0xFFFF0000 >> bits); };
        const Image expected = channels == 1
                                   ? Image::grey(kWidth, kHeight, [&](int x, int y) { return sample(x, y, 0); })
                                   : Image::rgb(kWidth, kHeight, [&](int x, int y) {
                                         return Rgb{int(sample(x, y, 0)), int(sample(x, y, 1)), int(sample(x, y, 2))};
                                     });
        Tconv12 widen(bus.root());
        widen.connect(&source);
        EXPECT_EQ(runPass(widen, 4).bytes, expected.bytes);
        // 100 lines are more than the picture has, so this pass asks for everything in one band,
        // while the first needs bands of 4, 4 and 1.
        EXPECT_EQ(runPass(widen, 100).bytes, expected.bytes);
    }

    PrivateEnvironment environment;
    platform::RegistryKey settings{platform::RegistryRoot::kCurrentUser, "Software\\Almaven\\Stelvane"};
    FakeBus bus{{{kParamFinalResolution, 0}}};
};

TEST_F(FileSources, EveryKindOfTiffGivesItsTrueSamples)
{
    using enum ByteOrder;
    for (const TiffKind& kind : {TiffKind{kLittleEndian, 8, 3, 2},
                                 {kBigEndian, 8, 1, 1},
                                 {kLittleEndian, 8, 1, 0},
                                 {kLittleEndian, 16, 3, 2},
                                 {kBigEndian, 16, 3, 2},
                                 {kLittleEndian, 16, 1, 1},
                                 {kBigEndian, 16, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << kind.bits << " bits x " << kind.channels << ", " << kind.photometric);
        const auto source = open("Picture.TIF", tiffFile(kind));
        ASSERT_TRUE(source);
        expectPicture(*source, kind.channels, kind.bits);
        EXPECT_EQ(bus.getParam(kParamHwBitDepth), kind.bits);
        EXPECT_EQ(bus.getParamBool(kParamDeepPixelEnabled), kind.bits == 16);
        EXPECT_EQ(bus.getParamBool(kParamSourceIsColor), kind.channels == 3);
    }
}

TEST_F(FileSources, BmpRowsComeTopDownWhateverTheName)
{
    for (const bool topDown : {false, true}) {
        // The name "motif.bmp" contains "tif" but must still be read as a BMP.
        const auto source = open(topDown ? "motif.bmp" : "plain.bmp", bmpFile(topDown));
        ASSERT_TRUE(source);
        expectPicture(*source, 3, 8);
    }
    EXPECT_THAT(environment.shown.messages, IsEmpty());
}

TEST_F(FileSources, TheyAnswerForAScanner)
{
    auto source = open("a.tif", tiffFile({}));
    EXPECT_EQ(bus.getParam(kParamFinalResolution), 150);
    // Extents are in 1/65536 inch, rounded: 5 * 65536 / 150 = 2184.5 and 9 * 65536 / 300 = 1966.1.
    EXPECT_EQ(bus.getParam(kParamXExtent), 2185);  // 5 / 150 inch
    EXPECT_EQ(bus.getParam(kParamYExtent), 1966);  // 9 / 300 inch
    EXPECT_TRUE(Tmatrix3(bus.getParamRecord<Tmatrix3::Elements>(kParamPrintMatrix)).isIdentity());
    EXPECT_EQ(bus.getParamDouble(kParamPrintGammaBlue), 1.0);

    // The same bus is used again, so the BMP has to replace the neutral matrix and gamma that the
    // TIFF left there.
    source = open("a.bmp", bmpFile(false));
    EXPECT_EQ(bus.getParam(kParamFinalResolution), 300);
    EXPECT_TRUE(bus.getParamBool(kParamFromFileSource));
    EXPECT_EQ(bus.getParamPointer<const double>(kParamPrintMatrix)[7], -0.268);
    EXPECT_NEAR(bus.getParamDouble(kParamPrintGammaGreen), 1.1006, 1e-4);
    EXPECT_NEAR(bus.getParamDouble(kParamPrintBlackBlue), 2.498, 1e-4);
    EXPECT_EQ(bus.getParam(kParamSharpStrength4), 55);

    bus.listen(kParamScanStarted);
    bus.heard.clear();
    runPass(*source, 2);
    EXPECT_THAT(bus.heard, ElementsAre(kParamScanStarted));
}

TEST_F(FileSources, AFileThatWillNotDoIsRefusedWithOneMessage)
{
    // One byte longer than the headers say, which is enough for a refusal.
    Bytes padded = bmpFile(false);
    padded.push_back(0);
    const std::pair<const char*, Bytes> files[] = {{"missing.tif", {}},
                                                   {"alpha.tif", tiffFile({.channels = 4})},
                                                   {"unsaid.bmp", tiffFile({})},
                                                   {"padded.bmp", padded}};
    for (const auto& [name, contents] : files) {
        EXPECT_FALSE(open(name, contents)) << name;
        // Emptying the list lets each file be held to exactly one message of its own.
        const auto messages = std::exchange(environment.shown.messages, {});
        ASSERT_EQ(messages.size(), 1u) << name;
        EXPECT_EQ(messages[0].text, "Bad BMP file (must be valid 24-bit BMP file).");
    }
    // Refused files stay on disk, and the missing one has not been created by the attempt.
    EXPECT_THAT(environment.host.list(), ElementsAre("alpha.tif", "padded.bmp", "unsaid.bmp"));
    EXPECT_FALSE(bus.getParamBool(kParamFromFileSource));
}

TEST_F(FileSources, WithoutAPathThereIsNoSourceAndNoMessage)
{
    EXPECT_FALSE(TfileSrc::isRequested());
    settings.setNumber("ScanFromFile", 1);
    EXPECT_TRUE(TfileSrc::isRequested());
    // Without a path nothing is shown, unlike a path to a missing file, which gives a message.
    EXPECT_FALSE(TfileSrc(bus.root()).open());
    EXPECT_THAT(environment.shown.messages, IsEmpty());
}

TEST_F(FileSources, ATruncatedTiffIsAReadError)
{
    const Bytes whole = tiffFile({});
    // The directory lies in front of the strip, so opening succeeds. The missing 10 bytes belong
    // to the last row of 15 and are noticed only when the rows are read.
    const auto source = open("cut.tif", {whole.begin(), whole.end() - 10});
    ASSERT_TRUE(source);
    Image rows;
    EXPECT_EQ(tryPass(*source, rows), kFileReadError);
}

}  // namespace
}  // namespace dravix::test
