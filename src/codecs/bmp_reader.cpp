/*
 * Opens a BMP file and hands out its rows top down, whichever way the file stores them. open reads
 * the first 54 bytes, parse splits them into fields without judging them, and isValid then holds
 * those fields against the real size of the file. Past that check the row arithmetic can rely on a
 * positive width, a non-zero height and pixels that end inside the file. readRows therefore checks
 * just the caller's range and buffer, then reads one block and copies the rows out of it.
 */
#include "codecs/bmp_reader.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>

#include "codecs/bytes.h"
#include "platform/numeric.h"

namespace dravix {
namespace {

constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kBytesPerColor = 4;
constexpr size_t kBytesPerPixel = 3;
constexpr int32_t kDefaultDpi = 72;
constexpr double kMetersPerInch = 0.0254;
// Writers truncate when they turn dots per inch into pixels per metre.
constexpr double kTruncationAllowance = 5;

int32_t toDpi(int32_t pelsPerMeter)
{
    // 11811 pixels per metre give 11816 * 0.0254 = 300.1, so 300. A stored 0 gives 0.127, which
    // rounds to 0 and so falls to the default.
    const int32_t dpi = roundHalfUp((pelsPerMeter + kTruncationAllowance) * kMetersPerInch);
    return dpi > 0 ? dpi : kDefaultDpi;
}

}  // namespace

std::optional<BmpHeader> BmpHeader::parse(std::span<const uint8_t> bytes)
{
    if (bytes.size() < kSize || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    const auto signedAt = [&](size_t offset) { return static_cast<int32_t>(load32(&bytes[offset])); };
    return BmpHeader{
        .fileSize = load32(&bytes[2]),
        .pixelOffset = load32(&bytes[10]),
        .infoSize = load32(&bytes[14]),
        .width = signedAt(18),
        .height = signedAt(22),
        .bitCount = load16(&bytes[28]),
        .compression = load32(&bytes[30]),
        .xPelsPerMeter = signedAt(38),
        .yPelsPerMeter = signedAt(42),
        .colorsUsed = load32(&bytes[46]),
    };
}

// Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, so 4 units or 16 bytes.
uint64_t BmpHeader::stride() const { return piecesOf(32, static_cast<uint64_t>(std::max(width, 0)) * bitCount) * 4; }

// Widened first, since the lowest 32-bit height has no positive counterpart in 32 bits.
uint32_t BmpHeader::rowCount() const { return static_cast<uint32_t>(std::abs(int64_t{height})); }

void cBmpReader::open(const std::string& path)
{
    m_file = platform::File(path, platform::File::Mode::kRead);
    std::array<uint8_t, BmpHeader::kSize> bytes{};
    const bool readable = m_file && m_file.readAt(0, bytes);
    m_header = BmpHeader::parse(bytes).value_or(BmpHeader());
    if (readable && isValid())
        return;

    m_file.close();
    m_header = {};
    throw std::runtime_error("Bad BMP file (must be valid 24-bit BMP file).");
}

bool cBmpReader::isValid() const
{
    if (m_header.infoSize != kInfoHeaderSize || m_header.bitCount != 24 || m_header.compression != 0)
        return false;
    if (m_header.width <= 0 || m_header.height == 0 || m_header.fileSize != m_file.size())
        return false;
    const uint64_t headers = BmpHeader::kSize + uint64_t{colorCount()} * kBytesPerColor;
    // With a stride under 2^33 and at most 2^31 rows, the product fits 64 bits.
    const uint64_t pixels = m_header.stride() * m_header.rowCount();
    return std::max<uint64_t>(headers, m_header.pixelOffset) + pixels <= m_header.fileSize;
}

uint32_t cBmpReader::colorCount() const
{
    if (m_header.colorsUsed != 0)
        return m_header.colorsUsed;
    return m_header.bitCount <= 8 ? 1u << m_header.bitCount : 0;
}

int32_t cBmpReader::xResolution() const { return toDpi(m_header.xPelsPerMeter); }

int32_t cBmpReader::yResolution() const { return toDpi(m_header.yPelsPerMeter); }

uint64_t cBmpReader::rowOffset(int32_t row) const
{
    const int32_t storedRow = m_header.height > 0 ? m_header.height - 1 - row : row;
    return m_header.pixelOffset + m_header.stride() * storedRow;
}

bool cBmpReader::readRows(std::span<uint8_t> destination, int32_t first, int32_t count)
{
    const size_t rowBytes = kBytesPerPixel * width();
    // Subtracting from the height avoids the overflow that first + count could have.
    if (first < 0 || count < 0 || count > height() - first || destination.size() < rowBytes * count)
        return false;
    if (count == 0)
        return true;

    // Either end of the range may come first in the file: rows 10 to 12 of 100 stored bottom up
    // are numbers 89 to 87, so the read starts at 87.
    const uint64_t start = std::min(rowOffset(first), rowOffset(first + count - 1));
    m_storedRows.resize(m_header.stride() * count);
    if (!m_file.readAt(start, m_storedRows))
        return false;
    for (int32_t row = 0; row < count; ++row)
        std::copy_n(&m_storedRows[rowOffset(first + row) - start], rowBytes, &destination[rowBytes * row]);
    return true;
}

}  // namespace dravix
