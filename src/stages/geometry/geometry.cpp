/*
 * Stores the requested area, size and resolution, passes them to the scanner and relabels the
 * format that comes back. At the start of a pass preInit notes the planned height, which
 * offerControl compares with the area when it fills in a TgeomControl. postInit then corrects the
 * resolutions and scales and takes over the delivered size. The request is kept apart from the
 * reported size, because postInit overwrites the latter.
 */
#include "stages/geometry/geometry.h"

#include "pipeline/scan_control.h"

namespace dravix {

Tgeom::Tgeom(cParamRoot* root) : TransformSW(root)
{
    provide({kParamOutputPixelWidth, kParamOutputPixelHeight, kParamOutputResolution, kParamPreviewMode,
             kParamScanAreaRect});
    listen(kParamClearRecords);
}

ParamValue Tgeom::get(ParamKey key)
{
    switch (key) {
    case kParamOutputPixelWidth: return m_pixelWidth;
    case kParamOutputPixelHeight: return m_pixelHeight;
    case kParamOutputResolution: return m_resolution;
    case kParamPreviewMode: return m_previewMode;
    case kParamScanAreaRect: return &m_scanRect;
    default: return {};
    }
}

void Tgeom::set(ParamKey key, ParamValue value)
{
    switch (key) {
    // setPixelSize takes both sides, so the other one goes in with its present value and is
    // announced again.
    case kParamOutputPixelWidth: setPixelSize(value.asInt(), m_pixelHeight); break;
    case kParamOutputPixelHeight: setPixelSize(m_pixelWidth, value.asInt()); break;
    case kParamOutputResolution: setResolution(value.asInt()); break;
    case kParamPreviewMode: m_previewMode = value.asBool(); break;
    case kParamScanAreaRect: setRect(value.asRecord<Trect>()); break;
    default: break;
    }
}

void Tgeom::changed(ParamKey key)
{
    if (key == kParamClearRecords)
        m_offset = {};
}

Status Tgeom::setRect(const Trect& rect)
{
    if (rect.isEmpty())
        return kProgrammerError;
    m_scanRect = rect;
    return kNoError;
}

Status Tgeom::setPixelSize(int32_t width, int32_t height)
{
    // Each side is judged alone: a width of 800 with a height of 0 stores the width, keeps the old
    // height and still returns kProgrammerError.
    if (width >= 1) {
        m_requestedWidth = m_pixelWidth = width;
        fire(kParamOutputPixelWidth);
    }
    if (height >= 1) {
        m_requestedHeight = m_pixelHeight = height;
        fire(kParamOutputPixelHeight);
    }
    return width >= 1 && height >= 1 ? kNoError : kProgrammerError;
}

Status Tgeom::setResolution(int32_t dotsPerInch)
{
    if (dotsPerInch < 1)
        return kProgrammerError;
    m_resolution = dotsPerInch;
    fire(kParamOutputResolution);
    return kNoError;
}

Offer Tgeom::offerControl(TscanControl& control)
{
    auto* geometry = dynamic_cast<TgeomControl*>(&control);
    if (!geometry)
        return Offer::kPassOn;

    // A copy is shifted, so that the offset does not add up in m_scanRect from one offer to the
    // next.
    Trect area = m_scanRect;
    area.offset(m_offset.x, m_offset.y);
    // A feeder may find its page shorter than planned when the scan starts.
    if (m_previewMode && area.height() < m_plannedExtent)
        m_requestedHeight = saturateTo(int64_t{m_requestedHeight} * area.height() / m_plannedExtent);
    else if (getParam(kParamUseADFDuplex) && m_requestedHeight > area.height())
        m_requestedHeight = pixelsAt(m_resolution, area.height());

    const auto fill = [this](TgeomControl::Axis& axis, int32_t origin, int32_t extent, int32_t pixels) {
        axis.origin = origin;
        axis.extent = extent;
        axis.pixels = pixels;
        axis.resolution = m_resolution;
    };
    fill(geometry->m_x, area.m_left, area.width(), m_requestedWidth);
    fill(geometry->m_y, area.m_top, area.height(), m_requestedHeight);

    // A preview leaves all other work in software, so that it can be done again without a scan.
    return m_previewMode ? Offer::kStop : Offer::kPassOn;
}

Status Tgeom::preInit()
{
    // If a preview's rectangle is shorter by the time of the offer, the requested height shrinks
    // in proportion: with 3300 units planned and 3000 left, 1100 lines become 1000.
    m_plannedExtent = m_scanRect.height();
    return kNoError;
}

Status Tgeom::postInit()
{
    TimageFormat& format = m_outFormat;
    format.m_preview = m_previewMode;
    if (m_previewMode) {
        // The scale is folded into the resolution, so 150 dpi at 200 percent becomes 300 dpi at
        // 100. This must come before the scales are reset.
        format.m_xResolution = saturateTo(int64_t{format.m_xResolution} * format.m_xScale / 100);
        format.m_yResolution = saturateTo(int64_t{format.m_yResolution} * format.m_yScale / 100);
        format.m_xScale = format.m_yScale = 100;
    } else {
        // Bilevel lines keep the resolution they came with. The others get the requested one as a
        // label, and scannedFormat still gives the real one.
        if (!format.isBilevel())
            format.m_xResolution = format.m_yResolution = m_resolution;
        format.m_xScale = format.m_yScale = roundHalfUp(getParamDouble(kParamPercentScale));
    }
    format.m_scale = 1.0;
    // From here on the getters report what is delivered, while the requested size stays as it was.
    m_pixelWidth = format.m_width;
    m_pixelHeight = format.m_height;
    return kNoError;
}

}  // namespace dravix
