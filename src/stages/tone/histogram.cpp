/*
 * Counts the levels of the selected pixels while lines pass, and publishes the result once the
 * image is complete. countLine() fills m_work, which postInit() has emptied; postClose() copies it
 * to m_published and fires kParamHistogramReady. get() reads only m_published, so a running pass
 * does not disturb the last finished histogram.
 */
#include "stages/tone/histogram.h"

namespace dravix {
namespace {

constexpr std::array kSelectableKeys = {kParamHistogramPixelCount, kParamHistogramRed, kParamHistogramGreen,
                                        kParamHistogramBlue};

}  // namespace

ThistoTran::ThistoTran(cParamRoot* root) : TransformSW(root)
{
    provide({kParamHistogramReady, kParamHistogramSelect, kParamHistogramPixelCount, kParamHistogramRed,
             kParamHistogramGreen, kParamHistogramBlue});
    listenSync({kParamHistogramEnabled, kParamSelectionRect, kParamInvertColors});
}

ParamValue ThistoTran::get(ParamKey key)
{
    switch (key) {
    case kParamHistogramPixelCount: return saturateTo(m_published.pixels);
    case kParamHistogramRed: return m_published.channels[0].data();
    case kParamHistogramGreen: return m_published.channels[1].data();
    case kParamHistogramBlue: return m_published.channels[2].data();
    case kParamHistogramReady:
        // The selection is an index into kSelectableKeys: 0 gives the pixel count, 1 to 3 the
        // channels, and anything else an empty value.
        return m_select >= 0 && m_select < std::ssize(kSelectableKeys) ? get(kSelectableKeys[m_select]) : ParamValue();
    default: return {};
    }
}

void ThistoTran::set(ParamKey key, ParamValue value)
{
    if (key == kParamHistogramSelect)
        m_select = value.asInt();
}

void ThistoTran::changed(ParamKey key)
{
    if (key == kParamHistogramEnabled)
        m_histogramEnabled = getParamBool(key);
    else if (key == kParamInvertColors)
        m_inverted = getParamBool(key);
    else if (key == kParamSelectionRect)
        m_counted = includingFarEdges(getParamRect(key));
}

Status ThistoTran::preInit()
{
    m_linesDone = 0;
    return kNoError;
}

Status ThistoTran::postInit()
{
    // The channels need clearing only if pixels were counted, since both grow together in
    // countLine().
    if (std::exchange(m_work.pixels, 0) > 0)
        std::ranges::fill(m_work.channels, LevelCounts{});
    return kNoError;
}

Status ThistoTran::onLinesAfter(int& lines, TstripBuf& strip)
{
    // While counting, this cuts off lines beyond the stated height: with 96 of 100 done, a strip
    // of 8 is cut to 4. More would spoil the comparison in postClose().
    lines = std::min(lines, m_inFormat.m_height - m_linesDone);
    if (m_histogramEnabled && m_inFormat.hasWorkingSamples())
        for (int y = 0; y < lines; ++y)
            countLine(strip.lineSamples(y));
    return kNoError;
}

void ThistoTran::countLine(std::span<const uint16_t> line)
{
    const size_t channels = m_inFormat.m_channels;
    const ColumnRange columns = columnsInside(m_counted, m_linesDone++, m_inFormat.m_width);
    const std::span<const uint16_t> samples = columns.of(line, channels);

    // The one sample of a grey pixel counts for all three channels.
    const size_t step = channels == 1 ? 0 : 1;
    // With a step of 0 the inner loop reads the same grey sample three times; otherwise it reads
    // three neighbours.
    for (size_t i = 0; i < samples.size(); i += channels)
        for (size_t channel = 0; channel < kRgbChannels; ++channel)
            ++m_work.channels[channel][samples[i + channel * step] / kLevelsPerHistogramBin];
    m_work.pixels += columns.count();
}

Status ThistoTran::postClose()
{
    // A pass that was broken off, or whose lines were not counted, publishes nothing and leaves
    // the earlier histogram in place.
    if (!m_histogramEnabled || m_linesDone != m_inFormat.m_height)
        return kNoError;
    m_published = m_work;
    // The lines were counted before the inversion, so the bins are mirrored to match the inverted
    // image: the first trades places with the last.
    if (m_inverted)
        for (LevelCounts& histogram : m_published.channels)
            std::ranges::reverse(histogram);
    fire(kParamHistogramReady);
    return kNoError;
}

}  // namespace dravix
