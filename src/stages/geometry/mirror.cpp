/*
 * Reverses lines from left to right in place, as 16-bit samples or as packed bits. Two settings
 * feed the state: the caller's mirror, which is flipped by an event, and the device's, which
 * followAdapter derives from the adapter parameters. preInit fixes the result in m_enabled for the
 * pass, and both the lines and the pixel probe go by it.
 */
#include "stages/geometry/mirror.h"

#include <algorithm>
#include <utility>

#include "stages/geometry/probe.h"

namespace dravix {
namespace {

constexpr uint8_t reverseBits(unsigned byte)
{
    // Swaps the nibbles, then the pairs, then single bits: 0x16 becomes 0x61, 0x94 and at last
    // 0x68.
    byte = (byte & 0xF0) >> 4 | (byte & 0x0F) << 4;
    byte = (byte & 0xCC) >> 2 | (byte & 0x33) << 2;
    return static_cast<uint8_t>((byte & 0xAA) >> 1 | (byte & 0x55) << 1);
}

}  // namespace

void mirrorSamples(std::span<uint16_t> line, int channels)
{
    if (channels == 1) {
        std::ranges::reverse(line);
        return;
    }
    // Whole pixels change places, so the channels keep their order within each. With an odd number
    // of pixels the loop stops before the middle one, which stays where it is.
    for (size_t left = 0, right = line.size(); left + 3 < right; left += 3, right -= 3)
        std::swap_ranges(&line[left], &line[left + 3], &line[right - 3]);
}

void mirrorBits(std::span<uint8_t> line, int width)
{
    line = line.first((width + 7) / 8);
    std::ranges::reverse(line);
    std::ranges::transform(line, line.begin(), reverseBits);

    // Reversal brings the padding bits to the front, and the line is shifted left to drop them. A
    // width of 13 takes 2 bytes with 3 unused bits, so each byte moves up by 3 and takes the top 3
    // bits of the next, which is still unshifted.
    const int unused = -width & 7;
    for (size_t i = 0; unused != 0 && i < line.size(); ++i) {
        const unsigned next = i + 1 < line.size() ? line[i + 1] : 0;
        line[i] = static_cast<uint8_t>(line[i] << unused | next >> (8 - unused));
    }
}

Tmirror::Tmirror(cParamRoot* root) : TransformSW(root)
{
    provide({kParamMirrorState, kParamMirror, kParamResetMirror});
    listen(kParamResetRotation);
    listenToRecordEvents(*this);
    listenSync(kParamBrelScanEnabled);
}

ParamValue Tmirror::get(ParamKey key)
{
    switch (key) {
    case kParamMirrorState: return m_settings.isMirrored();
    case kParamMirror: return m_settings.mirror;
    default: return {};
    }
}

// The change goes through the toggle event, which the quarter turn and the selection map must hear as well.
void Tmirror::set(ParamKey key, ParamValue value)
{
    // The event can only toggle, so it is fired just when the wanted state differs from the
    // present one.
    if (key == kParamMirror && value.asBool() != m_settings.mirror)
        fire(kParamResetMirror);
}

void Tmirror::changed(ParamKey key)
{
    switch (key) {
    case kParamResetMirror: m_settings.mirror = !m_settings.mirror; break;
    // Only the caller's mirror is cleared; the device's stays until followAdapter changes it.
    case kParamResetRotation: m_settings.mirror = false; break;
    case kParamBrelScanEnabled: followAdapter(); break;
    default:
        if (m_records.handle(*this, key, m_settings))
            fire(kParamMirror);
    }
}

void Tmirror::followAdapter()
{
    const bool mirrored = getParam(kParamBrelScanEnabled) && getParam(kParamTemplateMirror);
    if (std::exchange(m_settings.deviceMirror, mirrored) != mirrored)
        fire(kParamMirrorState);
}

Status Tmirror::preInit()
{
    m_enabled = m_settings.isMirrored();
    return kNoError;
}

Status Tmirror::onLinesAfter(int& lines, TstripBuf& strip)
{
    for (int y = 0; m_enabled && y < lines; ++y) {
        if (m_inFormat.hasWorkingSamples())
            mirrorSamples(strip.lineSamples(y), m_inFormat.m_channels);
        else if (m_inFormat.isBilevel())
            mirrorBits(strip.line(y), m_inFormat.m_width);
    }
    return kNoError;
}

bool Tmirror::probePixel(TpixelSample& sample)
{
    if (!m_enabled || sample.x < 0)
        return Transform::probePixel(sample);
    const Trect view = getParamRect(kParamDrawRect);
    // The drawn rectangle is already turned, so at 90 or 270 degrees its height is the length of a
    // line here.
    const int32_t width = getParam(kParamRotateTo90) % 180 == 90 ? view.height() : view.width();
    // In a view 600 wide, x = 0 reads column 599 upstream, and x = 599 reads column 0.
    return probeUpstreamAt(*this, sample, {width - 1 - sample.x, sample.y});
}

}  // namespace dravix
