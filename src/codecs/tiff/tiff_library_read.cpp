/*
 * Loads an image's directory into the fields and delivers its rows from plain or compressed
 * strips. readDirectory has to succeed first; readRows then checks the range, lets prepareReading
 * set up what the image needs, and works through the range strip by strip. Plain rows are read
 * straight from their place in the file, while compressed ones come from a decoder that can only
 * move forward. m_strip and m_stripRow record where that decoder stands, and the offsets and the
 * decoder are kept until another directory is read or written.
 */
#include "codecs/tiff/tiff_library.h"

#include <algorithm>

#include "platform/numeric.h"

namespace dravix {
namespace {

using enum TiffStatus;
using enum TiffTag;

// Undoes horizontal differencing.
void integrateRow(std::span<uint8_t> row, size_t samplesPerPixel)
{
    // Runs forward because each sum needs the finished sample to its left. Sums wrap at 256: with
    // one sample a pixel, 10, 5, 251 becomes 10, 15, 10. The first pixel is stored as it is.
    for (size_t i = samplesPerPixel; i < row.size(); ++i)
        row[i] += row[i - samplesPerPixel];
}

std::unique_ptr<StripDecoder> makeDecoder(const TiffImageFields& image)
{
    // Null stands for a compression that cannot be decoded, which prepareReading reports as
    // kUnsupported.
    switch (image.m_compression) {
    case TiffCompression::kPackBits: return makePackBitsDecoder();
    case TiffCompression::kLzw: return makeLzwDecoder();
    case TiffCompression::kModifiedHuffman:
        return makeModifiedHuffmanDecoder(image.m_imageWidth, image.m_photometric == TiffPhotometric::kWhiteIsZero);
    default: return nullptr;
    }
}

}  // namespace

TiffStatus cTiffLibrary::readDirectory(int32_t index)
{
    // The offsets and the decoder belong to the image read before, and prepareReading would use
    // them again if they stayed.
    forgetStrips();
    if (const TiffStatus status = readEntries(index); status != kSuccess)
        return status;
    readFields();
    // Offsets of any other type would send the reader to wherever their numbers point.
    const TiffEntry* offsets = findTag(kStripOffsets);
    const bool hasStrips = offsets && (offsets->type == TiffType::kShort || offsets->type == TiffType::kLong);
    return hasStrips && isValid() ? kSuccess : kMalformed;
}

void cTiffLibrary::readFields()
{
    const auto shortValue = [this](TiffTag tag, uint32_t fallback) {
        return saturateTo<uint16_t>(getTagValue(tag).value_or(fallback));
    };
    // A size beyond 31 bits turns negative, which no valid image has.
    const auto size = [this](TiffTag tag) { return static_cast<int32_t>(getTagValue(tag).value_or(0)); };

    m_newSubfileType = getTagValue(kNewSubfileType).value_or(0);
    m_imageWidth = size(kImageWidth);
    m_imageLength = size(kImageLength);
    // Needs m_imageLength, so the length is read first. A missing tag gives 0 and the value
    // 4294967295 gives -1; rowsPerStrip() turns both into one strip for the whole image.
    m_rowsPerStrip = size(kRowsPerStrip);
    m_rowsPerStrip = rowsPerStrip();
    // Too large a count is held at 32767 instead of wrapping to a small or negative one, and
    // isValid() then refuses it.
    m_samplesPerPixel = saturateTo<int16_t>(shortValue(kSamplesPerPixel, 1));
    m_compression = TiffCompression{shortValue(kCompression, 1)};
    m_predictor = TiffPredictor{shortValue(kPredictor, 1)};
    m_photometric = TiffPhotometric{shortValue(kPhotometric, static_cast<uint16_t>(m_photometric))};
    m_planarConfig = TiffPlanarConfig{shortValue(kPlanarConfig, 1)};
    m_xResolution = readResolution(kXResolution);
    m_yResolution = readResolution(kYResolution);
    m_resolutionUnit = shortValue(kResolutionUnit, 0);
    if (m_resolutionUnit == 0)
        m_resolutionUnit = kInch;

    // Each value describes its own sample, so a short list leaves the later samples as they were, and a file without
    // the list keeps TIFF's own 1 bit a sample, which bilevel files count on. Depths that cannot be read make the image
    // invalid.
    std::vector<uint32_t> depths;
    if (!findTag(kBitsPerSample))
        return;
    if (getTagData(kBitsPerSample, 0, kMaxSamples, depths) != kSuccess)
        depths.assign(kMaxSamples, 0);
    // The transform writes as many elements as the list has, so the list must not be longer than
    // the array.
    depths.resize(std::min(depths.size(), m_bitsPerSample.size()));
    std::ranges::transform(depths, m_bitsPerSample.begin(), [](uint32_t depth) { return saturateTo<uint16_t>(depth); });
}

TiffResolution cTiffLibrary::readResolution(TiffTag tag) const
{
    std::vector<uint32_t> values;
    if (getTagData(tag, 0, 1, values) != kSuccess)
        return {};
    // A rational arrives as two numbers, numerator first. A lone number gets 0 as its partner,
    // which then becomes 1, so 200 reads as 200/1. A numerator of 0 gives the default of 300.
    values.resize(2);
    return {values[0] != 0 ? values[0] : TiffResolution::kDefaultDpi, std::max(values[1], 1u)};
}

TiffStatus cTiffLibrary::prepareReading()
{
    if (m_compression != TiffCompression::kNone && !m_decoder) {
        if (supportsPredictor())
            m_decoder = makeDecoder(*this);
        if (!m_decoder)
            return kUnsupported;
    }
    // The cast loses nothing, because readRows has been through holdsRows, and so isValid(), which
    // limits the number of strips.
    const auto count = static_cast<uint32_t>(stripCount());
    if (m_stripOffsets.empty() && getTagData(kStripOffsets, 0, count, m_stripOffsets) != kSuccess)
        return kReadFailed;
    return kSuccess;
}

TiffStatus cTiffLibrary::readRows(int32_t plane, int32_t firstRow, int32_t count, std::span<uint8_t> buffer,
                                  size_t stride)
{
    if (count == 0)
        return kSuccess;
    if (!file() || !holdsRows(plane, firstRow, count, buffer.size(), stride))
        return kReadFailed;

    const auto rowBytes = static_cast<size_t>(bytesPerRow(plane));
    TiffStatus status = prepareReading();
    for (int32_t done = 0; done < count && status == kSuccess;) {
        const StripPart part = stripPart(plane, firstRow + done, count - done);
        // The file's list of offsets may be shorter than the image's geometry calls for.
        if (part.strip >= m_stripOffsets.size())
            return kReadFailed;
        uint8_t* rows = &buffer[stride * done];
        status = m_decoder ? decodeRows(part, rowBytes, rows, stride) : readPlainRows(part, rowBytes, rows, stride);
        done += part.count;
    }
    return status;
}

TiffStatus cTiffLibrary::readPlainRows(StripPart part, size_t rowBytes, uint8_t* rows, size_t stride)
{
    // Rows that lie without gaps in the buffer are read in one go. With a wider stride they are
    // read one by one, so that the padding between them is left alone.
    const int32_t rowsAtOnce = stride == rowBytes ? part.count : 1;
    for (int32_t row = 0; row < part.count; row += rowsAtOnce) {
        // Computed in 64 bits, so that a large strip cannot wrap round to the start of the file.
        // For a strip at 1000 with rows of 30 bytes, row 5 is at 1150.
        const uint64_t offset = m_stripOffsets[part.strip] + uint64_t{rowBytes} * (part.firstRow + row);
        if (!file().readAt(offset, {rows + stride * row, rowBytes * rowsAtOnce}))
            return kReadFailed;
    }
    return kSuccess;
}

TiffStatus cTiffLibrary::decodeRows(StripPart part, size_t rowBytes, uint8_t* rows, size_t stride)
{
    // Another strip, or a row the decoder has already passed, means starting again from the
    // beginning of the strip.
    if (part.strip != m_strip || part.firstRow < m_stripRow) {
        m_decoder->start(file(), m_stripOffsets[part.strip]);
        m_strip = part.strip;
        m_stripRow = 0;
    }
    if (m_stripRow < part.firstRow)
        m_scratchRow.resize(rowBytes);

    while (m_stripRow < part.firstRow + part.count) {
        // Negative for rows before the wanted ones, which are decoded into the scratch row just to
        // get past them. With the decoder at row 3 and rows 5 and 6 wanted, the index runs -2, -1,
        // 0, 1.
        const int32_t index = m_stripRow++ - part.firstRow;
        const std::span row(index < 0 ? m_scratchRow.data() : rows + stride * index, rowBytes);
        const StripDecoder::Result result = m_decoder->decodeRow(row);
        // A strip that ends early is no failure; the later rows of this part stay as the caller
        // passed them.
        if (result == StripDecoder::Result::kEnded)
            return kSuccess;
        if (result == StripDecoder::Result::kFailed) {
            // The decoder's position can no longer be relied on, so the next call has to start the
            // strip afresh.
            m_strip = kNoStrip;
            return kReadFailed;
        }
        if (usesDifferencing())
            integrateRow(row, samplesPerPlanePixel());
    }
    return kSuccess;
}

}  // namespace dravix
