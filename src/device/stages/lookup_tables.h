// The scanner's three lookup tables. They carry the curve that codes 8-bit data or, when the device makes a bitmap
// itself, the step at which it turns white.
#pragma once

#include "device/device_lut.h"
#include "device/stages/device_stage.h"

namespace dravix {

class TlutVarnHW : public DeviceStage {
public:
    TlutVarnHW(cParamRoot* root, const DriverLink& driver);

    void setDataType(PixelType type) { m_dataType = type; }
    void setDeepPixel(bool deep) { m_deepPixel = deep; }

    TscanControl* getScanControl() override;
    ParamValue get(ParamKey key) override;

    // Hands the driver the tables that opening the stage has built.
    HRESULT sendTables();

protected:
    Status postInit() override;
    Status preClose() override;

private:
    bool deviceThresholds() const;
    void askForBilevel(uint8_t level);
    void buildDeviceTables(std::optional<uint8_t> whiteAbove);

    TlutControl m_control;
    ThalfControl m_halfControl;  // all zero unless a stage has handed its threshold over
    PixelType m_dataType = kPixelGrey8;
    bool m_deepPixel = false;
    TdeviceLut m_deviceLut;
};

}  // namespace dravix
