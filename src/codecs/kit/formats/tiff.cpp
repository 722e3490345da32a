/*
 * Writes rows as TIFF pages and reads such pages back into bitmaps. A write converts the rows,
 * sets the directory's fields and writes it before the first strip, then trims it to the rows that
 * came and closes the file. A read takes the format from the directory and allocates pixels only
 * once that format is accepted. Library statuses pass through check(), which turns them into kit
 * results.
 */
#include "codecs/kit/formats/tiff.h"

#include <algorithm>
#include <tuple>

#include "codecs/kit/converted_rows.h"
#include "codecs/kit/failure.h"
#include "codecs/kit/output_file.h"
#include "codecs/tiff/tiff_library.h"

namespace dravix::kit {
namespace {

using enum PixelKind;
using enum KitResult;

// Large enough to make the writes cheap, small enough to stay in the processor's cache.
constexpr size_t kStripBytes = 256 * 1024;
constexpr uint32_t kPageOfMany = 2;
constexpr uint8_t KitColor::*kColorMapOrder[] = {&KitColor::red, &KitColor::green, &KitColor::blue};

void check(TiffStatus status, KitResult otherwise) { require(status == TiffStatus::kSuccess, otherwise); }

int32_t rowsPerStrip(const RowFormat& format)
{
    // A row longer than kStripBytes divides to 0, which the clamp raises to 1. Rows of 9000 bytes
    // give 29 to a strip, or 10 if the image has only 10. The height must be at least 1, for the
    // clamp needs its bounds in order.
    return std::clamp(static_cast<int32_t>(kStripBytes / format.rowBytes()), 1, format.height);
}

TiffPhotometric photometricOf(const RowFormat& format)
{
    if (isColor(format.kind))
        return TiffPhotometric::kRgb;
    // Black-and-white indices already read as grey levels, so they need no colour map. Other
    // palettes do, and writeDirectory() adds it.
    return isGrey(format.kind) || format.isBlackAndWhite() ? TiffPhotometric::kBlackIsZero : TiffPhotometric::kPalette;
}

std::vector<uint32_t> colorMapOf(const Palette& palette)
{
    std::vector<uint32_t> map;
    for (const auto channel : kColorMapOrder) {
        // The map holds all the reds, then all the greens, then all the blues. Repeating the byte
        // spreads it over the full 16-bit range: 0x80 becomes 0x8080 and 0xFF becomes 0xFFFF.
        for (const KitColor& color : palette)
            map.push_back(color.*channel << 8 | color.*channel);
    }
    return map;
}

void writeDirectory(cTiffLibrary& tiff, const RowFormat& format)
{
    tiff.m_imageWidth = format.width;
    tiff.m_imageLength = format.height;
    tiff.m_rowsPerStrip = rowsPerStrip(format);
    tiff.m_samplesPerPixel = static_cast<int16_t>(channelsOf(format.kind));
    tiff.m_bitsPerSample.fill(static_cast<uint16_t>(bitsPerSampleOf(format.kind)));
    tiff.m_photometric = photometricOf(format);
    tiff.m_xResolution = {static_cast<uint32_t>(format.xResolution)};
    tiff.m_yResolution = {static_cast<uint32_t>(format.yResolution)};
    // The predictor stores each sample as its difference from the one to its left. That helps with
    // smooth tones, but not with indices, whose neighbouring numbers need not be similar colours.
    if (format.kind == kGrey8 || format.kind == kRgb24)
        tiff.m_predictor = TiffPredictor::kHorizontal;
    // The map has to be among the tags before the directory is written below.
    if (tiff.m_photometric == TiffPhotometric::kPalette)
        check(tiff.setTagArray(TiffTag::kColorMap, TiffType::kShort, colorMapOf(format.palette)), kWriteFailed);
    check(tiff.writeDirectory(), kWriteFailed);
}

// Adds the image to an open file, and closes it.
void writeImage(cTiffLibrary& tiff, RowSource& source, TiffCompression compression, uint32_t subfileType)
{
    ConvertedRows rows(source, inRgbOrder(source.format().kind));
    // The defaults come first, so that the fields set after them stand.
    tiff.setNewFileDefaults();
    tiff.m_compression = compression;
    tiff.m_newSubfileType = subfileType;
    writeDirectory(tiff, rows.format());

    const size_t rowBytes = rows.format().rowBytes();
    std::vector<uint8_t> strip(rowBytes * tiff.m_rowsPerStrip);
    // A band of no rows ends the loop. rowsRead() already includes the band just read, so its
    // first row is found by going back: after two bands of 29 it is 58 - 29 = 29.
    while (const int32_t count = rows.readBand(strip))
        check(tiff.writeRows(0, rows.rowsRead() - count, count, strip, rowBytes), kWriteFailed);
    // The source may end before its stated height, which the directory was written with.
    check(tiff.trimToWrittenRows(), kWriteFailed);
    check(tiff.closeFile(), kWriteFailed);
}

void openFile(cTiffLibrary& tiff, platform::File::Mode mode)
{
    const TiffStatus status = tiff.openFile(mode);
    check(status, status == TiffStatus::kCannotOpen ? kOpenFailed : kBadFormat);
}

Palette readPalette(const cTiffLibrary& tiff)
{
    // The caller lets through at most 8 bits, which bounds the shift to 256 entries. With 4 bits
    // there are 16 entries and 48 map values.
    Palette palette(size_t{1} << tiff.m_bitsPerSample[0]);
    const auto count = static_cast<uint32_t>(3 * palette.size());
    std::vector<uint32_t> map;
    check(tiff.getTagData(TiffTag::kColorMap, 0, count, map), kBadFormat);
    require(map.size() == count, kBadFormat);
    auto value = map.begin();
    for (const auto channel : kColorMapOrder) {
        // Undoes colorMapOf(): the high byte of 0x8080 is the original 0x80. The loops must run in
        // the same order, channel by channel.
        for (KitColor& color : palette)
            color.*channel = static_cast<uint8_t>(*value++ >> 8);
    }
    return palette;
}

RowFormat readFormat(const cTiffLibrary& tiff)
{
    KitBitmap bitmap;
    kitInitBitmap(bitmap, tiff.m_imageWidth, tiff.m_imageLength, tiff.m_samplesPerPixel * tiff.m_bitsPerSample[0]);
    // kitInitBitmap() describes blue, green, red, so the order is changed after it.
    bitmap.order = KitOrder::kRgb;
    bitmap.xResolution = tiff.m_xResolution.dpi();
    bitmap.yResolution = tiff.m_yResolution.dpi();

    // A 1-bit grey image comes back as indices with a black and white palette, the counterpart of
    // photometricOf(). Anything else must be plain grey or colour; white-is-zero is refused, since
    // its levels run the other way.
    if (tiff.m_photometric == TiffPhotometric::kPalette && tiff.m_samplesPerPixel == 1 && bitmap.bitsPerPixel <= 8)
        bitmap.palette = readPalette(tiff);
    else if (tiff.m_photometric == TiffPhotometric::kBlackIsZero && bitmap.bitsPerPixel == 1)
        bitmap.palette = greyRamp(2);
    else
        require(tiff.isGreyOrRgb() && tiff.m_photometric != TiffPhotometric::kWhiteIsZero, kBadFormat);

    const RowFormat format = RowFormat::of(bitmap);
    // Byte order matters only to samples wider than a byte.
    require(!isDeep(format.kind) || tiff.byteOrder() == ByteOrder::kLittleEndian, kBadFormat);
    return format;
}

}  // namespace

void writeTiff(const std::string& path, RowSource& source, TiffCompression compression)
{
    // Declared before the library object and so destroyed after it: a failed file is removed once
    // that object is gone.
    FileRemover remover;
    cTiffLibrary tiff(path);
    const TiffStatus status = tiff.createFile();
    require(status != TiffStatus::kCannotCreate, kOpenFailed);
    // Only a file that was created is handed to the remover. If creation itself fails, whatever
    // stood at the path stays there.
    remover.take(path);
    check(status, kWriteFailed);
    writeImage(tiff, source, compression, 0);
    remover.keep();
}

void writeTiffPage(const std::string& path, RowSource& source, int32_t page)
{
    require(page >= 1, kBadArgument);
    // The file is the caller's to remove: a failure only takes the page out of it.
    cTiffLibrary tiff(path);
    // Page 1 starts the file afresh. A later page drops its old self and all that follow: page 3
    // keeps two directories, and fails with kBadArgument if they cannot be kept.
    if (page == 1) {
        const TiffStatus status = tiff.createFile();
        check(status, status == TiffStatus::kCannotCreate ? kOpenFailed : kWriteFailed);
    } else {
        openFile(tiff, platform::File::Mode::kUpdate);
        check(tiff.keepDirectories(page - 1), kBadArgument);
    }

    // Taken after the old pages are dropped, so a rollback returns to this state and does not
    // bring them back.
    const uint32_t sizeBefore = tiff.endOfFile();
    try {
        writeImage(tiff, source, TiffCompression::kNone, kPageOfMany);
    } catch (...) {
        // The chain of directories is shortened before the file is cut, so that it does not lead
        // past the new end. Failures here are ignored in favour of the one being rethrown.
        std::ignore = tiff.keepDirectories(page - 1);
        std::ignore = tiff.cutFile(sizeBefore);
        throw;
    }
}

KitBitmap readTiffPage(const std::string& path, int32_t page, const KitLoadCallback& onRow)
{
    require(page >= 1, kBadArgument);
    cTiffLibrary tiff(path);
    openFile(tiff, platform::File::Mode::kRead);
    const TiffStatus status = tiff.readDirectory(page - 1);
    check(status, status == TiffStatus::kMalformed ? kBadFormat : kReadFailed);

    const RowFormat format = readFormat(tiff);
    KitBitmap bitmap = allocateBitmap(format);
    for (int32_t row = 0; row < format.height;) {
        const int32_t count = std::min(rowsPerStrip(format), format.height - row);
        check(tiff.readRows(0, row, count, bitmap.pixels.subspan(bitmap.bytesPerLine * row), bitmap.bytesPerLine),
              kReadFailed);
        // This loop advances the outer one too, with or without a callback. With 40 rows and
        // strips of 29, the bands are 29 and 11 rows, and the callback hears 1 to 40.
        for (const int32_t end = row + count; row < end; ++row) {
            if (onRow)
                onRow(row + 1);
        }
    }
    return bitmap;
}

}  // namespace dravix::kit
