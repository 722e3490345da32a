/*
 * Encodes rows as a GIF of one image through giflib. The source's palette becomes the global
 * colour map, and the rows are then converted to 8-bit indices one at a time. Encoded bytes pass
 * through a write callback to an EncoderOutput, whose check() follows each step.
 */
#include <gif_lib.h>

#include <memory>

#include "codecs/kit/converted_rows.h"
#include "codecs/kit/formats/encoders.h"

namespace dravix::kit {
namespace {

constexpr int kBitsPerPrimary = 8;

// Closing writes the file's last byte.
struct GifCloser {
    void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};

int onWrite(GifFileType* gif, const GifByteType* bytes, int size)
{
    // A return of 0 for a failed append is how giflib learns of it; its own call then fails and
    // reaches check().
    return static_cast<EncoderOutput*>(gif->UserData)->append({bytes, static_cast<size_t>(size)}) ? size : 0;
}

bool writeHeader(GifFileType* gif, const RowFormat& format)
{
    std::vector<GifColorType> colors;
    for (const KitColor& color : format.palette)
        colors.push_back({color.red, color.green, color.blue});
    const auto count = static_cast<int>(colors.size());
    // The size is given in bits as well: 256 colours take 8 and 16 take 4.
    const ColorMapObject colorMap{count, GifBitSize(count), false, colors.data()};
    return EGifPutScreenDesc(gif, format.width, format.height, kBitsPerPrimary, 0, &colorMap) == GIF_OK &&
           EGifPutImageDesc(gif, 0, 0, format.width, format.height, false, nullptr) == GIF_OK;
}

}  // namespace

void encodeGif(OutputFile& file, RowSource& source)
{
    const RowFormat& format = source.format();
    EncoderOutput output(file);
    // Declared after the output, so an early exit closes the encoder while the output it writes to
    // still exists.
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&output, onWrite, nullptr));
    output.check(gif != nullptr, KitResult::kNoMemory);
    output.check(writeHeader(gif.get(), format));

    ConvertedRows rows(source, PixelKind::kIndexed8);
    std::vector<uint8_t> row(format.width);
    for (int32_t y = 0; y < format.height; ++y) {
        rows.readExpected(row);
        output.check(EGifPutLine(gif.get(), row.data(), format.width) == GIF_OK);
    }
    // Released so that the deleter does not close it a second time; closing here lets the result
    // be checked.
    output.check(EGifCloseFile(gif.release(), nullptr) == GIF_OK);
}

}  // namespace dravix::kit
