/*
 * Resizes the image to the target height by blending two neighbouring input lines for each output
 * line. preInit() clears the pass's flags, events set them while the pass opens, and postInit()
 * reads them to choose between scaling and bypass. While lines flow, onLinesAfter() counts the
 * input, so that pull() can fetch what the last output line left unread.
 */
#include "stages/geometry/scale_y.h"

#include "stages/geometry/band_stage.h"

namespace dravix {

TscaleY::TscaleY(cParamRoot* root) : Tbuf3(root)
{
    provide(kParamScaleYFactor);
    listen({kParamScaleXChanged2, kParamYExtent});
    TscaleTarget::listenOn(*this);
}

void TscaleY::changed(ParamKey key)
{
    if (key == kParamScaleXChanged2)
        m_xBypassed = true;
    else if (key == kParamYExtent)
        m_extentChanged = true;
    else
        m_target.follow(*this, key);
}

Status TscaleY::preInit()
{
    m_target.beginPass();
    // Must precede the opening of TscaleX, whose bypass event sets m_xBypassed again.
    m_xBypassed = m_extentChanged = false;
    m_linesDone = 0;
    return kNoError;
}

bool TscaleY::needsScaling() const
{
    // The feeder has measured the page only now, so the target is that of another page: this one comes as it is.
    if (m_extentChanged && m_xBypassed && !getParam(kParamPreviewValid) && !getParam(kParamPreviewMode))
        return false;
    const int32_t height = m_target.m_pixels[kAxisY];
    return m_inFormat.hasWorkingSamples() && height != m_inFormat.m_height &&
           comparedToOnePoint(height, m_inFormat.m_height, m_inFormat.m_yResolution) >= 0;
}

Status TscaleY::postInit()
{
    if (m_inFormat.m_height < kMinImageExtent)
        return kProgrammerError;
    m_bypass = !needsScaling();
    if (Status status = m_bypass ? kNoError : prepareScaling())
        return status;
    return Tbuf3::postInit();
}

Status TscaleY::prepareScaling()
{
    const int32_t inHeight = m_inFormat.m_height;
    const int32_t inResolution = m_inFormat.m_yResolution;
    const bool preview = getParamBool(kParamPreviewMode);
    // m_inFormat has the width that TscaleX made, so the original width and resolution are asked
    // of TscaleX.
    if (preview)
        m_target.keepAspect(kAxisY, getParam(kParamScaleXChanged), inHeight, getParam(kParamScaleXValue1),
                            inResolution);

    const int32_t height = m_target.m_pixels[kAxisY];
    // lineTaps() divides by the height less one.
    if (height < 2)
        return kProgrammerError;
    m_outFormat.setHeight(height);
    if (preview)
        m_outFormat.m_yResolution = roundHalfUp(static_cast<double>(inResolution) * height / inHeight);
    m_taps = lineTaps(inHeight, height);
    return kNoError;
}

int TscaleY::filterLine(std::span<uint16_t> out, const Window& window)
{
    const ResampleTap& tap = m_taps[m_linesOut];
    blendLines(window[1], window[2], tap.weight, out);
    // Returns how many input lines the window moves on. Scaling 4 lines to 5 gives the indexes 0,
    // 0, 1, 1, 2, so the moves are 0, 1, 0, 1 and a final 0.
    return m_linesOut + 1 < std::ssize(m_taps) ? m_taps[m_linesOut + 1].index - tap.index : 0;
}

// Sees the input lines.
Status TscaleY::onLinesAfter(int& lines, TstripBuf&)
{
    m_linesDone += lines;
    return kNoError;
}

Status TscaleY::pull(int& lines, TstripBuf& strip)
{
    const Status status = Tbuf3::pull(lines, strip);
    // Without `lines > 0`, a further call after the end would drain again. In a bypass the caller
    // pulls every input line itself.
    const bool lastLineOut = !m_bypass && lines > 0 && m_linesOut == m_outFormat.m_height;
    return status == kNoError && lastLineOut ? drainUpstream() : status;
}

// The last output line may not need the last input line, but a cache upstream is complete only once that is pulled.
Status TscaleY::drainUpstream()
{
    int lines = m_inFormat.m_height - m_linesDone;
    if (lines <= 0)
        return kNoError;
    TstripBuf rest(m_inFormat);
    return rest.alloc(lines) ? pullFully(lines, rest, lines) : kMemoryError;
}

// An input that ended early leaves an output that is shorter in proportion.
Status TscaleY::close()
{
    // Read before closing, which may correct the input height to the lines that came: 100
    // announced, 50 scaled and 80 received give 40.
    const int64_t announced = m_inFormat.m_height;
    const int64_t scaled = m_outFormat.m_height;
    const Status status = Tbuf3::close();
    if (announced > 0)
        m_outFormat.setHeight(saturateTo(m_inFormat.m_height * scaled / announced));
    return status;
}

Status TscaleY::postClose()
{
    m_taps = std::vector<ResampleTap>();
    return Tbuf3::postClose();
}

}  // namespace dravix
