/*
 * Works out the format of an image's rows and serves them one at a time. RowSource::read() does
 * the counting and remembers the end, and calls the private fill() of a subclass for the bytes;
 * readBand() and readExpected() are built on it. BitmapRows is such a subclass, fed by a bitmap's
 * pixels or by a callback. allocateBitmap goes the other way, from a format to a bitmap.
 */
#include "codecs/kit/rows.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "codecs/bytes.h"
#include "codecs/kit/failure.h"

namespace dravix::kit {
namespace {

using enum PixelKind;

constexpr int32_t kDefaultDpi = 72;
constexpr int32_t kMaxDpi = 65535;
// Keeps the bytes of a row of any kind within 31 bits.
constexpr int32_t kMaxWidth = 1 << 28;

int32_t usableDpi(int32_t dpi) { return dpi > 0 ? std::min(dpi, kMaxDpi) : kDefaultDpi; }

PixelKind kindOf(const KitBitmap& bitmap, bool grey)
{
    const bool bgr = bitmap.order == KitOrder::kBgr;
    switch (bitmap.bitsPerPixel) {
    case 1: return kIndexed1;
    case 4: return kIndexed4;
    // Eight bits pass for grey when there is no palette or when it is just the even ramp, as the
    // indices then equal the grey levels.
    case 8:
        grey = grey || bitmap.order == KitOrder::kGrey || bitmap.palette.empty() || bitmap.palette == greyRamp(256);
        return grey ? kGrey8 : kIndexed8;
    case 24: return bgr ? kBgr24 : kRgb24;
    case 48: return bgr ? kBgr48 : kRgb48;
    default: return directKindOf(bitmap.bitsPerPixel);
    }
}

}  // namespace

PixelKind directKindOf(int32_t bitsPerPixel)
{
    for (const PixelKind kind : {kGrey8, kGrey16, kRgb24, kRgb48}) {
        if (bitsPerPixelOf(kind) == bitsPerPixel)
            return kind;
    }
    throw Failure{KitResult::kBadDepth};
}

Palette greyRamp(size_t levels)
{
    Palette ramp(levels);
    for (size_t index = 0; index < levels; ++index) {
        // Four levels give 0, 85, 170 and 255. A single level would divide by zero; none at all
        // gives an empty ramp, which RowSource uses for colour.
        const auto level = static_cast<uint8_t>(index * 255 / (levels - 1));
        ramp[index] = {level, level, level};
    }
    return ramp;
}

RowFormat RowFormat::of(const KitBitmap& bitmap, bool grey)
{
    require(bitmap.width > 0 && bitmap.width <= kMaxWidth && bitmap.height > 0, KitResult::kBadArgument);
    const PixelKind kind = kindOf(bitmap, grey);
    return {kind,          bitmap.width, bitmap.height, usableDpi(bitmap.xResolution), usableDpi(bitmap.yResolution),
            bitmap.palette};
}

size_t RowFormat::rowBytes() const
{
    // Multiplied in 64 bits: the greatest width, 2^28, at 48 bits a pixel makes about 12.9 billion
    // bits.
    return static_cast<size_t>(piecesOf(8, uint64_t{1} * width * bitsPerPixelOf(kind)));
}

void RowFormat::requireSidesUpTo(int32_t pixels) const
{
    require(std::max(width, height) <= pixels, KitResult::kWriteFailed);
}

bool RowFormat::isBlackAndWhite() const { return kind == kIndexed1 && palette == greyRamp(2); }

PixelKind RowFormat::directKind() const
{
    const auto isNeutral = [](KitColor color) { return color.red == color.green && color.green == color.blue; };
    return !isColor(kind) && std::ranges::all_of(palette, isNeutral) ? kGrey8 : kRgb24;
}

RowSource::RowSource(RowFormat format) : m_format(std::move(format))
{
    // Gives 2, 16 or 256 entries for 1, 4 or 8 bits, none for colour. Grey of 16 bits is held to
    // 256, the ramp of its 8-bit form.
    const size_t entries = isColor(m_format.kind) ? 0 : size_t{1} << std::min(bitsPerSampleOf(m_format.kind), 8);
    if (isGrey(m_format.kind) || m_format.palette.empty())
        m_format.palette = greyRamp(entries);
    m_format.palette.resize(entries);
}

bool RowSource::read(std::span<uint8_t> row)
{
    // The order matters: once the rows have ended or the height is reached, fill() is not called
    // again, so a source need not cope with calls past its end.
    m_ended = m_ended || m_rowsRead == m_format.height || !fill(row.first(m_format.rowBytes()));
    m_rowsRead += m_ended ? 0 : 1;
    return !m_ended;
}

int32_t RowSource::readBand(std::span<uint8_t> band)
{
    const int32_t first = m_rowsRead;
    // Needs room for a whole row each time; a shorter rest of the band stays untouched. With room
    // for ten rows and four left, the result is 4.
    while (band.size() >= m_format.rowBytes() && read(band))
        band = band.subspan(m_format.rowBytes());
    return m_rowsRead - first;
}

void RowSource::readExpected(std::span<uint8_t> row)
{
    if (!read(row))
        throw EndedShort();
}

BitmapRows::BitmapRows(const KitBitmap& bitmap, bool grey, KitRowCallback callback)
    : RowSource(RowFormat::of(bitmap, grey)), m_bitmap(bitmap), m_callback(std::move(callback))
{
    const uint64_t rowBytes = format().rowBytes();
    // The last row need not be padded: ten rows of 30 bytes, 32 bytes apart, need 32 * 9 + 30 =
    // 318 bytes.
    const bool hasPixels = bitmap.bytesPerLine >= rowBytes &&
                           bitmap.pixels.size() >= uint64_t{bitmap.bytesPerLine} * (bitmap.height - 1) + rowBytes;
    require(m_callback || hasPixels, KitResult::kBadArgument);
}

bool BitmapRows::fill(std::span<uint8_t> row)
{
    if (!m_callback) {
        std::copy_n(&m_bitmap.pixels[m_bitmap.bytesPerLine * rowsRead()], row.size(), row.begin());
        return true;
    }
    const KitRow answer = m_callback(row);
    require(answer != KitRow::kAbort, KitResult::kAborted);
    // A callback may end the image early, but not before its first row.
    require(answer == KitRow::kFilled || rowsRead() > 0, KitResult::kWriteFailed);
    return answer == KitRow::kFilled;
}

KitBitmap allocateBitmap(const RowFormat& format)
{
    const uint64_t size = uint64_t{format.rowBytes()} * format.height;
    // Checked before the size is narrowed to size_t, which may have only 32 bits.
    require(size <= std::numeric_limits<ptrdiff_t>::max(), KitResult::kNoMemory);

    KitBitmap bitmap;
    kitInitBitmap(bitmap, format.width, format.height, bitsPerPixelOf(format.kind));
    if (!isBgr(format.kind))
        bitmap.order = isGrey(format.kind) ? KitOrder::kGrey : KitOrder::kRgb;
    bitmap.xResolution = format.xResolution;
    bitmap.yResolution = format.yResolution;
    if (isIndexed(format.kind))
        bitmap.palette = format.palette;
    // Left uninitialised, so the caller has to write every row before reading any.
    bitmap.storage = std::make_unique_for_overwrite<uint8_t[]>(size);
    bitmap.pixels = {bitmap.storage.get(), static_cast<size_t>(size)};
    return bitmap;
}

}  // namespace dravix::kit
