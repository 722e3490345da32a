// Describes one image, or one stream of lines: its pixel type, size and resolution, and what travels with it.
#pragma once

#include <cstdint>

#include "bus/rect.h"

namespace dravix {

struct Tpalette;

// "Padded" rows are a multiple of four bytes long. "Coded" samples went through the device's tone curve. Ten and
// twelve bits sit in the low end of a 16-bit word. Pixels that share a byte fill it from the high end.
enum PixelType : int32_t {
    kPixelRgb8 = 0,
    kPixelBgr8Padded = 1,
    kPixelBgr8 = 2,
    kPixelXrgb8 = 3,
    kPixelRgb10BigEndian = 4,
    kPixelRgb8Coded = 5,
    kPixelBgr8Coded = 6,
    kPixelRgb12BigEndian = 7,
    kPixelRgb12LittleEndian = 8,
    kPixelRgb16 = 9,  // colour between the stages
    kPixelNone = 10,
    kPixelRgb16BigEndian = 11,
    kPixelGrey8 = 12,
    kPixelGrey8Padded = 13,
    kPixelIndexed4 = 14,
    kPixelIndexed4Padded = 15,
    kPixelGrey10BigEndian = 16,
    kPixelGrey12BigEndian = 17,
    kPixelGrey12LittleEndian = 18,
    kPixelGrey16 = 19,  // grey between the stages
    kPixelGrey16BigEndian = 20,
    kPixelGrey8Coded = 21,
    kPixelIndexed8 = 22,
    kPixelIndexed8Padded = 23,
    kPixelBilevel = 24,
    kPixelBilevelPadded = 25,
    kPixelHalftone = 26,
    kPixelHalftonePadded = 27,
};

constexpr bool isCoded(PixelType type)
{
    return type == kPixelRgb8Coded || type == kPixelBgr8Coded || type == kPixelGrey8Coded;
}

// Picks which member of its family (colour, grey, indexed, bilevel) a format's pixel type is.
enum LayoutMode : int32_t {
    kLayoutAsIs = 1,
    kLayoutWorking = 2,  // 16-bit samples, as between the stages
    kLayoutXrgb = 3,     // padded rows, four bytes for a colour pixel, grey inverted
    kLayoutDib = 4,      // padded rows, blue first
    kLayoutPacked = 5,   // 8-bit samples without padding; so are the next two
    kLayoutPacked2 = 6,
    kLayoutPacked3 = 7,
    kLayoutDeepRgb = 8,
    kLayoutContone8 = 9,  // 8-bit colour or grey and nothing else
    kLayoutDeepBgr = 10,
};

// Type, mode, size and rotation change through the setters, which keep the derived fields true.
struct TimageFormat {
    static constexpr int32_t kFullScalePercent = 100;

    PixelType m_type = kPixelGrey8;
    LayoutMode m_mode = kLayoutAsIs;
    int32_t m_channels = 1;        // derived
    int32_t m_bitsPerChannel = 8;  // derived
    int32_t m_bitsPerPixel = 8;    // derived
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_xResolution = 0;  // dots per inch
    int32_t m_yResolution = 0;
    double m_xResolutionRest = 0;  // what those whole numbers leave out of a scan's; not kept true by the scalers
    double m_yResolutionRest = 0;
    int32_t m_xScale = 0;  // percent
    int32_t m_yScale = 0;
    int32_t m_bytesPerPixel = 1;    // derived; 1 where pixels share a byte
    int32_t m_bytesPerLine = 0;     // derived; with padding
    int32_t m_bytesPerChannel = 1;  // derived
    bool m_preview = false;
    bool m_blackIsZero = true;
    double m_scale = 1.0;
    Trect m_area;
    int32_t m_rotation = 0;               // degrees; only ever grows, so read it modulo 360
    const Tpalette* m_palette = nullptr;  // borrowed

    void setType(PixelType type);
    void setMode(LayoutMode mode);
    void setWidth(int32_t pixels);
    void setHeight(int32_t lines) { m_height = lines; }
    // Exchanges width and height when the angle is an odd number of quarter turns from the present one.
    void setRotation(int32_t degrees);

    // For finding a scan's pixels on the bed: a preview at 28.4 dpi that is taken for 28 ends 1/6 inch too far down.
    double exactXResolution() const { return m_xResolution + m_xResolutionRest; }
    double exactYResolution() const { return m_yResolution + m_yResolutionRest; }

    bool isBilevel() const { return m_type >= kPixelBilevel && m_type <= kPixelHalftonePadded; }
    // Colour or grey in the working layout: the data that most stages work on, passing anything else through.
    bool hasWorkingSamples() const
    {
        return m_mode == kLayoutWorking && (m_type == kPixelRgb16 || m_type == kPixelGrey16);
    }
    bool hasWorkingColor() const { return m_mode == kLayoutWorking && m_type == kPixelRgb16; }

    int64_t imageBytes() const { return int64_t{m_bytesPerLine} * m_height; }

private:
    void normalizeType();
    void recompute();
};

}  // namespace dravix
