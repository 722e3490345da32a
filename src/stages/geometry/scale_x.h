// Brings each line to the width that the geometry stage asks for, unless the device can scan at that width. It tells
// TscaleY, which follows it, what the lines were like before.
#pragma once

#include "stages/geometry/band_stage.h"
#include "stages/geometry/resample.h"
#include "stages/geometry/scale_target.h"

namespace dravix {

class TscaleX : public TbandStage {
public:
    explicit TscaleX(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void changed(ParamKey key) override { m_target.follow(*this, key); }
    Offer offerControl(TscanControl& control) override { return m_target.offerControl(*this, control, kAxisX); }

    // Each holds until the geometry stage next changes that value.
    void setTargetSize(int32_t width, int32_t height) { m_target.m_pixels = {width, height}; }
    void setTargetWidth(int32_t width) { m_target.m_pixels[kAxisX] = width; }
    void setResolution(int32_t dotsPerInch) { m_target.m_resolution = dotsPerInch; }

protected:
    Status preInit() override;
    Status postInit() override;
    void convertLine(const TstripBuf& band, int y, const TstripBuf& strip, int out) override;
    Status postClose() override;

private:
    Status prepareScaling();

    TscaleTarget m_target;
    std::vector<ResampleTap> m_taps;

    // Of the input of the last pass.
    int32_t m_inWidth = 0;
    int32_t m_inXResolution = 72;
    bool m_anisotropic = false;
};

}  // namespace dravix
