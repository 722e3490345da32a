/*
 * Fills an 8-bit copy of the preview strip by strip and runs object detection on it when asked.
 * postInit allocates the copy, onLinesAfter fills it and decides at the end of the page whether it
 * is held, and postClose ends a pass that stopped early. While a copy is held, new passes leave it
 * alone; a reset lets the next pass replace it.
 */
#include "analysis/selection/auto_select.h"

#include "analysis/image_type/auto_type.h"

namespace dravix {
namespace {

// After any of these the next preview may look different.
constexpr ParamKey kResetKeys[] = {
    kParamPreview,     kParamSpoolReset,   kParamCacheSpoolReset, kParamCacheSpoolSelect,       kParamSkewAngle,
    kParamSkewEnabled, kParamRotateTo90,   kParamRotateClockwise, kParamRotateCounterClockwise, kParamRotateSet0,
    kParamRotateSet90, kParamRotateSet180, kParamRotateSet270,    kParamResetRotation,          kParamResetMirror,
    kParamMirrorState, kParamRotateChanged};

TimageFormat copyFormatFor(TimageFormat format)
{
    const PixelType type = format.m_channels == 1 ? kPixelGrey8 : kPixelRgb8;
    format.setMode(kLayoutPacked2);
    format.setType(type);
    // The scale is a percentage: 300 dpi at 50 gives 150.
    format.m_xResolution = saturateTo(int64_t{format.m_xResolution} * format.m_xScale / 100);
    format.m_yResolution = saturateTo(int64_t{format.m_yResolution} * format.m_yScale / 100);
    return format;
}

void keepHighBytes(std::span<const uint16_t> samples, std::span<uint8_t> bytes)
{
    std::ranges::transform(samples, bytes.begin(), [](uint16_t sample) { return static_cast<uint8_t>(sample >> 8); });
}

// A detection that runs out of memory has found nothing.
bool succeeds(const auto& detection)
{
    // A detection that returns false and one that runs out of memory both end up as false here.
    return catchingMemoryError([&] { return detection() ? kNoError : kBadThingError; }) == kNoError;
}

}  // namespace

TautoSelect::TautoSelect(cParamRoot* root) : TransformSW(root)
{
    provide({kParamClick2SelectEnabled, kParamAutoSelectRect, kParamLastAutoSelectRect, kParamSelectAround});
    for (ParamKey key : kResetKeys)
        listen(key);
}

ParamValue TautoSelect::get(ParamKey key)
{
    switch (key) {
    case kParamClick2SelectEnabled: return m_clickEnabled;
    // Reading this key runs a detection, while the next one only gives the last result. If the
    // detection fails, the earlier rectangle stays.
    case kParamAutoSelectRect: autoSelect(); return &m_result;
    case kParamLastAutoSelectRect: return &m_result;
    default: return {};
    }
}

void TautoSelect::set(ParamKey key, ParamValue value)
{
    if (key == kParamClick2SelectEnabled)
        m_clickEnabled = static_cast<uint8_t>(value.asInt()) != 0;
    else if (key == kParamSelectAround)
        selectAround(value.asRecord<Trect>());
}

void TautoSelect::changed(ParamKey key)
{
    if (std::ranges::find(kResetKeys, key) == std::end(kResetKeys))
        return;
    // m_filling is left as it is: a pass under way goes on copying, but with m_current cleared its
    // copy will not be held.
    m_held = m_current = false;
    m_result = {};
}

Status TautoSelect::postInit()
{
    if (m_held)
        return kNoError;

    m_linesDone = 0;
    m_copyFormat = copyFormatFor(m_inFormat);
    m_filling = m_current = m_copy.alloc(m_copyFormat.m_height);
    if (m_filling)
        return kNoError;
    // Clears the size that hasPreview goes by.
    m_copyFormat = {};
    return kMemoryError;
}

Status TautoSelect::onLinesAfter(int& lines, TstripBuf& strip)
{
    if (!m_filling)
        return kNoError;

    // Lines beyond the announced height would not fit the copy and are left out.
    const int kept = std::min(lines, m_copyFormat.m_height - m_linesDone);
    if (m_inFormat.hasWorkingSamples())
        keepHighBytes(strip.samples(0, kept), m_copy.bytes(m_linesDone, kept));
    m_linesDone += kept;

    // A page may end before the height that was announced.
    if (lines == 0 || m_linesDone == m_copyFormat.m_height) {
        // Detection must see only rows that were filled: if 1000 were announced and 800 came, the
        // height becomes 800.
        m_copyFormat.setHeight(m_linesDone);
        m_filling = false;
        m_held = m_current && m_linesDone > 0;
    }
    return kNoError;
}

Status TautoSelect::postClose()
{
    m_filling = false;
    return kNoError;
}

bool TautoSelect::hasPreview() const { return m_copyFormat.imageBytes() > 0 && getParamBool(kParamCacheSpoolGate); }

void TautoSelect::autoSelect()
{
    if (!m_clickEnabled || !hasPreview())
        return;
    const Tpoint seed = getParamPoint(kParamClickPoint);
    if (!succeeds([&] { return m_engine.detect(m_copyFormat, preview(), seed); }))
        return;
    // Result and hint are in place before the announcement. A listener should read
    // kParamLastAutoSelectRect, as kParamAutoSelectRect would start another detection.
    m_result = m_engine.getRect();
    publishContentHint();
    fire(kParamAutoSelectRect);
}

void TautoSelect::selectAround(const Trect& area)
{
    // Works even when clicking is disabled, and updates only the content hint: m_result keeps the
    // last click's rectangle and nothing is fired.
    if (hasPreview() && succeeds([&] { return m_engine.detectAround(area, m_copyFormat, preview()); }))
        publishContentHint();
}

void TautoSelect::publishContentHint() const
{
    // The colour hint outweighs the engine, so with it set even text is published as a picture.
    const bool isText = m_engine.foundText() && !getParamBool(kParamAutoSelectColorHint);
    setParam(kParamAutoTypeResult, isText ? kContentText : kContentPicture);
}

}  // namespace dravix
