#include "client/received_image.h"

#include <cstring>

#include "platform/numeric.h"

namespace dravix::client {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kFileSizeOffset = 2;
constexpr size_t kPixelsOffsetOffset = 10;

constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kWidthOffset = 4;
constexpr size_t kHeightOffset = 8;
constexpr size_t kPlanesOffset = 12;
constexpr size_t kBitCountOffset = 14;
constexpr size_t kImageSizeOffset = 20;
constexpr size_t kResolutionOffsets[] = {24, 28};

constexpr size_t kPageBitCount = 24;
constexpr uint8_t kWhite = 0xFF;
constexpr double kInchesPerMetre = 39.37;

template <class Field>
Field load(const uint8_t* at)
{
    Field field;
    std::memcpy(&field, at, sizeof field);
    return field;
}

template <class Field = uint32_t>
void store(uint8_t* at, size_t value)
{
    const auto field = static_cast<Field>(value);
    std::memcpy(at, &field, sizeof field);
}

}  // namespace

ReceivedImage ReceivedImage::ofPage(const platform::PageRaster& page, int32_t dpi)
{
    uint8_t header[kInfoHeaderSize] = {};
    store(header, kInfoHeaderSize);
    store(header + kWidthOffset, page.size.x);
    store<uint16_t>(header + kPlanesOffset, 1);
    store<uint16_t>(header + kBitCountOffset, kPageBitCount);
    for (const size_t offset : kResolutionOffsets)
        store(header + offset, roundHalfUp(dpi * kInchesPerMetre));

    ReceivedImage image;
    image.begin(header);
    image.addBand(page.pixels);
    return image;
}

void ReceivedImage::begin(std::span<const uint8_t> header)
{
    *this = {};
    if (header.size() < kInfoHeaderSize)
        return;

    m_header.assign(header.begin(), header.end());
    const size_t bitCount = load<uint16_t>(&header[kBitCountOffset]);
    const size_t rowBits = load<uint32_t>(&header[kWidthOffset]) * bitCount;
    // Rows of 16-bit samples come unpadded.
    const bool isDeep = bitCount == 16 || bitCount == 48;
    m_stride = isDeep ? rowBits / 8 : (rowBits + 31) / 32 * 4;
}

void ReceivedImage::addBand(std::span<const uint8_t> band)
{
    if (m_stride == 0)
        return;
    m_rows.insert(m_rows.end(), band.begin(), band.end());
    // The white rows that fill up a short transfer come without their padding.
    m_rows.resize((m_rows.size() + m_stride - 1) / m_stride * m_stride, kWhite);
}

std::vector<uint8_t> ReceivedImage::toBitmapFile() const
{
    if (empty())
        return {};

    const size_t height = m_rows.size() / m_stride;
    const size_t fileStride = (m_stride + 3) / 4 * 4;
    const size_t pixelsOffset = kFileHeaderSize + m_header.size();

    std::vector<uint8_t> file(pixelsOffset + fileStride * height);
    std::memcpy(file.data(), "BM", 2);
    store(&file[kFileSizeOffset], file.size());
    store(&file[kPixelsOffsetOffset], pixelsOffset);

    std::memcpy(&file[kFileHeaderSize], m_header.data(), m_header.size());
    store(&file[kFileHeaderSize + kHeightOffset], height);
    store(&file[kFileHeaderSize + kImageSizeOffset], fileStride * height);

    for (size_t row = 0; row < height; ++row)
        std::memcpy(&file[pixelsOffset + (height - 1 - row) * fileStride], &m_rows[row * m_stride], m_stride);
    return file;
}

}  // namespace dravix::client
