/*
 * Feeds rows to an EdgeFilter whose response is fixed when a pass starts. The smoothing gain and
 * limit are stored as their parameters change, and postInit combines them with the level's gain
 * and threshold, so a later change has no effect on the filter until postInit runs again.
 */
#include "stages/filters/edge_sharpen.h"

namespace dravix {
namespace {

struct Steepening {
    double gain;
    double threshold;  // 8-bit levels
};

// By level, for a file, which has no scanner to give them.
constexpr Steepening kFileSteepening[] = {{0.5, 4.0}, {1.0, 4.0}, {1.5, 5.0}, {2.0, 5.0}, {2.5, 5.0}};

// Film grain is not to be taken for edges.
constexpr double kFilmThresholdFactor = 2.0;

}  // namespace

TbiselSharp5::TbiselSharp5(cParamRoot* root) : Tsharp(root) { listenSync({kParamSharp5Smooth, kParamSharp5Limit}); }

void TbiselSharp5::changed(ParamKey key)
{
    if (key == kParamSharp5Smooth)
        m_smoothGain = getParamDouble(key);
    else if (key == kParamSharp5Limit)
        m_limit = getParamDouble(key);
    else
        Tsharp::changed(key);
}

Status TbiselSharp5::postInit()
{
    m_bypass = !m_inFormat.hasWorkingSamples() || !getParamBool(kParamSharpenForce);
    if (!m_bypass)
        m_filter.start(response(), m_inFormat.m_width, m_inFormat.m_channels);
    return Tsharp::postInit();
}

EdgeResponse TbiselSharp5::response() const
{
    // Without a known level the first entry is used.
    const int index = hasKnownLevel() ? level() : 0;
    // This relies on the keys of successive levels being numbered consecutively.
    const auto forLevel = [&](ParamKey first) { return getParamDouble(static_cast<ParamKey>(first + index)); };
    Steepening steepening = getParamBool(kParamFromFileSource)
                                ? kFileSteepening[index]
                                : Steepening{forLevel(kParamSharpGain0), forLevel(kParamSharpThreshold0)};
    // For example, a file at index 2 has gain 1.5 and threshold 5, which becomes 10 here.
    if (getParamBool(kParamBrelScanEnabled))
        steepening.threshold *= kFilmThresholdFactor;
    return {.rise = m_smoothGain, .threshold = steepening.threshold, .fall = steepening.gain, .limit = m_limit};
}

int TbiselSharp5::filterLine(Row out, const Window& window)
{
    // The filter keeps encoded rows between calls, so windows must advance by one row each time.
    m_filter.filterRow(out, middleRows(window));
    return 1;
}

}  // namespace dravix
