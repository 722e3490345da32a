#include "stages/geometry/crop.h"

#include "pipeline/registry_keys.h"
#include "pipeline/tonemap.h"
#include "stages/geometry/geometry.h"

namespace dravix {
namespace {

// An edge of the format's area; past the image the area goes on at the image's pitch.
int areaEdge(int pixel, int extent, int start, int end)
{
    const int inside = std::clamp(pixel, 0, extent);
    const int edge = Ttonemap::mapLinear(inside, 0, extent, start, end);
    if (pixel == inside || extent == 0)
        return edge;
    return edge + roundHalfAway(static_cast<double>(pixel - inside) * (end - start) / extent);
}

// The part of the format's area that lies under these of its pixels.
Trect areaUnder(const Trect& pixels, const TimageFormat& format)
{
    const Trect& area = format.m_area;
    const auto row = [&](int y) { return areaEdge(y, format.m_height, area.m_top, area.m_bottom); };
    const auto column = [&](int x) { return areaEdge(x, format.m_width, area.m_left, area.m_right); };
    return {row(pixels.m_top), column(pixels.m_left), row(pixels.m_bottom), column(pixels.m_right)};
}

}  // namespace

Tcrop::Tcrop(cParamRoot* root) : TbandStage(root) { listen(kParamScanRect); }

void Tcrop::changed(ParamKey) { m_cropRect = getParamRect(kParamScanRect); }

Status Tcrop::preInit()
{
    m_active = !m_cropRect.isEmpty() && scansFromFile();
    m_bypass = true;
    m_linesSkipped = 0;
    return kNoError;
}

Trect Tcrop::cropInPixels() const
{
    // The geometry stage has already labelled the lines with the resolution that the scalers will give them.
    const auto* geometry = dynamic_cast<const Tgeom*>(m_upstream);
    const TimageFormat& scanned = geometry ? geometry->scannedFormat() : m_inFormat;

    // The rectangle counts from the corner of the area that the preview was cut to, the file from the bed's.
    Trect onBed = m_cropRect;
    const Tpoint offset = getParamPoint(kParamScanOffset);
    onBed.offset(offset.x, offset.y);

    // An edge above or left of the file rounds as one below or right of it does.
    const auto row = [&](double y) { return roundHalfAway(scanned.m_yResolution * y * kInchesPerBedUnit); };
    const auto column = [&](double x) { return roundHalfAway(scanned.m_xResolution * x * kInchesPerBedUnit); };
    return {row(onBed.m_top), column(onBed.m_left), row(onBed.m_bottom), column(onBed.m_right)};
}

Status Tcrop::postInit()
{
    if (isTooSmall(m_inFormat))
        return kProgrammerError;
    // The image cache may have served just that area.
    if (!m_active || m_inFormat.m_area == m_cropRect)
        return kNoError;

    // The output keeps the rectangle's size wherever it lies, so that the scalers have nothing to stretch.
    m_pixels = cropInPixels();
    m_onImage = m_pixels;
    m_onImage.intersect({0, 0, m_inFormat.m_height, m_inFormat.m_width});
    if (m_onImage.isEmpty())
        return kProgrammerError;
    m_bypass = false;
    m_outFormat.setWidth(m_pixels.width());
    m_outFormat.setHeight(m_pixels.height());
    m_outFormat.m_area = areaUnder(m_pixels, m_inFormat);
    return TbandStage::postInit();
}

// Lines above and below the image are made here, without reading.
Status Tcrop::readBand(int& lines)
{
    if (m_linesDone < firstImageLine()) {
        lines = std::min(lines, firstImageLine() - m_linesDone);
        return kNoError;
    }
    if (m_linesDone >= endOfImageLines()) {
        lines = std::min(lines, m_pixels.height() - m_linesDone);
        return kNoError;
    }

    while (m_linesSkipped < m_onImage.m_top) {
        int skipped = m_onImage.m_top - m_linesSkipped;
        if (Status status = readReportingProgress(skipped))
            return status;
        if (skipped == 0)
            break;
        m_linesSkipped += skipped;
    }
    lines = std::min(lines, endOfImageLines() - m_linesDone);
    return lines > 0 ? readReportingProgress(lines) : kNoError;
}

Status Tcrop::readReportingProgress(int& lines)
{
    const Status status = TbandStage::readBand(lines);
    if (status == kNoError)
        fire(kParamPercentDone);
    return status;
}

void Tcrop::convertLine(const TstripBuf& band, int y, const TstripBuf& strip, int out)
{
    // Where the rectangle reaches past the file, it gets what the glass of a scanner gives there.
    const std::span<uint8_t> line = strip.line(out);
    const int lineOfOutput = m_linesDone + y;
    if (lineOfOutput < firstImageLine() || lineOfOutput >= endOfImageLines()) {
        std::ranges::fill(line, kWhiteByte);
        return;
    }

    const size_t pixelBytes = m_inFormat.m_bytesPerPixel;
    const size_t before = std::min(static_cast<size_t>(m_onImage.m_left - m_pixels.m_left) * pixelBytes, line.size());
    const size_t across = std::min(static_cast<size_t>(m_onImage.width()) * pixelBytes, line.size() - before);
    std::ranges::fill(line.first(before), kWhiteByte);
    std::copy_n(band.bytePtr(m_onImage.m_left, y), across, line.begin() + before);
    std::ranges::fill(line.subspan(before + across), kWhiteByte);
}

Status Tcrop::postClose()
{
    if (!m_bypass) {
        // A file that ended early ends the output there.
        const int onImage = std::clamp(m_inFormat.m_height - m_onImage.m_top, 0, m_onImage.height());
        m_outFormat.setHeight(onImage < m_onImage.height() ? firstImageLine() + onImage : m_pixels.height());
    }
    return TbandStage::postClose();
}

}  // namespace dravix
