/*
 * Writes rows as a PNG file through libpng. Rows are brought into red, green, blue order, then the
 * header chunks, the rows and the end chunk follow in turn. libpng's long jumps are caught by
 * guarded() and become failed checks, while onWrite() passes the encoded bytes to the
 * EncoderOutput.
 */
#include <png.h>
#include <zlib.h>

#include <csetjmp>

#include "codecs/kit/converted_rows.h"
#include "codecs/kit/formats/encoders.h"
#include "platform/numeric.h"

namespace dravix::kit {
namespace {

constexpr double kMetersPerInch = 0.0254;

int colorTypeOf(const RowFormat& format)
{
    if (isColor(format.kind))
        return PNG_COLOR_TYPE_RGB;
    // A black-and-white palette matches PNG's own 1-bit grey, so such an image needs no palette
    // chunk.
    return isGrey(format.kind) || format.isBlackAndWhite() ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_PALETTE;
}

class PngEncoder {
public:
    explicit PngEncoder(OutputFile& file)
        : m_output(file),
          m_png(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning)),
          m_info(png_create_info_struct(m_png))
    {
    }
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;
    ~PngEncoder() { png_destroy_write_struct(&m_png, &m_info); }

    void encode(RowSource& rows)
    {
        // One test covers both structs: given a null write struct, libpng returns a null info
        // struct as well.
        m_output.check(m_info != nullptr, KitResult::kNoMemory);
        guarded([&] { writeHeader(rows.format()); });
        std::vector<uint8_t> row(rows.format().rowBytes());
        for (int32_t y = 0; y < rows.format().height; ++y) {
            rows.readExpected(row);
            guarded([&] { png_write_row(m_png, row.data()); });
        }
        guarded([&] { png_write_end(m_png, nullptr); });
    }

private:
    // libpng does not allow its error handler to return.
    static void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
    static void onWarning(png_structp, png_const_charp) {}
    static void onFlush(png_structp) {}
    static void onWrite(png_structp png, png_bytep bytes, size_t size)
    {
        // A write callback has no return value, so the jump is the only way to tell libpng of the
        // failure.
        if (!static_cast<EncoderOutput*>(png_get_io_ptr(png))->append({bytes, size}))
            png_longjmp(png, 1);
    }

    // libpng fails by a long jump, so the calls must hold nothing that has a destructor.
    template <class Calls>
    void guarded(Calls calls)
    {
        // The jump point is renewed for each group of calls, since it expires when this function
        // returns.
        if (setjmp(png_jmpbuf(m_png)) == 0)
            calls();
        else
            m_output.check(false);
    }

    void writeHeader(const RowFormat& format)
    {
        png_set_write_fn(m_png, &m_output, onWrite, onFlush);
        if (!isIndexed(format.kind)) {
            // Scanned tones are noisy and do not repeat: searching them for matches takes most of the time for nothing.
            png_set_filter(m_png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
            png_set_compression_strategy(m_png, Z_RLE);
        }
        png_set_IHDR(m_png, m_info, format.width, format.height, bitsPerSampleOf(format.kind), colorTypeOf(format),
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // PNG counts pixels per metre: 300 dots per inch are 300 / 0.0254 = 11811.02, stored as
        // 11811.
        png_set_pHYs(m_png, m_info, roundHalfUp(format.xResolution / kMetersPerInch),
                     roundHalfUp(format.yResolution / kMetersPerInch), PNG_RESOLUTION_METER);
        if (colorTypeOf(format) == PNG_COLOR_TYPE_PALETTE) {
            // A plain array, because a long jump out of the calls below would skip a vector's
            // destructor. The palette may have at most 256 entries.
            png_color colors[PNG_MAX_PALETTE_LENGTH];
            for (size_t index = 0; const KitColor& color : format.palette)
                colors[index++] = {color.red, color.green, color.blue};
            png_set_PLTE(m_png, m_info, colors, static_cast<int>(format.palette.size()));
        }
        png_write_info(m_png, m_info);
        // PNG stores 16-bit samples with the high byte first, and the rows come in the machine's
        // order. libpng knows the depth only once the header is written, so an earlier call would
        // have no effect.
        if (isDeep(format.kind))
            png_set_swap(m_png);
    }

    EncoderOutput m_output;
    png_structp m_png;
    png_infop m_info;
};

}  // namespace

void encodePng(OutputFile& file, RowSource& source)
{
    ConvertedRows rows(source, inRgbOrder(source.format().kind));
    PngEncoder(file).encode(rows);
}

}  // namespace dravix::kit
