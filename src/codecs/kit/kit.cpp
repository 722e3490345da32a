// The kit's operations on files.
#include "codecs/kit/kit.h"

#include "codecs/kit/converted_rows.h"
#include "codecs/kit/failure.h"
#include "codecs/kit/formats/tiff.h"
#include "codecs/kit/formats/writers.h"

namespace dravix {
namespace {

using namespace kit;

// Six of these still fit the one segment that holds them.
constexpr size_t kMaxCommentBytes = 8192;

// A depth equal to the bitmap's own counts as no change, so an 8-bit palette image saved at 8 bits
// stays indexed and keeps its colours. Only a different depth leads to a direct kind.
PixelKind kindToSave(const RowFormat& format, const KitSaveOptions& options)
{
    const bool keepsDepth = options.bitsPerPixel == 0 || options.bitsPerPixel == bitsPerPixelOf(format.kind);
    return keepsDepth ? format.kind : directKindOf(options.bitsPerPixel);
}

void writeFile(const std::string& path, RowSource& rows, KitFileType type, const KitSaveOptions& options)
{
    // Commits only after the writer has returned. If it throws, the uncommitted file is removed as
    // the OutputFile goes out of scope. The TIFF cases bypass this because writeTiff() opens and
    // removes its file itself.
    const auto writeWith = [&](auto writer, const auto&... arguments) {
        OutputFile file(path);
        writer(file, rows, arguments...);
        file.commit();
    };
    switch (type) {
    case KitFileType::kTiff: return writeTiff(path, rows, TiffCompression::kNone);
    case KitFileType::kLzwTiff: return writeTiff(path, rows, TiffCompression::kLzw);
    case KitFileType::kPcx: return writeWith(writePcx);
    case KitFileType::kPict: return writeWith(writePict);
    case KitFileType::kFlashPix: return writeWith(writeFlashPix);
    case KitFileType::kPng: return writeWith(writePng);
    case KitFileType::kGif: return writeWith(writeGif);
    case KitFileType::kJpeg: return writeWith(writeJpeg, options, false);
    case KitFileType::kJpegWithComments: return writeWith(writeJpeg, options, true);
    }
    // Reached by a number outside the enumeration, before any file is opened.
    throw Failure{KitResult::kBadFormat};
}

}  // namespace

KitResult kitSetComment(KitSaveOptions& options, KitComment comment, std::span<const uint8_t> data)
{
    return resultOf([&] {
        const bool isNumber = comment == KitComment::kSaturation || comment == KitComment::kSharpness;
        // The numbers must be exactly two bytes; the others may be empty or up to the limit. A
        // refused comment leaves the earlier value in place, as the check precedes the assignment.
        require(isNumber ? data.size() == sizeof(uint16_t) : data.size() <= kMaxCommentBytes, KitResult::kBadArgument);
        options.comments[comment].assign(data.begin(), data.end());
    });
}

KitResult kitSaveFile(const std::string& path, const KitBitmap& bitmap, KitFileType type, const KitSaveOptions& options,
                      const KitRowCallback& rowCallback)
{
    // What is thrown in here, by the constructors too, comes back as the result. The converter
    // reads from the source, so the source is built first.
    return resultOf([&] {
        BitmapRows source(bitmap, options.grey, rowCallback);
        ConvertedRows rows(source, kindToSave(source.format(), options));
        writeFile(path, rows, type, options);
    });
}

KitResult kitSavePage(const std::string& path, const KitBitmap& bitmap, int32_t page, const KitSaveOptions& options)
{
    return resultOf([&] {
        BitmapRows source(bitmap, options.grey);
        ConvertedRows rows(source, kindToSave(source.format(), options));
        writeTiffPage(path, rows, page);
    });
}

KitResult kitLoadFile(const std::string& path, KitBitmap& bitmap, int32_t page, const KitLoadCallback& onRow)
{
    // The assignment happens only after the whole page has been read, which is why a failure
    // leaves the caller's bitmap untouched.
    return resultOf([&] { bitmap = readTiffPage(path, page, onRow); });
}

}  // namespace dravix
