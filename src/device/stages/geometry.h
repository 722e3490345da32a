// The area that the scanner scans, and the pixels it makes of it. The head of the hardware chain.
#pragma once

#include "device/stages/device_stage.h"

namespace dravix {

class TgeomVarnHW : public DeviceStage {
public:
    TgeomVarnHW(cParamRoot* root, const DriverLink& driver);

    // With the device's limits in it; null when the driver does not give them.
    TscanControl* getScanControl() override;

protected:
    // Reports a failure to give the limits, which ends the scan before anything is sent.
    Status postInit() override;

private:
    HRESULT sendGeometry(uint8_t& descreen, TconversionMode& conversion);
    void describeScan();

    TgeomControl m_control;
    HRESULT m_limitsAnswer = S_OK;  // of the last negotiation
};

}  // namespace dravix
