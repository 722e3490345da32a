/*
 * Compares image formats, strips and bitmap headers with sizes worked out independently of the
 * code under test. Two tables hold the expectations: what a pixel type derives, and which type a
 * layout mode turns it into. The main test combines them for all types, modes and several widths:
 * it looks up the expected type, then that type's sizes, then computes the bytes of a line. The
 * remaining tests check single rules with worked numbers.
 */
#include "pipeline/image_format.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <tuple>

#include "pipeline/dib.h"
#include "pipeline/strip.h"

namespace dravix {
namespace {

TimageFormat formatOf(PixelType type, int width, int height = 1, LayoutMode mode = kLayoutAsIs)
{
    // The mode may replace the type, so the type is set first and the mode is applied to it.
    TimageFormat format;
    format.setType(type);
    format.setMode(mode);
    format.setWidth(width);
    format.setHeight(height);
    return format;
}

// How a line of a pixel type is laid out.
enum class Line { kPacked, kPadded, kNibbles, kNibblesPadded, kBits, kBitsPadded };

// Bytes are those a pixel occupies, not its bits rounded up: 10 and 12-bit samples take two bytes,
// and pixels smaller than a byte count as one. The line kind then decides how such pixels are
// packed.
struct Derived {
    int channels, bitsPerChannel, bitsPerPixel, bytesPerPixel, bytesPerChannel;
    Line line;
};

int bytesPerLine(const Derived& derived, int width)
{
    // Rounds up to a multiple of four: 15 becomes 16 and 16 stays.
    const auto padded = [](int bytes) { return (bytes + 3) / 4 * 4; };
    switch (derived.line) {
    case Line::kPacked: return derived.bytesPerPixel * width;
    case Line::kPadded: return padded(derived.bytesPerPixel * width);
    case Line::kNibbles: return (width + 1) / 2;
    // Rounds the bits up to whole 32-bit words: 5 pixels are 20 bits, one word, so 4 bytes where
    // the unpadded line takes 3.
    case Line::kNibblesPadded: return (4 * width + 31) / 32 * 4;
    case Line::kBits: return (width + 7) / 8;
    case Line::kBitsPadded: return padded((width + 7) / 8);
    }
    return -1;
}

// What each pixel type derives, by its code; code 10 derives nothing.
constexpr std::optional<Derived> kDerived[] = {
    Derived{3, 8, 24, 3, 1, Line::kPacked},
    Derived{3, 8, 24, 3, 1, Line::kPadded},
    Derived{3, 8, 24, 3, 1, Line::kPacked},
    Derived{3, 8, 24, 4, 1, Line::kPacked},
    Derived{3, 10, 30, 6, 2, Line::kPacked},
    Derived{3, 8, 24, 3, 1, Line::kPacked},
    Derived{3, 8, 24, 3, 1, Line::kPacked},
    Derived{3, 12, 36, 6, 2, Line::kPacked},
    Derived{3, 12, 36, 6, 2, Line::kPacked},
    Derived{3, 16, 48, 6, 2, Line::kPacked},
    std::nullopt,
    Derived{3, 16, 48, 6, 2, Line::kPacked},
    Derived{1, 8, 8, 1, 1, Line::kPacked},
    Derived{1, 8, 8, 1, 1, Line::kPadded},
    Derived{1, 4, 4, 1, 1, Line::kNibbles},
    Derived{1, 4, 4, 1, 1, Line::kNibblesPadded},
    Derived{1, 10, 10, 2, 2, Line::kPacked},
    Derived{1, 12, 12, 2, 2, Line::kPacked},
    Derived{1, 12, 12, 2, 2, Line::kPacked},
    Derived{1, 16, 16, 2, 2, Line::kPacked},
    Derived{1, 16, 16, 2, 2, Line::kPacked},
    Derived{1, 8, 8, 1, 1, Line::kPacked},
    Derived{1, 8, 8, 1, 1, Line::kPacked},
    Derived{1, 8, 8, 1, 1, Line::kPadded},
    Derived{1, 1, 1, 1, 1, Line::kBits},
    Derived{1, 1, 1, 1, 1, Line::kBitsPadded},
    Derived{1, 1, 1, 1, 1, Line::kBits},
    Derived{1, 1, 1, 1, 1, Line::kBitsPadded},
};

// The member of its family that a mode asks for. The columns are modes 2, 3, 4, 5 to 7, 8 and 10, and 9.
PixelType memberFor(int type, int mode)
{
    using Row = std::array<int, 6>;
    // No row means that the type has no other member to change to. Types 22 and 24, for example,
    // change to 23 and 25 when the mode asks for padded lines.
    const auto row = [&]() -> std::optional<Row> {
        if (type <= 11 && type != 10)
            return Row{9, 3, 1, 0, 9, 0};
        if (type == 12 || (type >= 16 && type <= 21))
            return Row{19, 13, 13, 12, 19, 12};
        switch (type) {
        case 14:
        case 15: return Row{14, 15, 15, 14, 14, 12};
        case 22: return Row{22, 23, 23, 22, 22, 0};
        case 23: return Row{23, 23, 23, 22, 22, 0};
        case 24:
        case 25: return Row{24, 25, 25, 24, 24, 12};
        case 26:
        case 27: return Row{26, 26, 27, 26, 26, 12};
        default: return std::nullopt;  // 10 and 13: every mode keeps them
        }
    }();
    // Mode 1 would give column -1, but it keeps the type and the next line does not use the column
    // then.
    const int column = mode <= 4 ? mode - 2 : mode <= 7 ? 3 : mode == 9 ? 5 : 4;
    return static_cast<PixelType>(row && mode != 1 ? (*row)[column] : type);
}

TEST(ImageFormat, EveryModeGivesEachTypeAMemberOfItsFamilyAndItsSizes)
{
    for (int type = 0; type <= kPixelHalftonePadded; ++type) {
        for (int mode = kLayoutAsIs; mode <= kLayoutDeepBgr && type != kPixelNone; ++mode) {
            // Widths that leave something over: 9 bilevel pixels need 2 bytes, padded to 4, and 34
            // need 5, padded to 8.
            for (int width : {1, 5, 9, 34}) {
                const TimageFormat format =
                    formatOf(static_cast<PixelType>(type), width, 1, static_cast<LayoutMode>(mode));
                const PixelType member = memberFor(type, mode);
                // value() throws if the expected type is one that derives nothing, so a wrong
                // entry in memberFor cannot go unnoticed.
                const Derived derived = kDerived[member].value();
                EXPECT_EQ(std::tuple(format.m_type, format.m_channels, format.m_bitsPerChannel, format.m_bitsPerPixel,
                                     format.m_bytesPerPixel, format.m_bytesPerLine, format.m_bytesPerChannel),
                          std::tuple(member, derived.channels, derived.bitsPerChannel, derived.bitsPerPixel,
                                     derived.bytesPerPixel, bytesPerLine(derived, width), derived.bytesPerChannel))
                    << "type " << type << ", mode " << mode << ", width " << width;
            }
        }
    }
    // A code without a layout keeps what the type before it derived.
    for (const int code : {int{kPixelNone}, kPixelHalftonePadded + 1}) {
        TimageFormat format = formatOf(kPixelRgb16, 5);
        format.setType(static_cast<PixelType>(code));
        format.setMode(kLayoutDib);
        // The line stays at 5 * 6 = 30 bytes: while the code has no layout, a new width does not
        // recompute it to 42.
        format.setWidth(7);
        EXPECT_EQ(std::tuple(format.m_type, format.m_channels, format.m_bytesPerPixel, format.m_bytesPerLine),
                  std::tuple(code, 3, 6, 30));
    }
}

TEST(ImageFormat, OddQuarterTurnsExchangeTheSides)
{
    TimageFormat format = formatOf(kPixelGrey8, 100, 50);
    // The steps run on one format. -90 and 630 are both 270, so the second step must not exchange
    // the sides again; 0 is recorded as 360 and brings them back.
    const std::array<int, 3> steps[] = {{-90, 270, 50}, {630, 270, 50}, {0, 360, 100}};
    for (const auto& [asked, rotation, width] : steps) {
        format.setRotation(asked);
        EXPECT_EQ(std::pair(format.m_rotation, format.m_bytesPerLine), std::pair(rotation, width));
    }
}

TEST(Strip, KeepsItsLinesClampsAddressesAndRefusesWhatCannotBe)
{
    const TimageFormat format = formatOf(kPixelBilevel, 20);
    TstripBuf strip(format);
    ASSERT_TRUE(strip.alloc(4));
    EXPECT_EQ(std::exchange(strip.line(1)[2], 7), 0xFF);
    ASSERT_TRUE(strip.alloc(2));
    EXPECT_EQ(*strip.bytePtr(17, 1), 7);
    EXPECT_EQ(strip.bytePtr(99, 99), &strip.line(1)[2]);
    // A strip that starts inside another one cannot be allocated anew.
    EXPECT_FALSE(strip.from(1).alloc(1));

    // Six bytes for each of INT32_MAX pixels are about 12.9 billion bytes, too many for a 32-bit
    // line size.
    const TimageFormat huge = formatOf(kPixelRgb16, INT32_MAX);
    EXPECT_FALSE(TstripBuf(huge).alloc(1));
}

TEST(Dib, DescribesRowsResolutionAndPalette)
{
    CDibHeader dib;
    TimageFormat color = formatOf(kPixelBgr8Padded, 1001, 2);
    color.m_xResolution = 300;
    dib.setFormat(color);
    // Rows are stored bottom up: the top row comes after the other one, whose 3003 bytes are
    // padded to 3004.
    EXPECT_EQ(dib.rowOffset(0), 3004);
    // 300 dots per inch are 300 / 0.0254 = 11811 per metre.
    EXPECT_EQ(dib.header().yPixelsPerMetre, 11811);

    dib.setFormat(formatOf(kPixelRgb16, 1001));
    EXPECT_EQ(dib.stride(), 6006);
    // The stride follows the unpadded format, while the image size counts the row padded to four
    // bytes.
    EXPECT_EQ(dib.header().imageSize, 6008u);

    dib.setFormat(formatOf(kPixelIndexed4Padded, 8));
    // Sixteen greys spread over 0 to 255 lie 17 apart, so entry 2 is 34.
    EXPECT_EQ(dib.palette()[2], (RgbQuad{34, 34, 34}));

    dib.setFormat(formatOf(kPixelBilevelPadded, 8, 3));
    const std::vector<uint8_t> file = dib.filePrologue();
    ASSERT_EQ(file.size(), 62u);
    // 14 bytes of file header, 40 of info header and two palette entries of 4 make 62, where the
    // pixels start. Three padded rows of 4 bytes add 12 to the file size, and the palette runs
    // from black to white.
    EXPECT_EQ(std::tuple(file[2], file[10], file[54], file[58]), std::tuple(62 + 12, 62, 0, 255));
}

}  // namespace
}  // namespace dravix
