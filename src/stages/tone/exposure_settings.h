// Holds the switches that the tone stages share, and passes lines through untouched. It sits in the chain so that a
// request for automatic exposure or colour ends with the pass that served it.
#pragma once

#include "pipeline/transform.h"

namespace dravix {

class TexposureSettings : public TransformSW {
public:
    explicit TexposureSettings(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;

protected:
    Status postClose() override;

private:
    bool* switchOf(ParamKey key);
    void switchPhotoNegative(bool on);
    void switchAdapter(bool on);

    bool m_autoExposurePending = false;
    bool m_autoColorPending = false;
    bool m_histogramEnabled = false;
    bool m_photoNegative = false;
    bool m_brelScan = false;
    bool m_standardGamma = false;
};

}  // namespace dravix
