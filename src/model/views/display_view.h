#pragma once

#include "model/scan_model.h"
#include "pipeline/output_converter.h"

namespace dravix {

// Completes every preview-side chain with the stages that show it to the caller. It runs no job of its own.
class TIMVortanDisp : public virtual TimageModel {
protected:
    TIMVortanDisp();

private:
    Transform* addDisplayTail(Transform* tail) override;

    Stage m_selGray;
    Stage m_dispDiffusion;
    Tconv8 m_conv8{m_root};
    std::unique_ptr<Tdest> m_window;
};

}  // namespace dravix
