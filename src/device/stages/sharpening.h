// The scanner's own sharpening, which only black-and-white scans use.
#pragma once

#include "device/stages/device_stage.h"

namespace dravix {

class TsharpVarnHW : public DeviceStage {
public:
    using DeviceStage::DeviceStage;

    void setDataType(PixelType type) { m_dataType = type; }

    TscanControl* getScanControl() override;

protected:
    Status postInit() override;

private:
    TsharpControl m_control;
    PixelType m_dataType = kPixelRgb8;
};

}  // namespace dravix
