/*
 * Compresses grey or colour rows to JPEG through libjpeg. encode() sets up the compressor, feeds
 * it a row at a time and finishes, with each of these steps run by guarded(), which catches
 * libjpeg's long jump and reports it through the output's check(). Compressed bytes gather in one
 * fixed buffer, which the destination callbacks drain.
 */
#include <csetjmp>
#include <cstdio>

// These two need <cstdio> before them.
#include <jpeglib.h>

#include <jerror.h>

#include "codecs/kit/converted_rows.h"
#include "codecs/kit/formats/encoders.h"

namespace dravix::kit {
namespace {

constexpr size_t kBufferBytes = 64 * 1024;
constexpr uint8_t kDotsPerInch = 1;

class JpegEncoder {
public:
    explicit JpegEncoder(OutputFile& file) : m_output(file), m_buffer(kBufferBytes)
    {
        m_jpeg.client_data = this;
        m_jpeg.err = jpeg_std_error(&m_errors);
        // libjpeg requires that this handler never return, hence the jump back into guarded().
        m_errors.error_exit = [](j_common_ptr jpeg) { of(jpeg).fail(); };
        // Keeps libjpeg's messages off the standard error stream.
        m_errors.output_message = [](j_common_ptr) {};
        // Draining nothing just points libjpeg at the start of the empty buffer.
        m_destination.init_destination = [](j_compress_ptr jpeg) { of(jpeg).drain(0); };
        // libjpeg calls this when the buffer must be emptied as a whole, so the full size is
        // written without looking at the free count.
        m_destination.empty_output_buffer = [](j_compress_ptr jpeg) { return of(jpeg).drain(kBufferBytes); };
        m_destination.term_destination = [](j_compress_ptr jpeg) {
            // At the end only the used part is written: with 60000 of the 65536 bytes free, that
            // is 5536.
            of(jpeg).drain(kBufferBytes - jpeg->dest->free_in_buffer);
        };
    }
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;
    // If creation never ran, the zeroed struct has no memory manager and there is nothing to free.
    ~JpegEncoder() { jpeg_destroy_compress(&m_jpeg); }

    void encode(RowSource& rows, const JpegSettings& settings)
    {
        guarded([&] { start(rows.format(), settings); });
        std::vector<uint8_t> row(rows.format().rowBytes());
        JSAMPROW line = row.data();
        for (int32_t y = 0; y < rows.format().height; ++y) {
            // Reading stays outside guarded(), because a long jump must not skip the destructors
            // of objects in use there.
            rows.readExpected(row);
            guarded([&] { jpeg_write_scanlines(&m_jpeg, &line, 1); });
        }
        guarded([&] { jpeg_finish_compress(&m_jpeg); });
    }

private:
    template <class Jpeg>
    static JpegEncoder& of(Jpeg* jpeg)
    {
        return *static_cast<JpegEncoder*>(jpeg->client_data);
    }

    [[noreturn]] void fail() { std::longjmp(m_failed, 1); }

    // libjpeg fails by a long jump, so the calls must hold nothing that has a destructor.
    template <class Calls>
    void guarded(Calls calls)
    {
        // Set anew for each group of calls: a jump is valid only while the function that called
        // setjmp is still running.
        if (setjmp(m_failed) == 0)
            calls();
        else
            m_output.check(false,
                           m_errors.msg_code == JERR_OUT_OF_MEMORY ? KitResult::kNoMemory : KitResult::kWriteFailed);
    }

    boolean drain(size_t size)
    {
        // Jumps instead of throwing, so that no C++ exception has to travel through libjpeg's C
        // code.
        if (!m_output.append({m_buffer.data(), size}))
            fail();
        m_destination.next_output_byte = m_buffer.data();
        m_destination.free_in_buffer = m_buffer.size();
        return TRUE;
    }

    void start(const RowFormat& format, const JpegSettings& settings)
    {
        jpeg_create_compress(&m_jpeg);
        // Creation clears the struct except for the error manager and client data, so the
        // destination can only be set after it.
        m_jpeg.dest = &m_destination;
        m_jpeg.image_width = format.width;
        m_jpeg.image_height = format.height;
        m_jpeg.input_components = channelsOf(format.kind);
        m_jpeg.in_color_space = isColor(format.kind) ? JCS_RGB : JCS_GRAYSCALE;
        // The defaults depend on the input colour space and overwrite the density, quality and
        // sampling, so they come between the two groups.
        jpeg_set_defaults(&m_jpeg);

        m_jpeg.density_unit = kDotsPerInch;
        m_jpeg.X_density = static_cast<UINT16>(format.xResolution);
        m_jpeg.Y_density = static_cast<UINT16>(format.yResolution);
        jpeg_set_quality(&m_jpeg, settings.qualityPercent, TRUE);
        // By default libjpeg stores the colour components at half the width and height of the
        // brightness. A factor of 1 for the first component makes all three equal.
        if (!settings.subsampleColor)
            m_jpeg.comp_info[0].h_samp_factor = m_jpeg.comp_info[0].v_samp_factor = 1;
        if (settings.progressive)
            jpeg_simple_progression(&m_jpeg);

        // A marker can be written only between the start of compression and the first row.
        jpeg_start_compress(&m_jpeg, TRUE);
        if (!settings.exif.empty())
            jpeg_write_marker(&m_jpeg, JPEG_APP0 + 1, settings.exif.data(),
                              static_cast<unsigned>(settings.exif.size()));
    }

    EncoderOutput m_output;
    std::vector<uint8_t> m_buffer;
    jpeg_compress_struct m_jpeg{};
    jpeg_error_mgr m_errors{};
    jpeg_destination_mgr m_destination{};
    std::jmp_buf m_failed{};
};

}  // namespace

void encodeJpeg(OutputFile& file, RowSource& source, const JpegSettings& settings)
{
    ConvertedRows rows(source, source.format().directKind());
    JpegEncoder(file).encode(rows, settings);
}

}  // namespace dravix::kit
