#include "pipeline/dib.h"

#include <bit>
#include <cstring>

#include "pipeline/palette.h"

namespace dravix {
namespace {

static_assert(std::endian::native == std::endian::little, "the headers are copied as they lie in memory");

constexpr double kInchesPerMetre = 39.37;

int64_t paddedStride(const DibInfoHeader& header)
{
    return (int64_t{header.width} * header.bitsPerPixel + 31) / 32 * 4;
}

DibInfoHeader buildInfoHeader(const TimageFormat& format)
{
    DibInfoHeader header;
    header.width = format.m_width;
    header.height = format.m_height;
    header.bitsPerPixel = static_cast<uint16_t>(format.m_bitsPerPixel);
    header.imageSize = static_cast<uint32_t>(paddedStride(header)) * static_cast<uint32_t>(header.height);
    header.xPixelsPerMetre = header.yPixelsPerMetre = roundHalfUp(format.m_xResolution * kInchesPerMetre);
    header.colorsUsed = header.colorsImportant = format.m_bitsPerPixel <= 8 ? 1u << format.m_bitsPerPixel : 0;
    return header;
}

// A bilevel image is always black and white; any other without a palette of its own is a grey ramp.
std::vector<RgbQuad> buildPalette(int size, const Tpalette* colors)
{
    std::vector<RgbQuad> palette(size);
    for (int k = 0; k < size; ++k) {
        if (size == 2 || !colors) {
            const auto grey = static_cast<uint8_t>(k * 255 / (size - 1));
            palette[k] = {grey, grey, grey};
        } else if (k < colors->m_count) {
            const Tpalette::Entry& color = colors->m_entries[k];
            palette[k] = {uint8_t(color.blue), uint8_t(color.green), uint8_t(color.red)};
        }
    }
    return palette;
}

}  // namespace

int CDibHeader::paletteSize(const TimageFormat& format)
{
    switch (format.m_type) {
    case kPixelGrey8Padded:
    case kPixelIndexed8:
    case kPixelIndexed8Padded: return 256;
    case kPixelIndexed4:
    case kPixelIndexed4Padded: return 16;
    case kPixelBilevelPadded:
    case kPixelHalftone:
    case kPixelHalftonePadded: return 2;
    default: return 0;
    }
}

void CDibHeader::setFormat(const TimageFormat& format)
{
    m_header = buildInfoHeader(format);
    m_palette = buildPalette(paletteSize(format), format.m_palette);
    m_pixelBytes = format.imageBytes();
}

int64_t CDibHeader::stride() const
{
    const int bits = m_header.bitsPerPixel;
    return bits == 16 || bits == 48 ? int64_t{m_header.width} * (bits / 8) : paddedStride(m_header);
}

std::vector<uint8_t> CDibHeader::packed() const
{
    std::vector<uint8_t> bytes(sizeof m_header + colorCount() * sizeof(RgbQuad));
    std::memcpy(bytes.data(), &m_header, sizeof m_header);
    if (!m_palette.empty())
        std::memcpy(&bytes[sizeof m_header], m_palette.data(), palette().size_bytes());
    return bytes;
}

std::vector<uint8_t> CDibHeader::filePrologue() const
{
    std::vector<uint8_t> bytes = packed();
    const auto pixelOffset = static_cast<uint32_t>(kFileHeaderSize + bytes.size());
    const auto fileSize = static_cast<uint32_t>(pixelOffset + m_pixelBytes);

    std::array<uint8_t, kFileHeaderSize> fileHeader{'B', 'M'};
    std::memcpy(&fileHeader[2], &fileSize, sizeof fileSize);
    std::memcpy(&fileHeader[10], &pixelOffset, sizeof pixelOffset);
    bytes.insert(bytes.begin(), fileHeader.begin(), fileHeader.end());
    return bytes;
}

}  // namespace dravix
