/*
 * Turns lines pulled from upstream into the layout chosen through setOutputMode(). formatChanged()
 * derives the output format from the upstream one, and pull() then fetches a band into m_rawStrip
 * and converts it line by line into the caller's strip. convertLine() compares the two formats to
 * choose between cutting 16-bit samples down to 8 bits and passing the data on at its own depth.
 */
#include "pipeline/output_converter.h"

#include <cstring>

#include "bus/key_values.h"
#include "bus/keys.h"

namespace dravix {
namespace {

using Samples = std::span<const uint16_t>;
using Bytes = std::span<uint8_t>;

constexpr uint8_t highByte(uint16_t sample) { return static_cast<uint8_t>(sample >> 8); }

void narrow(Samples in, Bytes out)
{
    std::ranges::transform(in, out.begin(), [](uint16_t sample) { return highByte(sample); });
}

// Sample 0x1234 gives 255 - 18 = 237. Bytes left over at the end of the line become 255.
void narrowInverted(Samples in, Bytes out)
{
    std::ranges::transform(in, out.begin(), [](uint16_t sample) { return 255 - highByte(sample); });
    std::ranges::fill(out.subspan(in.size()), 255);
}

void narrowToBgr(Samples in, Bytes out)
{
    // The input must hold whole groups of three samples, since in[i + 2] is read unchecked.
    for (size_t i = 0; i < in.size(); i += 3) {
        out[i] = highByte(in[i + 2]);
        out[i + 1] = highByte(in[i + 1]);
        out[i + 2] = highByte(in[i]);
    }
}

void narrowToXrgb(Samples in, Bytes out)
{
    for (size_t pixel = 0; pixel < in.size() / 3; ++pixel) {
        // A pixel takes four bytes, the first of them 0: samples 3 to 5 land in bytes 5 to 7.
        out[4 * pixel] = 0;
        for (size_t channel = 0; channel < 3; ++channel)
            out[4 * pixel + 1 + channel] = highByte(in[3 * pixel + channel]);
    }
}

void copyAsBgr(Samples in, Bytes out)
{
    for (size_t i = 0; i < in.size(); i += 3) {
        const uint16_t pixel[] = {in[i + 2], in[i + 1], in[i]};
        // The output is a span of bytes, so sample i starts at byte 2 * i.
        std::memcpy(&out[i * sizeof(uint16_t)], pixel, sizeof pixel);
    }
}

}  // namespace

void Tconv8::setOutputMode(LayoutMode mode)
{
    m_wantedMode = mode;
    m_outFormat.setMode(mode);
}

Status Tconv8::postInit() { return formatChanged(); }

// A new format from the device passes through stages that change the kind of image without saying so (the image-type
// stage among them), so a deep layout takes its kind from the image type that the caller chose.
Status Tconv8::formatChanged()
{
    // The copy also replaces the mode in m_outFormat, so m_wantedMode is applied again below, once
    // the type is settled.
    m_inFormat = m_outFormat = m_upstream->getOutputFormat();
    if (m_wantedMode == kLayoutDeepRgb || m_wantedMode == kLayoutDeepBgr) {
        const int32_t imageType = getParam(kParamImageType);
        if (imageType == kImageGrey)
            m_outFormat.setType(kPixelGrey16);
        else if (imageType == kImageColor && m_inFormat.m_channels == 3)
            m_outFormat.setType(kPixelRgb16);
    }
    m_outFormat.setMode(m_wantedMode);
    // The stage downstream hears of the change only when m_outFormat is final.
    return m_downstream ? m_downstream->formatChanged() : kNoError;
}

Status Tconv8::pull(int& lines, TstripBuf& strip)
{
    // m_rawStrip is addressed through m_inFormat, so its stride may differ from that of the
    // caller's strip.
    if (Status status = pullInto(lines, m_rawStrip))
        return status;
    for (int y = 0; y < lines; ++y)
        convertLine(y, strip.line(y));
    return kNoError;
}

void Tconv8::convertLine(int y, Bytes out) const
{
    const bool narrowing = m_inFormat.m_bytesPerChannel == 2 && m_outFormat.m_bytesPerChannel == 1;
    if (!narrowing) {
        // Eight-bit colour or grey cannot hold indexed or bilevel pixels, so those lines are left as they are.
        if (m_wantedMode == kLayoutContone8)
            return;
        if (m_wantedMode == kLayoutDeepBgr && m_inFormat.m_channels == 3 && m_outFormat.m_channels == 3)
            return copyAsBgr(m_rawStrip.lineSamples(y), out);
        const Bytes in = m_rawStrip.line(y);
        // The two lines may differ in length, and the copy must stay within both.
        const size_t size = std::min(in.size(), out.size());
        std::copy_n(in.begin(), size, out.begin());
        if (m_inFormat.isBilevel() && m_wantedMode != kLayoutDib)
            std::ranges::fill(out.subspan(size), 0);
        return;
    }

    const Samples in = m_rawStrip.lineSamples(y);
    if (m_outFormat.m_type == kPixelBgr8Padded)
        narrowToBgr(in, out);
    else if (m_outFormat.m_type == kPixelXrgb8)
        narrowToXrgb(in, out);
    else if (m_wantedMode == kLayoutXrgb)
        narrowInverted(in, out);
    else
        narrow(in, out);
}

bool Tconv8::probePixel(TpixelSample& sample)
{
    // The test of m_wantedMode relies on the order of the LayoutMode values. `sample` may already
    // be filled in when this answers false.
    if (!Transform::probePixel(sample) || m_inFormat.m_mode != kLayoutWorking || m_wantedMode <= kLayoutWorking)
        return false;
    std::ranges::transform(sample.raw, sample.raw.begin(), highByte);
    std::ranges::transform(sample.toned, sample.toned.begin(), highByte);
    return true;
}

Status Tconv8::postClose()
{
    m_rawStrip.release();
    return kNoError;
}

}  // namespace dravix
