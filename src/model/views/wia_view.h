#pragma once

#include "model/scan_model.h"
#include "pipeline/output_converter.h"

namespace dravix {

// On kParamWiaSave, hands the final image to the caller's sinks band by band.
class TIMWia : public virtual TimageModel {
protected:
    TIMWia();

private:
    void transfer(ParamKey);

    Tconv8 m_conv8{m_root};
    std::unique_ptr<Tdest> m_dest;
    Neuron<TIMWia> m_wiaNeuron{m_root, *this, &TIMWia::transfer};
};

}  // namespace dravix
