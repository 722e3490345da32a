/*
 * Writes a new image: first its directory with blank strip tables, then the rows, appended at the
 * end of the file. writeDirectory has to come before writeRows, because the offset and byte count
 * of a strip are filled into entries that exist already. writeRows splits its range into strips;
 * writeStripPart opens a strip or continues the open one, appendRows passes the bytes on, through
 * the encoder for LZW, and finishStrip records the size. trimToWrittenRows corrects the directory
 * when fewer rows came than were announced.
 */
#include "codecs/tiff/tiff_library.h"

#include <algorithm>
#include <utility>

namespace dravix {
namespace {

using enum TiffStatus;
using enum TiffTag;
using enum TiffType;

// The obsolete SubfileType counts 1 for a full image, 2 for a reduced one and 3 for a page.
constexpr uint32_t kOldReducedImage = 2;
constexpr uint32_t kOldPage = 3;
constexpr uint32_t kReducedImageBit = 1;
constexpr uint32_t kPageBit = 2;

// Differences are taken from the original samples and wrap at 256, so 10, 15, 10 becomes 10, 5,
// 251 with one sample a pixel; integrateRow reverses this. They go to a separate buffer because
// the caller's rows are read-only.
void differenceRow(std::span<const uint8_t> row, size_t samplesPerPixel, std::span<uint8_t> differences)
{
    std::copy_n(row.begin(), samplesPerPixel, differences.begin());
    for (size_t i = samplesPerPixel; i < row.size(); ++i)
        differences[i] = row[i] - row[i - samplesPerPixel];
}

}  // namespace

void cTiffLibrary::setNewFileDefaults()
{
    // Every field goes back to its initial value, so fields set before this call are lost.
    static_cast<TiffImageFields&>(*this) = {};
    startEntries();
}

TiffStatus cTiffLibrary::writeDirectory()
{
    // An image without rows or width still gets its directory. The fields describe ten samples at most.
    if (!file() || m_samplesPerPixel < 1 || m_samplesPerPixel > kMaxSamples)
        return kNotReady;
    // Clears the row count and the encoder of an earlier image. The conversion after it has to
    // precede writeFieldEntries, which writes the m_newSubfileType it may change.
    forgetStrips();
    convertSubfileType();
    const TiffStatus status = writeFieldEntries();
    return status == kSuccess ? writeEntries() : status;
}

void cTiffLibrary::convertSubfileType()
{
    // Read before the tag is removed. An old value of 2 becomes 1 and 3 becomes 2; with any other
    // value, m_newSubfileType stays as it was set.
    const std::optional<uint32_t> oldType = getTagValue(kSubfileType);
    if (removeTag(kSubfileType) != kSuccess)
        return;
    if (oldType == kOldReducedImage)
        m_newSubfileType = kReducedImageBit;
    else if (oldType == kOldPage)
        m_newSubfileType = kPageBit;
}

TiffStatus cTiffLibrary::writeFieldEntries()
{
    // The first failure sticks: setArray skips the entries that follow, and the status is returned
    // at the end.
    TiffStatus status = kSuccess;
    const auto setArray = [&](TiffTag tag, TiffType type, const std::vector<uint32_t>& values) {
        if (status == kSuccess)
            status = setTagArray(tag, type, values);
    };
    const auto set = [&](TiffTag tag, TiffType type, auto value) {
        setArray(tag, type, {static_cast<uint32_t>(value)});
    };
    // Each element is filled in when its strip is written.
    const std::vector<uint32_t> blankStripTable(stripCount());

    set(kNewSubfileType, kLong, m_newSubfileType);
    set(kImageWidth, kLong, m_imageWidth);
    set(kImageLength, kLong, m_imageLength);
    setArray(kBitsPerSample, kShort, {m_bitsPerSample.begin(), m_bitsPerSample.begin() + m_samplesPerPixel});
    set(kCompression, kShort, m_compression);
    set(kPhotometric, kShort, m_photometric);
    set(kSamplesPerPixel, kShort, m_samplesPerPixel);
    set(kRowsPerStrip, kLong, rowsPerStrip());
    // The tables get their full length now, one element for each strip of all planes, since
    // writing a strip sets an element but does not add one.
    setArray(kStripOffsets, kLong, blankStripTable);
    setArray(kStripByteCounts, kLong, blankStripTable);
    setArray(kXResolution, kRational, {m_xResolution.numerator, m_xResolution.denominator});
    setArray(kYResolution, kRational, {m_yResolution.numerator, m_yResolution.denominator});
    if (m_samplesPerPixel > 1)
        set(kPlanarConfig, kShort, m_planarConfig);
    set(kResolutionUnit, kShort, m_resolutionUnit);
    // A predictor entry that is already there is rewritten even without differencing, so that it
    // agrees with m_predictor.
    if (usesDifferencing() || findTag(kPredictor))
        set(kPredictor, kShort, m_predictor);
    return status;
}

TiffStatus cTiffLibrary::writeRows(int32_t plane, int32_t firstRow, int32_t count, std::span<const uint8_t> data,
                                   size_t stride)
{
    if (count == 0)
        return kSuccess;
    if ((m_compression != TiffCompression::kNone && m_compression != TiffCompression::kLzw) || !supportsPredictor())
        return kUnsupported;
    if (!holdsRows(plane, firstRow, count, data.size(), stride))
        return kWriteFailed;
    // Made on the first write and kept for the strips that follow. From here on, having an encoder
    // is what marks the image as LZW.
    if (m_compression == TiffCompression::kLzw && !m_encoder)
        m_encoder = std::make_unique<LzwEncoder>();

    for (int32_t done = 0; done < count;) {
        const StripPart part = stripPart(plane, firstRow + done, count - done);
        if (writeStripPart(part, static_cast<size_t>(bytesPerRow(plane)), &data[stride * done], stride) != kSuccess)
            return kWriteFailed;
        done += part.count;
        m_rowsWritten = firstRow + done;
        // The last strip may be shorter than the others: with 100 rows and 30 a strip, strips end
        // after rows 30, 60, 90 and 100.
        const bool stripIsFull = m_stripRow == rowsPerStrip() || m_rowsWritten == m_imageLength;
        if (stripIsFull && finishStrip() != kSuccess)
            return kWriteFailed;
    }
    return kSuccess;
}

TiffStatus cTiffLibrary::writeStripPart(StripPart part, size_t rowBytes, const uint8_t* rows, size_t stride)
{
    TiffStatus status = kSuccess;
    // Row 0 opens a strip at the present end of the file. Any other row has to continue the open
    // strip exactly: after rows 0 to 4, only row 5 is accepted.
    if (part.firstRow == 0) {
        m_strip = part.strip;
        m_stripStart = endOfFile();
        status = setEntryElement(kStripOffsets, m_strip, m_stripStart);
    } else if (part.strip != m_strip || part.firstRow != m_stripRow) {
        return kWriteFailed;
    }
    m_stripRow = part.firstRow + part.count;

    // Differencing starts anew in each row, so those rows go singly even when they lie without
    // gaps.
    const int32_t rowsAtOnce = stride == rowBytes && !usesDifferencing() ? part.count : 1;
    for (int32_t row = 0; row < part.count && status == kSuccess; row += rowsAtOnce)
        status = appendRows({rows + stride * row, rowBytes * rowsAtOnce});
    return status;
}

// With differencing, one row at a time.
TiffStatus cTiffLibrary::appendRows(std::span<const uint8_t> bytes)
{
    if (!m_encoder)
        return append(bytes);
    if (usesDifferencing()) {
        m_scratchRow.resize(bytes.size());
        differenceRow(bytes, samplesPerPlanePixel(), m_scratchRow);
        bytes = m_scratchRow;
    }
    // Nothing reaches the file yet; finishStrip appends what the encoder yields.
    m_encoder->encode(bytes);
    return kSuccess;
}

TiffStatus cTiffLibrary::finishStrip()
{
    // The strip counts as closed even if the append fails. Its size is the growth of the file
    // since m_stripStart, so the encoder's output has to be appended before measuring, and nothing
    // else may be appended while a strip is open.
    const uint32_t strip = std::exchange(m_strip, kNoStrip);
    const TiffStatus status = m_encoder ? append(m_encoder->finish()) : kSuccess;
    return status == kSuccess ? setEntryElement(kStripByteCounts, strip, endOfFile() - m_stripStart) : status;
}

TiffStatus cTiffLibrary::trimToWrittenRows()
{
    if (m_rowsWritten == 0 || planeCount() != 1)
        return kWriteFailed;
    if (m_rowsWritten == m_imageLength)
        return kSuccess;
    // The length is lowered first because rowsPerStrip() and stripsPerPlane() are worked out from
    // it. For a single strip of 100 rows with 45 written, both the length and the rows per strip
    // become 45, and each table keeps one element.
    m_imageLength = m_rowsWritten;
    // When the rows ended exactly with a strip, m_strip is kNoStrip and there is nothing left to
    // finish.
    const bool trimmed = (m_strip == kNoStrip || finishStrip() == kSuccess) &&
                         setEntryElement(kImageLength, 0, m_imageLength) == kSuccess &&
                         setEntryElement(kRowsPerStrip, 0, rowsPerStrip()) == kSuccess &&
                         keepEntryElements(kStripOffsets, stripsPerPlane()) == kSuccess &&
                         keepEntryElements(kStripByteCounts, stripsPerPlane()) == kSuccess;
    return trimmed ? kSuccess : kWriteFailed;
}

}  // namespace dravix
