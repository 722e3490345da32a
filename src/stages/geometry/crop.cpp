#include "stages/geometry/crop.h"

#include "pipeline/registry_keys.h"
#include "pipeline/tonemap.h"
#include "stages/geometry/geometry.h"

namespace dravix {
namespace {

// The part of the format's area that lies under these of its pixels.
Trect areaUnder(const Trect& pixels, const TimageFormat& format)
{
    const Trect& area = format.m_area;
    const auto row = [&](int y) { return Ttonemap::mapLinear(y, 0, format.m_height, area.m_top, area.m_bottom); };
    const auto column = [&](int x) { return Ttonemap::mapLinear(x, 0, format.m_width, area.m_left, area.m_right); };
    return {row(pixels.m_top), column(pixels.m_left), row(pixels.m_bottom), column(pixels.m_right)};
}

}  // namespace

Tcrop::Tcrop(cParamRoot* root) : TbandStage(root) { listen(kParamScanRect); }

void Tcrop::changed(ParamKey)
{
    m_cropRect = getParamRect(kParamScanRect);
    m_cropRect.m_left = std::max(0, m_cropRect.m_left);
    m_cropRect.m_top = std::max(0, m_cropRect.m_top);
}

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

    const auto row = [&](double y) { return roundHalfUp(scanned.m_yResolution * y * kInchesPerBedUnit); };
    const auto column = [&](double x) { return roundHalfUp(scanned.m_xResolution * x * kInchesPerBedUnit); };
    Trect pixels{row(onBed.m_top), column(onBed.m_left), row(onBed.m_bottom), column(onBed.m_right)};
    pixels.intersect({0, 0, m_inFormat.m_height, m_inFormat.m_width});
    return pixels;
}

Status Tcrop::postInit()
{
    if (isTooSmall(m_inFormat))
        return kProgrammerError;
    // The image cache may have served just that area.
    if (!m_active || m_inFormat.m_area == m_cropRect)
        return kNoError;

    m_pixels = cropInPixels();
    if (m_pixels.isEmpty())
        return kProgrammerError;
    m_bypass = false;
    m_outFormat.setWidth(m_pixels.width());
    m_outFormat.setHeight(m_pixels.height());
    m_outFormat.m_area = areaUnder(m_pixels, m_inFormat);
    return TbandStage::postInit();
}

Status Tcrop::readBand(int& lines)
{
    while (m_linesSkipped < m_pixels.m_top) {
        int skipped = m_pixels.m_top - m_linesSkipped;
        if (Status status = readReportingProgress(skipped))
            return status;
        if (skipped == 0)
            break;
        m_linesSkipped += skipped;
    }
    lines = std::min(lines, m_pixels.height() - m_linesDone);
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
    const std::span<const uint8_t> rest(band.bytePtr(m_pixels.m_left, y), std::to_address(band.line(y).end()));
    const std::span<uint8_t> line = strip.line(out);
    std::copy_n(rest.begin(), std::min(rest.size(), line.size()), line.begin());
}

Status Tcrop::postClose()
{
    if (!m_bypass)
        m_outFormat.setHeight(std::clamp(m_inFormat.m_height - m_pixels.m_top, 0, m_pixels.height()));
    return TbandStage::postClose();
}

}  // namespace dravix
