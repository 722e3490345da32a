/*
 * Writes tiny bitmap files to a scratch folder and reads them back through the reader. One builder
 * makes a valid file whose byte values reveal their row and position; the first test checks row
 * order, ranges and resolution, and the second damages one header field at a time and expects the
 * same error for each.
 */
#include "codecs/bmp_reader.h"

#include <gmock/gmock.h>

#include "codecs/bytes.h"
#include "codecs/image_reader.h"
#include "support/scratch_folder.h"

namespace dravix {
namespace {

using testing::ElementsAre;
using Bytes = std::vector<uint8_t>;

// One pixel wide and three high, at 300 dpi across and none down. Stored row n holds the bytes n1, n2, n3.
Bytes makeBmp(int32_t height)
{
    ByteWriter out;
    // 66 is the 54 header bytes plus three rows of 4. 11811 pixels per metre is 300 dpi, and the
    // filled bytes leave the vertical resolution at zero.
    out.text("BM").u32(66).u32(0).u32(54).u32(40).u32(1).u32(height).u16(1).u16(24).u32(0).u32(12).u32(11811).fill(12);
    for (int row = 10; row <= 30; row += 10)
        out.u8(row + 1).u8(row + 2).u8(row + 3).u8(0xEE);
    return out.bytes();
}

class Bmp : public testing::Test {
protected:
    void open(const Bytes& file)
    {
        m_reader = {};
        test::writeFile(m_path, file);
        m_reader.open(m_path);
    }

    test::ScratchFolder m_folder;
    std::string m_path = m_folder / "image.bmp";
    cBmpReader m_reader;
};

TEST_F(Bmp, RowsComeTopDownWithoutPadding)
{
    Bytes rows(6);
    open(makeBmp(-3));
    ASSERT_TRUE(m_reader.readRows(rows, 1, 2));
    EXPECT_THAT(rows, ElementsAre(21, 22, 23, 31, 32, 33));

    open(makeBmp(3));
    ASSERT_TRUE(m_reader.readRows(rows, 1, 2));
    // A positive height means the bottom row is stored first, so row 1 is the middle one and row 2
    // the first stored.
    EXPECT_THAT(rows, ElementsAre(21, 22, 23, 11, 12, 13));
    // Rows 2 and 3 would run past the end, and three rows need 9 bytes where the buffer has 6.
    EXPECT_FALSE(m_reader.readRows(rows, 2, 2));
    EXPECT_FALSE(m_reader.readRows(rows, 0, 3));
    EXPECT_EQ(m_reader.xResolution(), 300);
    EXPECT_EQ(m_reader.yResolution(), 72);

    std::vector<uint16_t> samples(3);
    ImageReader(m_path).readRow(0, samples);
    // Samples come out as red, green, blue, the reverse of the file, and are widened from 8 to 16
    // bits by 257.
    EXPECT_THAT(samples, ElementsAre(33 * 257, 32 * 257, 31 * 257));
}

TEST_F(Bmp, RefusesHeadersThatDoNotDescribeTheFile)
{
    // Each value replaces four bytes. The signature's upper half rewrites the low half of the file
    // size with the same 66, so only the signature is wrong. 0x55555556 * 3 wraps to 2 in 32 bits,
    // which would pad to the same 4 bytes as a width of 1, and 0x40000000 palette entries of 4
    // bytes wrap to 0.
    const std::tuple<const char*, size_t, uint32_t> changes[] = {
        {"signature", 0, 0x00424141},
        {"file size", 2, 67},
        {"pixels beyond the end", 10, 56},
        {"other header", 14, 108},
        {"negative width", 18, -1},
        {"width that overflows", 18, 0x55555556},
        {"no rows", 22, 0},
        {"too many rows", 22, 4},
        {"most negative height", 22, 0x80000000},
        {"8 bits", 28, 8},
        {"compressed", 30, 1},
        {"palette that overflows", 46, 0x40000000},
    };
    for (const auto& [name, offset, value] : changes) {
        Bytes file = makeBmp(3);
        store32(&file[offset], value);
        EXPECT_THAT([&] { open(file); }, testing::ThrowsMessage<std::runtime_error>(
                                             testing::StrEq("Bad BMP file (must be valid 24-bit BMP file).")))
            << name;
    }
}

}  // namespace
}  // namespace dravix
