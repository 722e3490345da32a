/*
 * Resizes lines to the target width by blending neighbouring pixels, or lets them pass. postInit()
 * decides this for each pass and prepares one table of taps, which convertLine() applies to every
 * line. The events it fires let TscaleY learn the input's width and resolution and whether this
 * stage was bypassed.
 */
#include "stages/geometry/scale_x.h"

namespace dravix {

TscaleX::TscaleX(cParamRoot* root) : TbandStage(root)
{
    provide({kParamScaleXChanged, kParamScaleXValue1, kParamScaleXValue2});
    TscaleTarget::listenOn(*this);
}

ParamValue TscaleX::get(ParamKey key)
{
    switch (key) {
    case kParamScaleXChanged: return m_inWidth;
    case kParamScaleXValue1: return m_inXResolution;
    case kParamScaleXValue2: return m_anisotropic;
    default: return {};
    }
}

Status TscaleX::preInit()
{
    // Flags left from the last pass would make offerControl() act on an old handover.
    m_target.beginPass();
    return kNoError;
}

Status TscaleX::postInit()
{
    if (m_inFormat.m_width < kMinImageExtent)
        return kProgrammerError;

    // Stored before the events go out, so that listeners who call get() find the values of this
    // pass.
    m_inWidth = m_inFormat.m_width;
    m_inXResolution = m_inFormat.m_xResolution;
    m_anisotropic = m_inXResolution != m_inFormat.m_yResolution;
    if (m_anisotropic)
        fire(kParamScaleXValue2);

    // At 300 dpi, 4 pixels too many count 288 and pass, while 5 count 360 and are scaled. Unequal
    // resolutions force scaling even at the right width.
    const bool wrongWidth = comparedToOnePoint(m_target.m_pixels[kAxisX], m_inWidth, m_inXResolution) > 0;
    m_bypass = !m_inFormat.hasWorkingSamples() || !(wrongWidth || m_anisotropic);
    if (Status status = m_bypass ? kNoError : prepareScaling())
        return status;

    fire({kParamScaleXChanged, kParamScaleXValue1});
    if (m_bypass)
        fire(kParamScaleXChanged2);
    return TbandStage::postInit();
}

Status TscaleX::prepareScaling()
{
    const bool preview = getParamBool(kParamPreviewMode);
    if (preview && m_target.m_pixels != std::array{m_inWidth, m_inFormat.m_height})
        m_target.keepAspect(kAxisX, m_inWidth, m_inFormat.m_height, m_inXResolution, m_inFormat.m_yResolution);

    const int32_t width = m_target.m_pixels[kAxisX];
    if (width < 1)
        return kProgrammerError;
    // The size of a line in bytes must fit a signed 32-bit integer.
    if (int64_t{width} * m_inFormat.m_bytesPerPixel > INT32_MAX)
        return kMemoryError;
    m_outFormat.setWidth(width);
    if (preview)
        m_outFormat.m_xResolution = roundHalfUp(static_cast<double>(width) * m_inXResolution / m_inWidth);
    m_taps = pixelTaps(m_inWidth, width);
    return kNoError;
}

void TscaleX::convertLine(const TstripBuf& band, int y, const TstripBuf& strip, int out)
{
    resampleLine(band.lineSamples(y), m_taps, m_inFormat.m_channels, strip.lineSamples(out));
}

Status TscaleX::postClose()
{
    m_taps = std::vector<ResampleTap>();
    m_bypass = true;
    return TbandStage::postClose();
}

}  // namespace dravix
