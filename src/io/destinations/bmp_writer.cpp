/*
 * Fills a bottom-up bitmap from the top row of the image on, so each band lands just before the
 * previous one and the end of the file is filled first. The calls run create, append for each
 * band, close, and then commit or discard. Until the commit, all data is in a temporary file
 * beside the target. If fewer rows came than announced, close moves them up to the header and cuts
 * the file.
 */
#include "io/destinations/bmp_writer.h"

#include "io/destinations/output_file.h"
#include "platform/messages.h"

namespace dravix {
namespace {

constexpr uint64_t kMiB = 1 << 20;
// The size field in a BMP file header has 32 bits.
constexpr uint64_t kLargestFileBytes = UINT32_MAX;
constexpr uint64_t kPreExtendFromBytes = 50 * kMiB;
constexpr uint64_t kTouchStepBytes = kMiB;
constexpr std::array<uint8_t, 1024> kTouchBytes{};
constexpr uint64_t kMoveBlockBytes = kMiB;

// Call it right after the failed operation, before another system call can change the last error.
// When the system reports none, the fallback still makes it a failure.
Status fileFailure(Status fallback) { return firstFailure(win32ToVnError(platform::lastError(), fallback), fallback); }

}  // namespace

Status CMemMappedBmpFile::create(const TimageFormat& format, const std::string& path)
{
    // Lets go of what an earlier run left, so the object can be used again.
    discard();
    m_format = format;
    m_rowsWritten = 0;
    m_dib.setFormat(format);

    m_target = path;
    m_written = platform::TemporaryFile::beside(path);
    if (m_written)
        m_file = platform::File(m_written.path(), platform::File::Mode::kCreate);
    const Status status = m_file ? writePrologue() : fileFailure(kFileCreateError);
    if (status != kNoError)
        m_file.close();
    return status;
}

Status CMemMappedBmpFile::writePrologue()
{
    const std::vector<uint8_t> prologue = m_dib.filePrologue();
    // The rows are placed relative to this, so it has to be known before the first append.
    m_pixelOffset = prologue.size();
    const uint64_t size = m_pixelOffset + m_dib.stride() * m_format.m_height;
    if (size > kLargestFileBytes)
        return kFileExceedsMaxSupportedSize;
    if (size >= kPreExtendFromBytes) {
        const Status status = preExtend(size);
        if (status != kNoError || cancelled())
            return cancelled() ? kUserCancel : status;
    }
    return write(0, prologue);
}

// A write far into a new file makes the system fill all that lies before it, which takes long. Going there in steps,
// and on a worker, keeps the caller's windows alive.
Status CMemMappedBmpFile::preExtend(uint64_t size)
{
    if (!m_file.resize(size))
        return fileFailure(kFileWriteError);
    Status status = kNoError;
    // The bound lies one step past the size so that the last round reaches the end: a file of 50.5
    // MiB is touched at each MiB from 1 to 50, and then in its final 1024 bytes.
    for (uint64_t step = kTouchStepBytes; step < size + kTouchStepBytes && status == kNoError;
         step += kTouchStepBytes) {
        fire(kParamPercentDone);
        if (cancelled())
            return kUserCancel;
        const uint64_t offset = step < size ? step : size - kTouchBytes.size();
        // A step that falls less than 1024 bytes before the end writes only what is left, so the
        // file does not grow.
        const auto zeros = std::span(kTouchBytes).first(std::min<uint64_t>(kTouchBytes.size(), size - offset));
        // The worker has the file to itself: whatever the messages do meanwhile, they find none to close.
        platform::File file = std::move(m_file);
        platform::runWhilePumping(
            [&] { status = file.writeAt(offset, zeros) ? kNoError : fileFailure(kFileWriteError); });
        // Handed back after a failed write too, so that create() can close it.
        m_file = std::move(file);
    }
    return status;
}

Status CMemMappedBmpFile::append(const TstripBuf& strip, int32_t rows)
{
    const auto stride = static_cast<size_t>(m_dib.stride());
    // Ten pixels of 1 bit take (10 + 7) / 8 = 2 bytes. Only these are copied; the padding up to
    // the stride keeps the zeros from the assign.
    const size_t pixelBytes = (int64_t{m_format.m_width} * m_format.m_bitsPerPixel + 7) / 8;
    m_rowWindow.assign(stride * rows, 0);
    for (int32_t y = 0; y < rows; ++y)
        std::ranges::copy(strip.line(y).first(pixelBytes), m_rowWindow.begin() + stride * (rows - 1 - y));

    // The band's last row comes first in the file, so its offset is that of the whole band. In an
    // image of 100 rows with 20 written, a band of 10 starts at row 29, 70 strides in, and ends
    // where row 19 begins. With 0 rows the offset would be that of a row already written.
    if (Status status = write(m_pixelOffset + m_dib.rowOffset(m_rowsWritten + rows - 1), m_rowWindow)) {
        // With the file closed, close() skips the shrinking.
        m_file.close();
        return status;
    }
    m_rowsWritten += rows;
    return kNoError;
}

Status CMemMappedBmpFile::close()
{
    Status status = kNoError;
    if (m_file && !cancelled()) {
        // Without a single row there is no image to shrink to, so the save fails.
        if (m_rowsWritten == 0)
            status = kFileWriteError;
        else if (rowsLeft() > 0)
            status = catchingMemoryError([&] { return shrinkToRows(m_rowsWritten); });
    }
    // Assigning a new vector frees the band's memory, which clear() would keep.
    m_rowWindow = std::vector<uint8_t>();
    // The file is closed even when the shrinking failed, as both arguments are worked out before
    // the call.
    return firstFailure(status, m_file.close() ? kNoError : fileFailure(kFileCloseError));
}

Status CMemMappedBmpFile::commit() { return replaceTarget(m_written, m_target); }

void CMemMappedBmpFile::discard()
{
    m_file.close();
    m_written = {};
}

// The rows written are the end of the file, already in their order: they only have to move to just behind the header.
Status CMemMappedBmpFile::shrinkToRows(int32_t rows)
{
    const uint64_t pixelBytes = m_dib.stride() * rows;
    // Has to come before the new format is set, because the row offsets still count from the full
    // height. With 30 of 100 rows written, the data moves from 70 strides in to 0.
    if (Status status = moveTowardStart(m_pixelOffset + m_dib.rowOffset(rows - 1), m_pixelOffset, pixelBytes))
        return status;

    // Only the headers are written again: the palette was borrowed, and may have changed since.
    m_format.setHeight(rows);
    m_format.m_palette = nullptr;
    m_dib.setFormat(m_format);
    const std::vector<uint8_t> prologue = m_dib.filePrologue();
    if (Status status = write(0, std::span(prologue).first(CDibHeader::kFileHeaderSize + sizeof(DibInfoHeader))))
        return status;
    // Cut only after the move, as the rows were at the very end.
    return m_file.resize(m_pixelOffset + pixelBytes) ? kNoError : fileFailure(kFileWriteError);
}

Status CMemMappedBmpFile::moveTowardStart(uint64_t from, uint64_t to, uint64_t count)
{
    std::vector<uint8_t> block;
    // The two ranges overlap when more than half of the rows came. Working forward is right only
    // because the target lies before the source: a write never reaches bytes that are still to be
    // read.
    for (uint64_t moved = 0; moved < count; moved += block.size()) {
        block.resize(std::min(kMoveBlockBytes, count - moved));
        if (!m_file.readAt(from + moved, block))
            return fileFailure(kFileReadError);
        if (Status status = write(to + moved, block))
            return status;
    }
    return kNoError;
}

Status CMemMappedBmpFile::write(uint64_t offset, std::span<const uint8_t> bytes)
{
    return m_file.writeAt(offset, bytes) ? kNoError : fileFailure(kFileWriteError);
}

}  // namespace dravix
