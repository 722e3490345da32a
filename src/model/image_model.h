// The image model of a session: the scan controller, its four views, and the tone stages between them. The session
// creates it and destroys it; everything else reaches it over the bus.
#pragma once

#include "model/views/display_view.h"
#include "model/views/file_view.h"
#include "model/views/print_view.h"
#include "model/views/wia_view.h"

namespace dravix {

class cImageModel final : public TIMVortanDisp, public TIMfile, public TIMprint, public TIMWia {
public:
    explicit cImageModel(cParamRoot* root);
    ~cImageModel() override;

private:
    std::unique_ptr<Tsource> createSource() override;
    Transform* addToneStages(Transform* tail) override;
    bool samplePixel(TpixelSample& sample) override;
    void onScanBegin() override;
    void onScanEnd() override;
    void beginOutput() override;
    void endOutput() override;

    ParamValue get(ParamKey key);
    void set(ParamKey key, ParamValue value);
    void changed(ParamKey key);
    void addSubscriptions();
    void applyDefaultResolution();
    void switchHistograms(bool on);

    ToneRoster m_tone;
    bool m_histogramAuto = false;
    bool m_thresholdAuto = false;
    bool m_autoResolution = true;
    bool m_suspended = false;
    std::vector<ParamKey> m_suspendedAlarms;
    std::optional<Neuron<cImageModel>> m_modelNeuron;
};

}  // namespace dravix
