// The pixel type that the scanner delivers: asked for by the depth in use, and settled by the driver's answer.
#pragma once

#include "device/stages/device_stage.h"

namespace dravix {

// How to ask a driver for a pixel type, with the channel and the threshold that are set on the bus.
TdataTypeRecord buildTypeRecord(const cCollaborator& bus, PixelType type);

class TimtypVarnHW : public DeviceStage {
public:
    using DeviceStage::DeviceStage;

    void setDeepPixel(bool deep) { m_deepPixel = deep; }

    TscanControl* getScanControl() override;

protected:
    Status postInit() override;

private:
    TimtypControl m_control;
    bool m_deepPixel = false;
};

}  // namespace dravix
