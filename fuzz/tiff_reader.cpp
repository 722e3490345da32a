// The TIFF codec with all its decoders, and the imaging kit's loader, on any file.
#include "codecs/kit/kit.h"
#include "codecs/tiff/tiff_library.h"
#include "support/picture_file.h"
#include "support/target.h"

using namespace dravix;
using namespace dravix::fuzz;

namespace {

constexpr int32_t kMostPages = 3;
// Reading backwards may decode all earlier rows again, so 64 rows can cost 1 + 2 + ... + 64 =
// 2080.
constexpr int32_t kMostRows = 64;

bool fitsInMemory(const cTiffLibrary& tiff)
{
    uint64_t rowBytes = 0;
    for (int32_t plane = 0; plane < tiff.planeCount(); ++plane)
        rowBytes += tiff.bytesPerRow(plane);
    // Dividing the limit avoids a product of claimed sizes that could overflow. With 1000 rows, a
    // row may take 1048 bytes over all planes.
    return rowBytes <= kMostPictureBytes / tiff.m_imageLength;
}

// Going backwards makes a decoder start afresh for every row.
void requireSameRowsInAnyOrder(cTiffLibrary& tiff, int32_t plane)
{
    const auto rowBytes = static_cast<size_t>(tiff.bytesPerRow(plane));
    const int32_t rows = std::min(tiff.m_imageLength, kMostRows);
    std::vector<uint8_t> forwards(rowBytes * rows), backwards(forwards);
    // Damaged data may fail here. Only rows that were read once must be readable again.
    if (tiff.readRows(plane, 0, rows, forwards, rowBytes) != TiffStatus::kSuccess)
        return;
    // Runs from the last row down to 0.
    for (int32_t row = rows; row-- > 0;) {
        const std::span buffer = std::span(backwards).subspan(rowBytes * row, rowBytes);
        require(tiff.readRows(plane, row, 1, buffer, rowBytes) == TiffStatus::kSuccess, "a row can be read again");
    }
    require(forwards == backwards, "rows are the same in any order");
}

}  // namespace

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fileWith(data, size, "input.tif");
    cTiffLibrary tiff(path);
    if (tiff.openFile(platform::File::Mode::kRead) != TiffStatus::kSuccess)
        return 0;
    for (int32_t page = 0; page < kMostPages; ++page) {
        // A page that the codec refuses still goes to the kit's loader, while one too large for
        // memory skips both.
        const bool isImage = tiff.readDirectory(page) == TiffStatus::kSuccess;
        if (isImage && !fitsInMemory(tiff))
            continue;
        for (int32_t plane = 0; isImage && plane < tiff.planeCount(); ++plane)
            requireSameRowsInAnyOrder(tiff, plane);
        KitBitmap bitmap;
        // The kit is given the page counted from 1, the codec from 0. A refusal is fine; only a
        // loaded bitmap is checked.
        if (kitLoadFile(path, bitmap, page + 1) == KitResult::kSuccess)
            require(bitmap.pixels.size() == bitmap.bytesPerLine * bitmap.height, "a loaded page has all its rows");
    }
    return 0;
}
