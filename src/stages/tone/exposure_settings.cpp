/*
 * Answers for six switches on the bus, which get() and set() both reach through switchOf(). Most
 * of the work is in the order of events: photo negative and the adapter have their own methods,
 * because changing them also fires kParamStartup. The two pending flags can be raised by set() or
 * by an event and are dropped by postClose().
 */
#include "stages/tone/exposure_settings.h"

namespace dravix {

TexposureSettings::TexposureSettings(cParamRoot* root) : TransformSW(root)
{
    provide({kParamAutoExposurePending, kParamAutoColorPending, kParamHistogramEnabled, kParamPhotoNegativeEnabled,
             kParamBrelScanEnabled, kParamStandardGammaEnabled});
    listen(kParamAutoExposureEnabled);
}

bool* TexposureSettings::switchOf(ParamKey key)
{
    switch (key) {
    case kParamAutoExposurePending: return &m_autoExposurePending;
    case kParamAutoColorPending: return &m_autoColorPending;
    case kParamHistogramEnabled: return &m_histogramEnabled;
    case kParamPhotoNegativeEnabled: return &m_photoNegative;
    case kParamBrelScanEnabled: return &m_brelScan;
    case kParamStandardGammaEnabled: return &m_standardGamma;
    default: return nullptr;
    }
}

ParamValue TexposureSettings::get(ParamKey key)
{
    const bool* state = switchOf(key);
    // A key without a switch reads as false, not as an empty value.
    return state && *state;
}

void TexposureSettings::set(ParamKey key, ParamValue value)
{
    bool* state = switchOf(key);
    const bool on = value.asBool();
    // Setting a switch to the state it already has fires nothing, so it causes no new start-up.
    if (!state || *state == on)
        return;
    if (key == kParamPhotoNegativeEnabled)
        return switchPhotoNegative(on);
    if (key == kParamBrelScanEnabled)
        return switchAdapter(on);

    *state = on;
    if (key == kParamStandardGammaEnabled)
        fire(key);
}

// Listeners hear of the change while the old medium still holds; the new start-up then rebuilds the chain.
void TexposureSettings::switchPhotoNegative(bool on)
{
    fire(kParamPhotoNegativeChanged);
    m_photoNegative = on;
    fire(kParamStartup);
}

void TexposureSettings::switchAdapter(bool on)
{
    // The scanner may look at the switch while it finds out whether the adapter is ready.
    m_brelScan = on;
    // The test must follow the assignment above. An adapter that is not ready puts the switch back
    // to off.
    if (on && !getParamBool(kParamBrelReady))
        m_brelScan = false;
    fire(kParamBrelScanChanged);
    // If switching on was refused, kParamBrelScanChanged is still fired but no start-up follows.
    if (m_brelScan == on)
        fire(kParamStartup);
}

void TexposureSettings::changed(ParamKey key)
{
    if (key == kParamAutoExposurePending)
        m_autoExposurePending = true;
    else if (key == kParamAutoColorPending)
        m_autoColorPending = true;
    else if (key == kParamAutoExposureEnabled && !getParamBool(key))
        m_autoExposurePending = false;
}

Status TexposureSettings::postClose()
{
    m_autoExposurePending = m_autoColorPending = false;
    return kNoError;
}

}  // namespace dravix
