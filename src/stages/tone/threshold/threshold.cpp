/*
 * Turns grey samples into black and white, or leaves that to the scanner, and counts levels for an
 * automatic threshold and a histogram. For each pass preInit sets the bypass by image type,
 * offerControl and postInit may add to it, pull converts and counts, and postClose evaluates the
 * counts. The stored threshold is in the levels of the incoming samples, and callers read and
 * write it through asCallerSeesIt.
 */
#include "stages/tone/threshold/threshold.h"

#include <numeric>

#include "pipeline/scan_control.h"
#include "stages/tone/threshold/threshold_kernels.h"

namespace dravix {
namespace {

// From the darkest result to the lightest; the bus counts them from 1.
constexpr std::array<uint16_t, 5> kPresets = {0x9A00, 0x8400, Tthreshold::kDefaultThreshold, 0x5BAB, 0x4E92};

}  // namespace

Tthreshold::Tthreshold(cParamRoot* root) : TransformSW(root)
{
    provide({kParamBlackWhiteThreshold, kParamThresholdBase, kParamThresholdPreset, kParamThresholdRequest,
             kParamHistogramBW, kParamHistogramBWPixelCount, kParamThresholdCollect, kParamBlackWhiteScanChannel});
    listenSync({kParamImageType, kParamInvertColors, kParamDefaultBWChannel});
    listenToRecordEvents(*this);
    listen(kParamAnalysisRectDirty);
}

ParamValue Tthreshold::get(ParamKey key)
{
    switch (key) {
    case kParamBlackWhiteThreshold: return asCallerSeesIt(m_settings.threshold);
    case kParamThresholdBase: return m_settings.base;
    case kParamHistogramBW: return m_histogramBW.data();
    // Points at the stage's own bins, which publishHistogram overwrites.
    case kParamHistogramBWPixelCount: return saturateTo(m_publishedCount);
    case kParamThresholdCollect: return m_collect;
    case kParamBlackWhiteScanChannel: return m_settings.channel;
    default: return {};
    }
}

void Tthreshold::set(ParamKey key, ParamValue value)
{
    const int32_t number = value.asInt();
    switch (key) {
    // While inversion is on, a level L is stored as kMaxSample - L, and get turns it back into L.
    case kParamBlackWhiteThreshold: m_settings.threshold = asCallerSeesIt(clampSample(number)); break;
    case kParamThresholdBase: m_settings.base = clampSample(number); break;
    case kParamThresholdCollect: m_collect = value.asBool(); break;
    case kParamBlackWhiteScanChannel: setChannel(number); break;
    case kParamThresholdPreset:
        // Preset 1 is kPresets[0], and numbers outside 1 to 5 are ignored.
        if (number >= 1 && number <= std::ssize(kPresets))
            announceThreshold(kPresets[number - 1]);
        break;
    default: break;
    }
}

void Tthreshold::changed(ParamKey key)
{
    switch (key) {
    case kParamImageType: m_imageType = getParam(key); break;
    // set only stores the base, and it is this event that makes it the threshold as well.
    case kParamThresholdBase: announceThreshold(m_settings.base); break;
    case kParamThresholdRequest: m_settings.autoRequested = true; break;
    // Tells countedArea to take the selection rectangle as scan pixels, without converting it from
    // the preview.
    case kParamAnalysisRectDirty: m_rectAsIs = true; break;
    case kParamInvertColors:
        m_settings.inverted = getParamBool(key);
        // The stored threshold stays the same, but the value that callers read turns over.
        fire(kParamBlackWhiteThreshold);
        break;
    case kParamDefaultBWChannel:
        m_settings.channel = getParam(key);
        // Thresholding works on a single channel, so a default of RGB gives way to NTSC grey.
        if (m_settings.channel == VN_RGB_CHANNEL)
            m_settings.channel = VN_NTSC_GRAY_CHANNEL;
        break;
    default:
        if (m_records.handle(*this, key, m_settings))
            fire({kParamBlackWhiteThreshold, kParamBlackWhiteScanChannel});
    }
}

// The caller's levels are those of the finished image. The conversion is its own inverse.
uint16_t Tthreshold::asCallerSeesIt(uint16_t level) const
{
    return m_settings.inverted ? static_cast<uint16_t>(kMaxSample - level) : level;
}

void Tthreshold::announceThreshold(uint16_t threshold)
{
    m_settings.threshold = threshold;
    fire(kParamBlackWhiteThreshold);
}

void Tthreshold::setChannel(int32_t channel)
{
    const bool makesGrey = channel != VN_RGB_CHANNEL && channel != VN_PASSTHRU_CHANNEL;
    // A source without colour gets NTSC grey too, whichever channel was asked for.
    m_settings.channel = makesGrey && getParamBool(kParamSourceIsColor) ? channel : VN_NTSC_GRAY_CHANNEL;
    m_notice.post(*this);
}

Status Tthreshold::preInit()
{
    // Assigned afresh, which ends a bypass that offerControl or postInit set for the pass before.
    m_bypass = !isBilevelKind(m_imageType);
    return kNoError;
}

Offer Tthreshold::offerControl(TscanControl& control)
{
    // The device takes eight bits, and a level of 0 would tell it not to threshold at all.
    const auto deviceLevel = static_cast<uint8_t>(m_settings.threshold >> 8);
    auto* device = dynamic_cast<ThalfControl*>(&control);
    // Only the upper byte is sent, so 0x5BAB goes out as 0x5B, while a threshold below 0x0100
    // gives 0 and stays with pull. The bypass keeps the image from being thresholded a second
    // time.
    if (device && !m_bypass && deviceLevel != 0) {
        device->m_matrix.fill(deviceLevel);
        m_bypass = true;
    }
    return m_bypass ? Offer::kPassOn : Offer::kBlocked;
}

Offer Tthreshold::offerCompression(TcompressionControl& control)
{
    if (isBilevelKind(m_imageType))
        control.m_accepted = true;
    return Offer::kStop;
}

Status Tthreshold::postInit()
{
    // The earlier value has to be kept, because offerControl may have given the work to the
    // device.
    m_bypass = m_bypass || !m_inFormat.hasWorkingSamples() || m_inFormat.m_channels != 1;
    if (!m_bypass) {
        const PixelType bilevel = m_imageType == kImageHalftone ? kPixelHalftone : kPixelBilevel;
        m_outFormat.setType(getParamBool(kParamPreviewMode) ? kPixelIndexed4 : bilevel);
    }
    m_linesDone = 0;
    // A pixel count of 0 means that the histogram still holds nothing but zeros, which saves
    // clearing it.
    if (std::exchange(m_pixelCount, 0) > 0)
        std::ranges::fill(m_histogram, 0);
    m_counted = countedArea();
    return kNoError;
}

Trect Tthreshold::countedArea() const
{
    const Trect selection = getParamRect(kParamSelectionRect);
    if (selection.isEmpty())
        return kWholeImage;
    // A rectangle taken as it is, with columns 10 to 19, becomes 10 to 20 with the end outside, so
    // ten columns count. When the preview has no extent, the whole image counts.
    return includingFarEdges(m_rectAsIs ? selection : selectionInScanPixels(*this, selection).value_or(kWholeImage));
}

Status Tthreshold::pull(int& lines, TstripBuf& strip)
{
    if (m_bypass)
        return TransformSW::pull(lines, strip);
    // The samples come into a strip of the stage's own, since countLines still needs them after
    // the conversion.
    if (Status status = pullInto(lines, m_strip))
        return status;

    const auto convert = m_outFormat.m_type == kPixelIndexed4 ? thresholdToNibbles : thresholdToBits;
    for (int y = 0; y < lines; ++y)
        convert(m_strip.lineSamples(y), m_settings.threshold, strip.line(y));
    // An automatic threshold is worked out at the close, so the pass that is counted for it is
    // still converted with the old one.
    if (m_settings.autoRequested || m_collect)
        countLines(lines);
    return kNoError;
}

void Tthreshold::countLines(int lines)
{
    for (int y = 0; y < lines; ++y) {
        // The line number moves only while counting, so collecting that starts in mid-pass ends
        // short of the image height and publishes no histogram.
        const ColumnRange columns = columnsInside(m_counted, m_linesDone++, m_inFormat.m_width);
        for (const uint16_t sample : columns.of(m_strip.lineSamples(y), 1))
            ++m_histogram[sample];
        m_pixelCount += columns.count();
    }
}

Status Tthreshold::postClose()
{
    m_notice.passEnded(*this);
    m_strip.release();
    // The request is cleared before the event is fired, so a new one made in answer to it stands
    // for the next pass. The threshold comes from whatever was counted, even if the pass was cut
    // short, while the histogram below needs every line.
    if (std::exchange(m_settings.autoRequested, false))
        announceThreshold(automaticThreshold(m_histogram, m_pixelCount, m_settings.base));
    if (m_collect && m_linesDone == m_inFormat.m_height)
        publishHistogram();
    return kNoError;
}

void Tthreshold::publishHistogram()
{
    auto levels = m_histogram.begin();
    for (uint32_t& bin : m_histogramBW) {
        // Each bin sums a run of neighbouring levels, and the next bin starts where that run ends.
        bin = std::reduce(levels, levels + kLevelsPerHistogramBin);
        levels += kLevelsPerHistogramBin;
    }
    // For the caller dark and light trade places, so the bins have to as well.
    if (m_settings.inverted)
        std::ranges::reverse(m_histogramBW);
    // postInit sets m_pixelCount back to 0, so a copy is kept that goes on matching the published
    // bins during later passes.
    m_publishedCount = m_pixelCount;
    fire({kParamHistogramBWPixelCount, kParamHistogramBW});
}

bool Tthreshold::probePixel(TpixelSample& sample)
{
    const bool found = TransformSW::probePixel(sample);
    // Goes by the image type and not by the bypass, so the probe shows black or white even when
    // the device does the thresholding. With a threshold of 0x8400, a level of 0x8400 becomes 0
    // and 0x8401 becomes kMaxSample.
    if (found && isBilevelKind(m_imageType))
        for (uint16_t& level : sample.toned)
            level = level > m_settings.threshold ? kMaxSample : 0;
    return found;
}

}  // namespace dravix
