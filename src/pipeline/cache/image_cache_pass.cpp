// The image cache as a stage: recording an image, and serving it again.
#include "pipeline/cache/image_cache.h"

namespace dravix {
namespace {

constexpr int kFineDpi = 300;
constexpr int kBandsPerFineInch = 10;
constexpr int kFewestBands = 3;

// An inch of the image, or a tenth of one at a fine resolution; a short image is a single band.
int bandLines(const TimageFormat& format)
{
    const int dpi = format.m_yResolution;
    const int lines = dpi > kFineDpi ? dpi / kBandsPerFineInch : dpi;
    return lines < 1 || format.m_height / lines < kFewestBands ? format.m_height : lines;
}

}  // namespace

Status TnoRescanCache::open()
{
    m_pass = Pass::kThrough;
    m_linesDone = 0;
    m_spoolResetPending = false;
    m_opening = true;

    followSource();
    if (m_active && m_image) {
        if (getParam(kParamRunState) == kRunReprocess)
            m_mode = kCacheServe;
        startServing();
        return kNoError;
    }
    const Status status = Transform::open();
    if (status != kNoError)
        m_resetDone = m_opening = false;
    return status;
}

Status TnoRescanCache::postInit()
{
    if (!m_active || m_bypass || m_inFormat.isBilevel())
        return kNoError;
    if (m_currentPage <= m_pages->count()) {
        // This page has been lost from memory, and the sheet that upstream would deliver is another.
        m_active = false;
        return kMemoryError;
    }
    if (m_mode == kCacheRecordAtOpen)
        return recordAtOpen();
    if (m_mode != kCacheRecordPass)
        return kNoError;

    m_outFormat.m_preview = getParamBool(kParamPreviewMode);
    m_recording = CachedImage::forRecording(m_outFormat);
    if (!m_recording) {
        m_mode = kCacheServe;
        return kMemoryError;
    }
    m_pass = Pass::kRecording;
    return kNoError;
}

// The image is not a member until it is whole: upstream writes straight into it, and may cause a release meanwhile.
Status TnoRescanCache::recordAtOpen()
{
    CachedImage image = CachedImage::forRecording(m_outFormat);
    if (!image)
        return kMemoryError;
    const ScanSource source = m_source.source();
    Status status = readWholeImage(image);
    status = firstFailure(status, m_upstream->close());
    m_pass = Pass::kEnded;
    m_inFormat = m_outFormat = image.format();
    // A caller who chose another source meanwhile is not to be served this one's image later.
    if (status != kNoError || image.bounds().isEmpty() || m_source.source() != source)
        return status;

    if (m_zoomed && getParamBool(kParamFromFileSource)) {
        if (Status failure = cutAndTurn(image, image.pixelsUnder(getParamRect(kParamScanRect)), 0))
            return failure;
    }
    status = postProcess(std::move(image));
    // The photos found in it have made the first current, but without a preview the whole image is the output.
    if (getParamBool(kParamMultiPhotoEnabled) && !getParamBool(kParamPreviewValid))
        forgetPhotoSkew();
    if (m_image)
        startServing();
    return status;
}

Status TnoRescanCache::readWholeImage(CachedImage& image)
{
    const int band = bandLines(image.format());
    for (int done = 0; done < image.format().m_height;) {
        int lines = std::min(band, image.format().m_height - done);
        if (!image.commitLines(done + lines))
            return kMemoryError;
        fire(kParamPercentDone);
        if (getParamBool(kParamCancel))
            return kUserCancel;

        TstripBuf rest = image.rows().from(done);
        if (Status status = Transform::pull(lines, rest))
            return status;
        if (lines == 0)
            image.cutToLines(done);
        done += lines;
    }
    return kNoError;
}

void TnoRescanCache::startServing()
{
    const bool selection = m_mode == kCacheServeSelection || (m_zoomed && !m_adfFlag);
    // A selection from a file keeps its size where it reaches past the file, as it would on a scanner's glass, or the
    // scalers would stretch what is on the file to fill it.
    const Trect scanRect = getParamRect(kParamScanRect);
    if (!selection)
        m_window = m_image.bounds();
    else
        m_window =
            getParamBool(kParamFromFileSource) ? m_image.pixelsReachedBy(scanRect) : m_image.pixelsUnder(scanRect);
    m_inFormat = m_outFormat = m_image.format();
    m_outFormat.setWidth(m_window.width());
    m_outFormat.setHeight(m_window.height());
    // So that the crop stage does not cut the selection out a second time.
    if (selection)
        m_outFormat.m_area = getParamRect(kParamScanRect);
    m_pass = Pass::kServing;
}

Status TnoRescanCache::pull(int& lines, TstripBuf& strip)
{
    if (lines < 0 || m_pass == Pass::kThrough)
        return Transform::pull(lines, strip);

    if (m_pass == Pass::kEnded) {
        lines = 0;
        return m_linesDone < m_outFormat.m_height ? endedShort() : kNoError;
    }
    lines = std::min(lines, m_outFormat.m_height - m_linesDone);
    if (lines == 0)
        return kNoError;
    if (m_pass == Pass::kRecording)
        return record(lines, strip);
    if (strip.lines() < lines)
        return kMemoryError;
    m_image.copyLines(m_window, m_linesDone, lines, strip);
    m_linesDone += lines;
    if (m_linesDone == m_outFormat.m_height && getParam(kParamRunState) == kRunOutput)
        m_given = true;
    return kNoError;
}

// The image that the pass was to deliver has gone, or was never kept: what came of it is not the whole picture, and
// must not pass for it. The error that took the image away says why, or else the job has been called off.
Status TnoRescanCache::endedShort() const
{
    return m_lastError != kNoError ? static_cast<Status>(m_lastError) : kUserCancel;
}

Status TnoRescanCache::record(int& lines, TstripBuf& strip)
{
    const Status status = Transform::pull(lines, strip);
    if (status != kNoError || m_pass != Pass::kRecording)
        return status;
    if (lines == 0) {
        const Status closed = m_upstream->close();
        return firstFailure(closed, finishRecording());
    }

    if (!m_recording.commitLines(m_linesDone + lines)) {
        release();
        m_pass = Pass::kEnded;
        return kMemoryError;
    }
    std::ranges::copy(strip.bytes(0, lines), m_recording.rows().bytes(m_linesDone, lines).begin());
    m_linesDone += lines;
    return m_linesDone == m_outFormat.m_height ? finishRecording() : kNoError;
}

Status TnoRescanCache::finishRecording()
{
    CachedImage image = std::exchange(m_recording, {});
    m_pass = Pass::kEnded;
    m_inFormat.setHeight(m_linesDone);
    m_outFormat.setHeight(m_linesDone);
    if (!image || m_linesDone == 0)
        return kNoError;
    image.cutToLines(m_linesDone);
    if (getParamBool(kParamADFEnabled))
        ++m_pageCount;
    return postProcess(std::move(image));
}

void TnoRescanCache::hold(CachedImage image)
{
    m_image = std::move(image);
    m_given = false;
    m_inFormat = m_outFormat = m_image.format();
    m_mode = kCacheServe;
}

Status TnoRescanCache::close()
{
    // Half an image is of no use to the next pass, which records anew.
    m_recording = {};
    m_pass = Pass::kThrough;

    // The formats of a held image owe nothing to those upstream, which may belong to some earlier pass.
    const Status status = m_active && m_image && m_upstream ? m_upstream->close() : Transform::close();
    if (std::exchange(m_opening, false) || m_image)
        m_resetDone = false;
    if (std::exchange(m_spoolResetPending, false))
        fire(kParamSpoolReset);
    m_lastError = kNoError;
    return status;
}

bool TnoRescanCache::probePixel(TpixelSample& sample)
{
    if (m_mode != kCacheServe || !holdsChosenSource() || !m_image.format().hasWorkingSamples())
        return false;
    const TimageFormat& format = m_image.format();
    if (sample.x < 0 || sample.x >= format.m_width || sample.y < 0 || sample.y >= format.m_height)
        return false;
    sample.take(m_image.rows().lineSamples(sample.y).data(), format.m_channels);
    return true;
}

}  // namespace dravix
