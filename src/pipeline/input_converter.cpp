#include "pipeline/input_converter.h"

#include "pipeline/registry_keys.h"
#include "pipeline/scan_control.h"
#include "platform/file.h"
#include "platform/paths.h"

namespace dravix {
namespace {

using Bytes = std::span<const uint8_t>;
using Samples = std::span<uint16_t>;

constexpr double kDeviceGamma = 2.2;

template <class Widen>
void widenBytes(Bytes in, Samples out, Widen widen)
{
    std::ranges::transform(in, out.begin(), widen);
}

// For colour pixels of `kStep` bytes that have their red, green and blue at the given positions.
template <int kStep, int kRed, int kGreen, int kBlue, class Widen>
void widenPixels(Bytes in, Samples out, Widen widen)
{
    for (size_t pixel = 0; pixel < out.size() / 3; ++pixel) {
        out[3 * pixel] = widen(in[kStep * pixel + kRed]);
        out[3 * pixel + 1] = widen(in[kStep * pixel + kGreen]);
        out[3 * pixel + 2] = widen(in[kStep * pixel + kBlue]);
    }
}

// `kHigh` is the position of a word's high byte.
template <int kHigh>
void widenWords(Bytes in, Samples out, int significantBits)
{
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<uint16_t>((in[2 * i + kHigh] << 8 | in[2 * i + 1 - kHigh]) << (16 - significantBits));
}

// The working layouts and bilevel data, which are delivered byte for byte.
bool passesAsItIs(PixelType type)
{
    return type == kPixelRgb16 || type == kPixelGrey16 || type == kPixelBilevel || type == kPixelHalftone;
}

}  // namespace

const Ttonemap& deviceGammaCurve()
{
    static const Ttonemap curve = [] {
        Ttonemap gamma;
        gamma.setGammaWithToe(kDeviceGamma, kDeviceMaxSlope);
        return gamma;
    }();
    return curve;
}

Tconv12::Tconv12(cParamRoot* root) : TransformSW(root), m_rawFileFolder(kDumpFoldersKey.text("RawFile").value_or(""))
{
    m_outFormat.setMode(kLayoutWorking);
}

Status Tconv12::preInit()
{
    m_deviceCurve = true;
    return kNoError;
}

Status Tconv12::postInit()
{
    m_outFormat = m_inFormat;
    m_outFormat.setMode(kLayoutWorking);
    if (isCoded(m_inFormat.m_type) && !m_expandMap)
        setCodingCurve(deviceGammaCurve());
    if (!m_rawFileFolder.empty())
        startDump();
    return kNoError;
}

void Tconv12::startDump()
{
    const std::string path = platform::joinPath(m_rawFileFolder, "tconv12dat.tif");
    m_rawDump.close();
    platform::removeFile(path);
    platform::createFolder(m_rawFileFolder);
    const TimageFormat& format = m_outFormat;
    m_rawDump.open(path, {format.m_width, format.m_height, format.m_channels, format.m_bitsPerChannel,
                          format.m_xResolution, format.m_yResolution});
}

void Tconv12::setCodingCurve(const Ttonemap& curve)
{
    m_expandMap.emplace();
    for (int code = 0; code < std::ssize(*m_expandMap); ++code)
        (*m_expandMap)[code] = static_cast<uint16_t>(curve.inverseLookup(code << 8));
}

Status Tconv12::pull(int& lines, TstripBuf& strip)
{
    const bool asItIs = passesAsItIs(m_inFormat.m_type);
    if (!asItIs && lines > 0 && !m_rawStrip.alloc(lines))
        return kMemoryError;
    if (Status status = Transform::pull(lines, asItIs ? strip : m_rawStrip))
        return status;
    if (!asItIs)
        convertLines(lines, strip);
    m_rawDump.append(Bytes(strip.bytes(0, lines)));
    return kNoError;
}

void Tconv12::convertLines(int lines, TstripBuf& strip) const
{
    const Bytes in = m_rawStrip.bytes(0, lines);
    const Samples out = strip.samples(0, lines);
    const auto shift = [](uint8_t byte) { return static_cast<uint16_t>(byte << 8); };
    const auto expand = [this](uint8_t code) { return (*m_expandMap)[code]; };

    switch (m_inFormat.m_type) {
    case kPixelRgb8:
    case kPixelGrey8: widenBytes(in, out, shift); break;
    case kPixelRgb8Coded:
    case kPixelGrey8Coded: widenBytes(in, out, expand); break;
    case kPixelBgr8: widenPixels<3, 2, 1, 0>(in, out, shift); break;
    case kPixelBgr8Coded: widenPixels<3, 2, 1, 0>(in, out, expand); break;
    case kPixelXrgb8: widenPixels<4, 1, 2, 3>(in, out, shift); break;
    case kPixelRgb10BigEndian:
    case kPixelRgb12BigEndian:
    case kPixelRgb16BigEndian:
    case kPixelGrey10BigEndian:
    case kPixelGrey12BigEndian:
    case kPixelGrey16BigEndian: widenWords<0>(in, out, m_inFormat.m_bitsPerChannel); break;
    case kPixelRgb12LittleEndian:
    case kPixelGrey12LittleEndian: widenWords<1>(in, out, m_inFormat.m_bitsPerChannel); break;
    // No source sends padded rows, indexed pixels or an unknown type, so they are not converted: the lines keep what
    // they held.
    default: break;
    }
}

Status Tconv12::formatChanged()
{
    m_inFormat = m_outFormat = m_upstream->getOutputFormat();
    m_outFormat.setMode(kLayoutWorking);
    return m_downstream ? m_downstream->formatChanged() : kNoError;
}

// Coded data has to be expanded here before any later work, so neither that work nor the tables may go to the device.
Offer Tconv12::offerControl(TscanControl& control)
{
    if (const auto* imageType = dynamic_cast<TimtypControl*>(&control)) {
        if (isCoded(imageType->m_pixelType))
            return Offer::kBlocked;
        m_deviceCurve = false;
    }
    return m_deviceCurve && dynamic_cast<TlutControl*>(&control) ? Offer::kStop : Offer::kPassOn;
}

Status Tconv12::postClose()
{
    m_rawStrip.release();
    m_rawDump.close();
    return kNoError;
}

}  // namespace dravix
