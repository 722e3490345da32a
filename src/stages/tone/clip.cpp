/*
 * Paints over clipped pixels in the lines of a preview. The alarms and the inversion arrive
 * through set() and changed() and are kept in m_settings, the selection in m_rect. preInit()
 * restarts the line count and decides whether the pass needs painting; onLinesAfter() then handles
 * each strip in place.
 */
#include "stages/tone/clip.h"

#include "stages/tone/selection_area.h"

namespace dravix {
namespace {

// Samples that will be 255 or 0 in eight bits.
constexpr uint16_t kBurntFrom = 0xFF00;
constexpr uint16_t kBlockedUpTo = 0x00FF;

void paintClippedPixels(std::span<uint16_t> samples, size_t channels, bool paintBurnt, bool paintBlocked)
{
    // One channel is enough to mark a pixel, and burnt is tested first: with both alarms on, a
    // pixel of 65535, 100, 0 becomes black, and with the shadow alarm alone white. The span must
    // hold whole pixels.
    for (size_t i = 0; i < samples.size(); i += channels) {
        const std::span<uint16_t> pixel = samples.subspan(i, channels);
        const auto [darkest, brightest] = std::ranges::minmax(pixel);
        if (paintBurnt && brightest >= kBurntFrom)
            std::ranges::fill(pixel, 0);
        else if (paintBlocked && darkest <= kBlockedUpTo)
            std::ranges::fill(pixel, kMaxSample);
    }
}

}  // namespace

Tclip::Tclip(cParamRoot* root) : Tlut(root, Mode::kMaster)
{
    provide({kParamHighlightClipAlarm, kParamShadowClipAlarm});
    listenSync(kParamInvertColors);
    listenToRecordEvents(*this);
    listen(kParamSelectionRect);
}

ParamValue Tclip::get(ParamKey key)
{
    switch (key) {
    case kParamHighlightClipAlarm: return m_settings.highlightAlarm;
    case kParamShadowClipAlarm: return m_settings.shadowAlarm;
    default: return {};
    }
}

void Tclip::set(ParamKey key, ParamValue value)
{
    if (key == kParamHighlightClipAlarm)
        m_settings.highlightAlarm = value.asBool();
    else if (key == kParamShadowClipAlarm)
        m_settings.shadowAlarm = value.asBool();
}

void Tclip::changed(ParamKey key)
{
    if (key == kParamInvertColors)
        m_settings.inverted = getParamBool(key);
    else if (key == kParamSelectionRect)
        m_rect = getParamRect(key, m_rect);
    else if (m_records.handle(*this, key, m_settings))
        fire({kParamHighlightClipAlarm, kParamShadowClipAlarm});
}

Status Tclip::preInit()
{
    m_linesDone = 0;
    // Decided once for the pass: if both alarms are off here, one switched on midway shows from
    // the next pass.
    m_bypass = !m_settings.highlightAlarm && !m_settings.shadowAlarm;
    return Tlut::preInit();
}

Status Tclip::onLinesAfter(int& lines, TstripBuf& strip)
{
    if (m_bypass || !m_inFormat.hasWorkingSamples() || !getParamBool(kParamPreviewMode))
        return kNoError;

    bool paintBurnt = m_settings.highlightAlarm;
    bool paintBlocked = m_settings.shadowAlarm;
    // Dark samples will come out bright after the inversion, so the highlight alarm must look for
    // blocked ones here. The white it paints on them then turns into black.
    if (m_settings.inverted && m_inFormat.hasWorkingColor())
        std::swap(paintBurnt, paintBlocked);

    const int channels = m_inFormat.m_channels;
    for (int y = 0; y < lines; ++y) {
        // The line count runs on across strips, since m_rect is matched against lines of the image
        // and not of the strip.
        const ColumnRange selected = columnsInside(m_rect, m_linesDone++, m_inFormat.m_width);
        paintClippedPixels(selected.of(strip.lineSamples(y), channels), channels, paintBurnt, paintBlocked);
    }
    return kNoError;
}

}  // namespace dravix
