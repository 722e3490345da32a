#include "stages/filters/noise_reduction.h"

#include "stages/filters/kernels/perceptual.h"

namespace dravix {
namespace {

// Smoothing fades out this much more slowly than it set in, and so ends at six times the threshold.
constexpr double kFadeShare = 0.2;

void encodeAndDecode(Row samples)
{
    for (uint16_t& sample : samples)
        sample = fromPerceptual()[toPerceptual()[sample]];
}

}  // namespace

TbiselSmooth5::TbiselSmooth5(cParamRoot* root) : Tbuf5(root)
{
    provide(kParamNoiseReductionEnabled);
    listenSync({kParamSmoothGain, kParamSmoothThreshold});
}

ParamValue TbiselSmooth5::get(ParamKey key) { return key == kParamNoiseReductionEnabled && m_noiseReduction; }

void TbiselSmooth5::set(ParamKey key, ParamValue value)
{
    if (key == kParamNoiseReductionEnabled)
        m_noiseReduction = value.asBool();
}

void TbiselSmooth5::changed(ParamKey key)
{
    if (key == kParamSmoothGain)
        m_smoothGain = getParamDouble(key);
    else if (key == kParamSmoothThreshold)
        m_threshold = getParamDouble(key);
}

Status TbiselSmooth5::postInit()
{
    m_bypass = !m_noiseReduction || !m_inFormat.hasWorkingSamples();
    if (!m_bypass) {
        const EdgeResponse response{.rise = m_smoothGain, .threshold = m_threshold, .fall = kFadeShare * m_smoothGain};
        m_filter.start(response, m_inFormat.m_width, m_inFormat.m_channels);
    }
    return Tbuf5::postInit();
}

int TbiselSmooth5::filterLine(Row out, const Window& window)
{
    m_filter.filterRow(out, middleRows(window));

    // The end pixels take the same rounding as the rest, so that a flat area stays flat.
    const SampleRange interior = betweenMargins(out.size(), m_inFormat.m_channels, 1, 1);
    encodeAndDecode(out.first(interior.begin));
    encodeAndDecode(out.subspan(interior.end));
    return 1;
}

}  // namespace dravix
