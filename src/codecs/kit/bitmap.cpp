// The kit's operations on bitmaps in memory.
#include <algorithm>

#include "codecs/bytes.h"
#include "codecs/kit/converted_rows.h"
#include "codecs/kit/failure.h"
#include "codecs/kit/kit.h"
#include "platform/numeric.h"

namespace dravix {
namespace {

// The bitmap is replaced only once all its rows are converted, so a failure thrown on the way
// leaves it as it was.
KitResult convertBitmap(KitBitmap& bitmap, int32_t bitsPerPixel)
{
    return kit::resultOf([&] {
        kit::BitmapRows source(bitmap);
        kit::ConvertedRows rows(source, kit::directKindOf(bitsPerPixel));
        KitBitmap converted = kit::allocateBitmap(rows.format());
        rows.readBand(converted.pixels);
        bitmap = std::move(converted);
    });
}

}  // namespace

void kitInitBitmap(KitBitmap& bitmap, int32_t width, int32_t height, int32_t bitsPerPixel)
{
    bitmap = {};
    bitmap.width = width;
    bitmap.height = height;
    bitmap.bitsPerPixel = bitsPerPixel;
    // Lines end on a whole byte, with no further padding: 10 pixels of 1 bit take 2 bytes. A
    // negative width gives 0.
    bitmap.bytesPerLine = saturateTo<size_t>(piecesOf(8, std::max<int64_t>(int64_t{width} * bitsPerPixel, 0)));
}

// The dimensions stay; just the pixels and their storage go.
void kitFreeBitmap(KitBitmap& bitmap)
{
    bitmap.pixels = {};
    bitmap.storage.reset();
}

KitResult kitChangeBitDepth(KitBitmap& bitmap, int32_t bitsPerPixel)
{
    return bitsPerPixel == 8 ? convertBitmap(bitmap, bitsPerPixel) : KitResult::kBadDepth;
}

KitResult kitChangeColorRes(KitBitmap& bitmap, int32_t bitsPerPixel)
{
    return bitsPerPixel > 8 ? convertBitmap(bitmap, bitsPerPixel) : KitResult::kBadDepth;
}

// Lowers the height alone, leaving the pixels and their storage in place. Asking for more rows
// than there are changes nothing.
KitResult kitTrimBitmap(KitBitmap& bitmap, int32_t rows)
{
    if (rows < 1)
        return KitResult::kBadArgument;
    bitmap.height = std::min(bitmap.height, rows);
    return KitResult::kSuccess;
}

}  // namespace dravix
