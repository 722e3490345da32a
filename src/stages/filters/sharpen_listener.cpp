#include "stages/filters/sharpen_listener.h"

#include "dravix/enums.h"
#include "pipeline/scan_control.h"

namespace dravix {

TsharpListener::TsharpListener(cParamRoot* root) : TransformSW(root)
{
    m_enabled = true;
    provide({kParamSharpenListenerOff, kParamSharpenForce});
}

ParamValue TsharpListener::get(ParamKey key)
{
    switch (key) {
    case kParamSharpenListenerOff: return m_keepInSoftware;
    case kParamSharpenForce: return m_enabled;
    default: return {};
    }
}

void TsharpListener::set(ParamKey key, ParamValue value)
{
    if (key == kParamSharpenListenerOff)
        m_keepInSoftware = value.asBool();
}

// The scanner makes its offer for some jobs only; what it took over in the last says nothing about this one.
Status TsharpListener::preInit()
{
    m_enabled = true;
    return kNoError;
}

Offer TsharpListener::offerControl(TscanControl& control)
{
    if (auto* sharpening = dynamic_cast<TsharpControl*>(&control)) {
        const int32_t level = getParam(kParamSharpenLevel);
        const bool kept = m_keepInSoftware && !isBilevelKind(getParam(kParamImageType));
        m_enabled = kept && level != VN_SHARPEN_NONE;
        if (!kept)
            sharpening->m_level = level;
    }
    return Offer::kPassOn;
}

}  // namespace dravix
