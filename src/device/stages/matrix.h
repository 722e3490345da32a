// The colour matrix of a scanner that can apply one: its own calibration, followed by whatever the software folds in.
#pragma once

#include "device/stages/device_stage.h"

namespace dravix {

class TmatrVarnHW : public DeviceStage {
public:
    using DeviceStage::DeviceStage;

    TscanControl* getScanControl() override;

protected:
    Status postInit() override;

private:
    TmatrixControl m_control;
};

}  // namespace dravix
