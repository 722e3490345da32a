/*
 * Keeps the sharpen level and lets automatic sharpening replace it with the medium one. Requests
 * arrive through set, while changed follows the resolution, the scale and the photo records. Both
 * work on m_settings, and a level replaced by automatic sharpening or by a record is announced
 * with kParamSharpenLevel.
 */
#include "stages/filters/sharpen.h"

namespace dravix {

Tsharp::Tsharp(cParamRoot* root) : Tbuf5(root)
{
    provide({kParamSharpenLevel, kParamAutoSharpenEnabled, kParamSharpenVariant});
    listenSync(kParamFinalResolution);
    listen(kParamPercentScale);
    listenToRecordEvents(*this);
}

ParamValue Tsharp::get(ParamKey key)
{
    switch (key) {
    case kParamSharpenLevel: return m_settings.level;
    case kParamAutoSharpenEnabled: return m_settings.autoSharpen;
    case kParamSharpenVariant: return m_settings.variant;
    default: return {};
    }
}

void Tsharp::set(ParamKey key, ParamValue value)
{
    switch (key) {
    case kParamSharpenLevel:
        // Asking for the automatic level leaves automatic sharpening on.
        applyAutomaticLevel();
        // With automatic on, the level is medium by now: a request for medium changes nothing,
        // while VN_SHARPEN_NONE is stored and switches automatic off.
        if (m_settings.level != value.asInt()) {
            m_settings.autoSharpen = false;
            m_settings.level = value.asInt();
        }
        break;
    case kParamAutoSharpenEnabled:
        m_settings.autoSharpen = value.asBool();
        forceLevel();
        break;
    case kParamSharpenVariant: m_settings.variant = value.asInt(); break;
    default: break;
    }
}

void Tsharp::changed(ParamKey key)
{
    if (key == kParamFinalResolution || key == kParamPercentScale)
        applyAutomaticLevel();
    else if (m_records.handle(*this, key, m_settings))
        fire(kParamSharpenLevel);
}

void Tsharp::applyAutomaticLevel()
{
    if (m_settings.autoSharpen)
        forceLevel();
}

void Tsharp::forceLevel()
{
    // The level is stored before the event goes out, so a listener that reads it back gets medium.
    if (std::exchange(m_settings.level, VN_SHARPEN_MEDIUM) != VN_SHARPEN_MEDIUM)
        fire(kParamSharpenLevel);
}

}  // namespace dravix
