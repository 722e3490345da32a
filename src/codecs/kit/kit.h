// The imaging kit: writes every file format but BMP, and keeps pages in a multi-page TIFF file.
//
// Rows run from the top down, and 16-bit samples are in the machine's order. Any bitmap can be saved in any format: a
// format that cannot hold its depth gets the nearest it can. Running out of memory is a result, not an exception.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace dravix {

// clang-format off
enum class [[nodiscard]] KitResult : int32_t {
    kSuccess = 1,
    kNoMemory = -1,
    kReadFailed = -4,
    kWriteFailed = -5,  // also: the image has no rows, or is too large for the format
    kBadFormat = -9,
    kOpenFailed = -14,
    kBadArgument = -21,
    kBadDepth = -27,
    kAborted = -100,
};
// clang-format on

enum class KitFileType : int32_t {
    kPcx = 1,
    kGif = 2,
    kTiff = 3,
    kJpeg = 10,
    kLzwTiff = 17,
    kPict = 56,
    kPng = 75,
    kFlashPix = 80,
    kJpegWithComments = 101,
};

enum class KitOrder : int32_t { kRgb = 0, kBgr = 1, kGrey = 2 };

struct KitColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    bool operator==(const KitColor&) const = default;
};

struct KitBitmap {
    int32_t width = 0;
    int32_t height = 0;
    // 1, 4 and 8 are indices, the leftmost pixel in the highest bits; 16 is grey; 24 and 48 are colour.
    int32_t bitsPerPixel = 0;
    // From one row of `pixels` to the next.
    size_t bytesPerLine = 0;
    KitOrder order = KitOrder::kBgr;
    int32_t xResolution = 0;  // dots per inch
    int32_t yResolution = 0;
    // Without one, indices are greys from black to white.
    std::vector<KitColor> palette;

    // The caller's memory or `storage`; empty while the bitmap is only a description.
    std::span<uint8_t> pixels;
    std::unique_ptr<uint8_t[]> storage;
};

// Each becomes a field of a JPEG file's Exif segment.
enum class KitComment : int32_t {
    kMake = 5,  // text, as are the next two
    kModel = 6,
    kDateTime = 22,
    kSaturation = 236,  // a 16-bit number, as is the next
    kSharpness = 237,
    kMakerNote = 238,
};

struct KitSaveOptions {
    static constexpr int32_t kBestQuality = 2;
    static constexpr int32_t kSmallestFile = 255;

    // 8 or 16 (grey), 24 or 48 to convert on the way; 0 keeps the bitmap's.
    int32_t bitsPerPixel = 0;
    // Samples of 8 bits are grey levels, whatever palette the bitmap has.
    bool grey = false;

    // These three are JPEG's. A quality beyond either end of the scale counts as that end.
    int32_t quality = kBestQuality;
    bool progressive = false;
    std::map<KitComment, std::vector<uint8_t>> comments;  // see kitSetComment()
};

enum class KitRow { kFilled, kEndOfImage, kAbort };

// Fills the next row; the span is as long as a row without padding. An image that ends before its stated height is
// saved with the rows it has.
using KitRowCallback = std::function<KitRow(std::span<uint8_t> row)>;

// Told after each row that is loaded.
using KitLoadCallback = std::function<void(int32_t rowsDone)>;

// Describes a bitmap of rows without padding, in the order blue, green, red. It gets no pixels.
void kitInitBitmap(KitBitmap& bitmap, int32_t width, int32_t height, int32_t bitsPerPixel);

// Lets go of the pixels, and frees them if they are the bitmap's own.
void kitFreeBitmap(KitBitmap& bitmap);

// Both give the bitmap storage of its own, without padding, or leave it as it was. The first makes 8-bit grey; the
// second 16-bit grey, or 24- or 48-bit colour in the order red, green, blue. A byte widens to 256 times its value.
KitResult kitChangeBitDepth(KitBitmap& bitmap, int32_t bitsPerPixel);
KitResult kitChangeColorRes(KitBitmap& bitmap, int32_t bitsPerPixel);

// Keeps the first rows.
KitResult kitTrimBitmap(KitBitmap& bitmap, int32_t rows);

// The comment goes into files of type kJpegWithComments that are saved with these options.
KitResult kitSetComment(KitSaveOptions& options, KitComment comment, std::span<const uint8_t> data);

// Rows come from the callback, each asked for once, or else from the bitmap's pixels. A save that fails removes the
// file if it had opened it, and otherwise leaves what is there alone.
KitResult kitSaveFile(const std::string& path, const KitBitmap& bitmap, KitFileType type,
                      const KitSaveOptions& options = {}, const KitRowCallback& rowCallback = {});

// Saves the bitmap as a page, counted from 1, of a TIFF file. The pages before it must be there and are not rewritten,
// whether the save succeeds or not; the file ends with it.
KitResult kitSavePage(const std::string& path, const KitBitmap& bitmap, int32_t page,
                      const KitSaveOptions& options = {});

// Loads a page of a TIFF file that the kit wrote into storage of the bitmap's own: rows without padding, colour in the
// order red, green, blue. A failure leaves the bitmap as it was.
KitResult kitLoadFile(const std::string& path, KitBitmap& bitmap, int32_t page = 1, const KitLoadCallback& onRow = {});

}  // namespace dravix
