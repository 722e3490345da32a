// What PNG, GIF and JPEG need whichever encoder writes them.
#include "codecs/kit/formats/encoders.h"

#include <algorithm>

#include "codecs/kit/converted_rows.h"
#include "codecs/kit/failure.h"
#include "codecs/kit/formats/exif.h"
#include "codecs/kit/formats/writers.h"
#include "codecs/kit/quantized_rows.h"
#include "codecs/kit/recorded_rows.h"

namespace dravix::kit {
namespace {

constexpr int32_t kMaxGifSide = 65535;
constexpr int32_t kMaxJpegSide = 65500;
// From here up, halving the colour's resolution would cost more than the quantisation does.
constexpr int32_t kFullColorPercent = 90;

// The best quality is 100 and the smallest file 1.
int32_t qualityPercent(int32_t quality)
{
    constexpr int32_t kBest = KitSaveOptions::kBestQuality;
    constexpr int32_t kWorst = KitSaveOptions::kSmallestFile;
    return 100 - (std::clamp(quality, kBest, kWorst) - kBest) * 99 / (kWorst - kBest);
}

}  // namespace

bool EncoderOutput::writeAt(uint64_t offset, std::span<const uint8_t> bytes) noexcept
{
    if (m_result == KitResult::kSuccess)
        m_result = resultOf([&] { m_file.writeAt(offset, bytes); });
    return m_result == KitResult::kSuccess;
}

void EncoderOutput::check(bool encoderSucceeded, KitResult otherwise) const
{
    require(m_result == KitResult::kSuccess, m_result);
    require(encoderSucceeded, otherwise);
}

void writePng(OutputFile& file, RowSource& source) { writeWithTrueHeight(file, source, encodePng); }

void writeGif(OutputFile& file, RowSource& source)
{
    source.format().requireSidesUpTo(kMaxGifSide);
    if (!isColor(source.format().kind))
        return writeWithTrueHeight(file, source, encodeGif);

    // The palette comes first in the file, yet depends on every row.
    ConvertedRows colors(source, PixelKind::kRgb24);
    RecordedRows firstPass(colors);
    const ColorCensus census(firstPass);
    ReplayedRows secondPass(firstPass);
    QuantizedRows indices(secondPass, census);
    encodeGif(file, indices);
}

void writeJpeg(OutputFile& file, RowSource& source, const KitSaveOptions& options, bool withComments)
{
    source.format().requireSidesUpTo(kMaxJpegSide);
    JpegSettings settings;
    settings.qualityPercent = qualityPercent(options.quality);
    settings.subsampleColor = settings.qualityPercent < kFullColorPercent;
    settings.progressive = options.progressive;
    if (withComments && !options.comments.empty())
        settings.exif = makeExif(source.format(), options);
    writeWithTrueHeight(file, source, [&](OutputFile& out, RowSource& rows) { encodeJpeg(out, rows, settings); });
}

}  // namespace dravix::kit
