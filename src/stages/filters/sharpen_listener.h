// Hands the sharpen level to the scanner when it offers to sharpen, and then tells the sharpening stage, through
// kParamSharpenForce, that nothing is left to do. Lines pass unchanged.
#pragma once

#include "pipeline/transform.h"

namespace dravix {

class TsharpListener : public TransformSW {
public:
    explicit TsharpListener(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    Offer offerControl(TscanControl& control) override;

protected:
    Status preInit() override;

private:
    bool m_keepInSoftware = false;  // for continuous tones
};

}  // namespace dravix
