// The device-independent bitmap: the one description of an image that reaches the caller's sink, BMP files and
// printers.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "pipeline/image_format.h"

namespace dravix {

// Laid out as Windows has them.
struct DibInfoHeader {
    uint32_t size = 40;
    int32_t width = 0;
    int32_t height = 0;  // positive: the rows are stored from the bottom up
    uint16_t planes = 1;
    uint16_t bitsPerPixel = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    int32_t xPixelsPerMetre = 0;
    int32_t yPixelsPerMetre = 0;
    uint32_t colorsUsed = 0;
    uint32_t colorsImportant = 0;
};
static_assert(sizeof(DibInfoHeader) == 40);

struct RgbQuad {
    uint8_t blue = 0, green = 0, red = 0, reserved = 0;

    bool operator==(const RgbQuad&) const = default;
};
static_assert(sizeof(RgbQuad) == 4);

// The header and palette of a DIB; the pixels are elsewhere.
class CDibHeader {
public:
    static constexpr int kFileHeaderSize = 14;

    void setFormat(const TimageFormat& format);
    static int paletteSize(const TimageFormat& format);

    const DibInfoHeader& header() const { return m_header; }
    std::span<const RgbQuad> palette() const { return m_palette; }
    int colorCount() const { return static_cast<int>(m_header.colorsUsed); }

    // Rows of 16-bit samples are not padded, although the header's image size counts them as if they were.
    int64_t stride() const;
    // Where image row y, counted from the top, starts in the pixel storage.
    int64_t rowOffset(int y) const { return stride() * (m_header.height - y - 1); }

    // The header followed by colorCount() palette entries.
    std::vector<uint8_t> packed() const;
    // All that a BMP file holds in front of its pixels.
    std::vector<uint8_t> filePrologue() const;

private:
    DibInfoHeader m_header;
    std::vector<RgbQuad> m_palette;
    int64_t m_pixelBytes = 0;
};

}  // namespace dravix
