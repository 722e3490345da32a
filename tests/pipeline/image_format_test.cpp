#include "pipeline/image_format.h"

#include <gtest/gtest.h>

#include "pipeline/dib.h"
#include "pipeline/strip.h"

namespace dravix {
namespace {

TimageFormat formatOf(PixelType type, int width, int height = 1, LayoutMode mode = kLayoutAsIs)
{
    TimageFormat format;
    format.setType(type);
    format.setMode(mode);
    format.setWidth(width);
    format.setHeight(height);
    return format;
}

TEST(ImageFormat, TheModePicksTheTypeAndTheTypeTheLineLength)
{
    const struct {
        PixelType type;
        LayoutMode mode;
        int width;
        PixelType becomes;
        int bytesPerLine;
    } cases[] = {
        {kPixelRgb8, kLayoutWorking, 5, kPixelRgb16, 30},
        {kPixelRgb16, kLayoutDib, 5, kPixelBgr8Padded, 16},
        {kPixelRgb16, kLayoutXrgb, 5, kPixelXrgb8, 20},
        {kPixelGrey8Padded, kLayoutWorking, 5, kPixelGrey8Padded, 8},
        {kPixelIndexed8Padded, kLayoutDeepRgb, 5, kPixelIndexed8, 5},
        {kPixelIndexed4, kLayoutAsIs, 5, kPixelIndexed4, 3},
        {kPixelIndexed4, kLayoutDib, 5, kPixelIndexed4Padded, 4},
        {kPixelBilevel, kLayoutDib, 9, kPixelBilevelPadded, 4},
        {kPixelHalftone, kLayoutXrgb, 9, kPixelHalftone, 2},
    };
    for (const auto& c : cases) {
        const TimageFormat format = formatOf(c.type, c.width, 1, c.mode);
        EXPECT_EQ(std::tuple(format.m_type, format.m_bytesPerLine), std::tuple(c.becomes, c.bytesPerLine));
    }
}

TEST(ImageFormat, OddQuarterTurnsExchangeTheSides)
{
    TimageFormat format = formatOf(kPixelGrey8, 100, 50);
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
    EXPECT_FALSE(strip.from(1).alloc(1));

    const TimageFormat huge = formatOf(kPixelRgb16, INT32_MAX);
    EXPECT_FALSE(TstripBuf(huge).alloc(1));
}

TEST(Dib, DescribesRowsResolutionAndPalette)
{
    CDibHeader dib;
    TimageFormat color = formatOf(kPixelBgr8Padded, 1001, 2);
    color.m_xResolution = 300;
    dib.setFormat(color);
    EXPECT_EQ(dib.rowOffset(0), 3004);
    EXPECT_EQ(dib.header().yPixelsPerMetre, 11811);

    dib.setFormat(formatOf(kPixelRgb16, 1001));
    EXPECT_EQ(dib.stride(), 6006);
    EXPECT_EQ(dib.header().imageSize, 6008u);

    dib.setFormat(formatOf(kPixelIndexed4Padded, 8));
    EXPECT_EQ(dib.palette()[2], (RgbQuad{34, 34, 34}));

    dib.setFormat(formatOf(kPixelBilevelPadded, 8, 3));
    const std::vector<uint8_t> file = dib.filePrologue();
    ASSERT_EQ(file.size(), 62u);
    EXPECT_EQ(std::tuple(file[2], file[10], file[54], file[58]), std::tuple(62 + 12, 62, 0, 255));
}

}  // namespace
}  // namespace dravix
