/*
 * Counts samples into three channel histograms, solves exposure and hue settings, and draws the
 * tone maps that apply them. The settings live in `m_state` and the maps are derived from them, so
 * a change must end in `rebuildToneMaps`, or set `m_changed` and wait for `buildToneMaps`.
 * Predictions pass the counted histograms through the current maps, so they need no new samples.
 */
#include "analysis/exposure/auto_analysis.h"

namespace dravix {

// A plain sum, not a mean: 1, 2 and 3 around 2 give 2.
double squaredDistance(const PerChannel<double>& values, double centre)
{
    double sum = 0;
    for (double value : values)
        sum += (value - centre) * (value - centre);
    return sum;
}

double meanOf(const PerChannel<double>& values) { return (values[0] + values[1] + values[2]) * (1.0 / 3); }

TautoAnalysis::TautoAnalysis(cParamRoot* root) : cCollaborator(root) { listenToRecordEvents(*this); }

void TautoAnalysis::changed(ParamKey key)
{
    handleRecordEvent(key);
    if (!m_records.handle(*this, key, m_state))
        return;
    // Redrawn before the notices go out, so that a listener finds maps that match the settings.
    rebuildToneMaps();
    fire({kParamHighlight, kParamPrintHighlight, kParamShadow, kParamPrintShadow, kParamMidtoneGamma,
          kParamPrintMidtone, kParamMidtoneHueX, kParamMidtoneHueY});
}

void TautoAnalysis::setAdjustment(int& adjustment, int32_t value)
{
    // Only the low 16 bits count, as a signed number: 65526 is taken as -10 before the clamp.
    adjustment = std::clamp<int>(static_cast<int16_t>(value), -kMaxAdjustment, kMaxAdjustment);
    m_changed = true;
}

void TautoAnalysis::setHue(Hue hue, HueRange range)
{
    m_state.hues[range] = hue.limitedTo(1);
    m_changed = true;
}

void TautoAnalysis::restoreAdjustments()
{
    // Saved values are passed over while faded colours are being restored; the defaults then
    // apply, as when nothing was saved.
    const bool saved = m_state.savedAdjustments && !getParamBool(kParamAutoFadedColorEnabled);
    m_state.adjustments = saved ? *m_state.savedAdjustments : defaultAdjustments();
    rebuildToneMaps();
}

void TautoAnalysis::restoreHues()
{
    const bool saved = m_state.savedHues && !getParamBool(kParamAutoFadedColorEnabled);
    m_state.hues = saved ? *m_state.savedHues : Hues{};
    rebuildToneMaps();
}

void TautoAnalysis::resetHues()
{
    m_state.hues = {};
    rebuildToneMaps();
}

void TautoAnalysis::clearStatistics()
{
    for (Thistogram& histogram : m_histograms)
        histogram.clear();
}

void TautoAnalysis::addPixels(std::span<const uint16_t> samples, int channels)
{
    // With one channel the step is 0, so all three histograms count the same grey sample.
    // `samples` must hold whole pixels.
    const size_t next = channels == 1 ? 0 : 1;
    for (size_t i = 0; i < samples.size(); i += channels) {
        m_histograms[0].add(samples[i]);
        m_histograms[1].add(samples[i + next]);
        m_histograms[2].add(samples[i + 2 * next]);
    }
}

void TautoAnalysis::analyze(AnalysisRequest request)
{
    // Kept so that the half that was not requested can be put back after solving.
    const Adjustments usersAdjustments = m_state.adjustments;
    const Hues usersHues = m_state.hues;
    solve(request);
    saveUserValues(request);
    if (!request.exposure)
        m_state.adjustments = usersAdjustments;
    if (!request.color)
        m_state.hues = usersHues;
    rebuildToneMaps();
}

void TautoAnalysis::saveUserValues(AnalysisRequest request)
{
    // Faded-colour results must not replace the values that the restore methods return to.
    if (m_state.fadedColor)
        return;
    if (request.exposure)
        m_state.savedAdjustments = m_state.adjustments;
    if (request.color)
        m_state.savedHues = m_state.hues;
}

void TautoAnalysis::buildToneMaps()
{
    // Several setters in a row thus cost one redraw.
    if (m_changed)
        drawToneMaps();
    m_changed = false;
}

void TautoAnalysis::rebuildToneMaps()
{
    m_changed = true;
    buildToneMaps();
}

// The result is a member that the next call overwrites.
const PerChannel<Thistogram>& TautoAnalysis::predictHistograms()
{
    for (size_t channel = 0; channel < m_maps.size(); ++channel)
        m_predicted[channel].buildThroughLut(m_maps[channel], m_histograms[channel]);
    return m_predicted;
}

PerChannel<double> TautoAnalysis::predictMeans()
{
    const auto& [red, green, blue] = predictHistograms();
    return {red.meanScaled(), green.meanScaled(), blue.meanScaled()};
}

}  // namespace dravix
