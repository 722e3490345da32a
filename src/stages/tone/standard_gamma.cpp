/*
 * Keeps one tone curve and rebuilds it when the gamma changes, be it through the caller, the
 * switch, a reset or a recalled record. These all go through setGamma, which compares the new
 * gamma with the one that m_curve was built for. Announcing the curve is a separate step, which
 * changed takes and set does not.
 */
#include "stages/tone/standard_gamma.h"

#include "pipeline/srgb_curve.h"

namespace dravix {
namespace {

constexpr double kSrgbGammaAbove = 2.19;
constexpr double kSrgbGammaBelow = 2.21;
constexpr double kMaxToeSlope = 16.0;

}  // namespace

TapplyStandardGamma::TapplyStandardGamma(cParamRoot* root) : Tlut(root, Mode::kMaster)
{
    m_masterMap = &m_curve;
    // m_curveGamma is still 0 here, which makes this first call build the curve.
    setGamma(kSrgbGamma);
    provide({kParamStandardGammaTable, kParamGamma});
    listenSync(kParamStandardGammaEnabled);
    listenToRecordEvents(*this);
    listen({kParamResetTone, kParamAutoExposurePending});
}

ParamValue TapplyStandardGamma::get(ParamKey key)
{
    switch (key) {
    case kParamStandardGammaTable: return &m_curve;
    case kParamGamma: return ParamValue::fromDouble(m_settings.gamma);
    default: return {};
    }
}

void TapplyStandardGamma::set(ParamKey key, ParamValue value)
{
    const double gamma = value.asDouble();
    // setGamma picks the sRGB curve on an exact match, so a value close to 2.2 is made exact
    // first: 2.199 becomes 2.2, while 2.21 is kept as it is. Zero and negative values are ignored.
    if (key == kParamGamma && gamma > 0)
        setGamma(gamma > kSrgbGammaAbove && gamma < kSrgbGammaBelow ? kSrgbGamma : gamma);
}

void TapplyStandardGamma::changed(ParamKey key)
{
    if (key == kParamAutoExposurePending || key == kParamResetTone) {
        setGamma(m_settings.standardGamma ? kStandardGamma : kSrgbGamma);
        announceCurve();
    } else if (key == kParamStandardGammaEnabled) {
        followStandardGammaSwitch();
    } else if (m_records.handle(*this, key, m_settings)) {
        // The recalled gamma is already in m_settings, so only m_curveGamma can still tell whether
        // the curve is out of date.
        setGamma(m_settings.gamma);
        announceCurve();
        fire(kParamStandardGammaEnabled);
    }
}

// The switch changes between the two usual curves, and leaves any other gamma alone.
void TapplyStandardGamma::followStandardGammaSwitch()
{
    const bool on = getParamBool(kParamStandardGammaEnabled);
    // A repeated event ends here, so a gamma of 1.8 that the caller set survives a switch that was
    // off and is reported off again.
    if (std::exchange(m_settings.standardGamma, on) == on)
        return;
    if (on && m_settings.gamma == kSrgbGamma)
        setGamma(kStandardGamma);
    else if (doubleToFixed(m_settings.gamma) == doubleToFixed(kStandardGamma))  // as near as a caller can set it
        setGamma(kSrgbGamma);
    announceCurve();
}

void TapplyStandardGamma::setGamma(double gamma)
{
    m_settings.gamma = gamma;
    if (std::exchange(m_curveGamma, gamma) == gamma)
        return;
    if (gamma == kSrgbGamma)
        m_curve.assign(srgbCurve());
    else
        m_curve.setGammaWithToe(gamma, kMaxToeSlope);
}

void TapplyStandardGamma::announceCurve() { fire({kParamStandardGammaTable, kParamGamma}); }

}  // namespace dravix
