// An image as the kit's writers see it: a format, and rows that are pulled once, from the top down.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "codecs/kit/kit.h"

namespace dravix::kit {

using Palette = std::vector<KitColor>;

enum class PixelKind { kIndexed1, kIndexed4, kIndexed8, kGrey8, kGrey16, kRgb24, kBgr24, kRgb48, kBgr48 };

constexpr bool isIndexed(PixelKind kind) { return kind <= PixelKind::kIndexed8; }
constexpr bool isGrey(PixelKind kind) { return kind == PixelKind::kGrey8 || kind == PixelKind::kGrey16; }
constexpr bool isColor(PixelKind kind) { return kind >= PixelKind::kRgb24; }
constexpr bool isBgr(PixelKind kind) { return kind == PixelKind::kBgr24 || kind == PixelKind::kBgr48; }
constexpr bool isDeep(PixelKind kind) { return kind == PixelKind::kGrey16 || kind >= PixelKind::kRgb48; }
constexpr int32_t channelsOf(PixelKind kind) { return isColor(kind) ? 3 : 1; }

constexpr int32_t bitsPerSampleOf(PixelKind kind)
{
    if (kind < PixelKind::kIndexed8)
        return kind == PixelKind::kIndexed1 ? 1 : 4;
    return isDeep(kind) ? 16 : 8;
}

constexpr int32_t bitsPerPixelOf(PixelKind kind) { return channelsOf(kind) * bitsPerSampleOf(kind); }

// The same samples, with colour in the order red, green, blue.
constexpr PixelKind inRgbOrder(PixelKind kind)
{
    if (!isBgr(kind))
        return kind;
    return isDeep(kind) ? PixelKind::kRgb48 : PixelKind::kRgb24;
}

// The nearest that a format of 8-bit samples in the order red, green, blue can hold.
constexpr PixelKind withByteSamples(PixelKind kind)
{
    if (isColor(kind))
        return PixelKind::kRgb24;
    return isGrey(kind) ? PixelKind::kGrey8 : kind;
}

// Grey for 8 and 16 bits, red-green-blue for 24 and 48; other depths fail.
PixelKind directKindOf(int32_t bitsPerPixel);

// Evenly spaced, from black to white.
Palette greyRamp(size_t levels);

struct RowFormat {
    // Fails when the bitmap is empty or has no such depth. With `grey`, the palette of an 8-bit bitmap is ignored.
    static RowFormat of(const KitBitmap& bitmap, bool grey = false);

    size_t rowBytes() const;

    // Fails when the image is too large for a format.
    void requireSidesUpTo(int32_t pixels) const;

    // One bit a pixel, set for white.
    bool isBlackAndWhite() const;

    // The nearest that a format without palettes can hold in 8-bit samples: grey or red-green-blue.
    PixelKind directKind() const;

    PixelKind kind = PixelKind::kGrey8;
    int32_t width = 0;
    int32_t height = 0;
    int32_t xResolution = 0;  // dots per inch, within 1 to 65535
    int32_t yResolution = 0;
    // An entry for every index; grey formats have the ramp, so that they can pass for indexed ones.
    Palette palette;
};

class RowSource {
public:
    RowSource(const RowSource&) = delete;
    RowSource& operator=(const RowSource&) = delete;
    virtual ~RowSource() = default;

    const RowFormat& format() const { return m_format; }
    int32_t rowsRead() const { return m_rowsRead; }

    // Fills format().rowBytes() bytes. False from the end of the image on, which may come before its stated height.
    bool read(std::span<uint8_t> row);

    // Fills as many rows as fit and are left, and returns their number.
    int32_t readBand(std::span<uint8_t> band);

    // For a row that the writer has promised already: throws EndedShort when there is none.
    struct EndedShort {};
    void readExpected(std::span<uint8_t> row);

protected:
    explicit RowSource(RowFormat format);

private:
    virtual bool fill(std::span<uint8_t> row) = 0;

    RowFormat m_format;
    int32_t m_rowsRead = 0;
    bool m_ended = false;
};

// The rows of a bitmap: from the callback when there is one, else from its pixels. An image without rows fails.
class BitmapRows final : public RowSource {
public:
    explicit BitmapRows(const KitBitmap& bitmap, bool grey = false, KitRowCallback callback = {});

private:
    bool fill(std::span<uint8_t> row) override;

    const KitBitmap& m_bitmap;
    KitRowCallback m_callback;
};

// A bitmap of that format, with storage of its own that is not yet filled.
KitBitmap allocateBitmap(const RowFormat& format);

}  // namespace dravix::kit
