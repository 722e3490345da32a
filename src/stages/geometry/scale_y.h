// Brings the image to the height that the geometry stage asks for, unless the device can scan at that height.
#pragma once

#include "pipeline/line_window.h"
#include "stages/geometry/resample.h"
#include "stages/geometry/scale_target.h"

namespace dravix {

class TscaleY : public Tbuf3 {
public:
    explicit TscaleY(cParamRoot* root);

    ParamValue get(ParamKey) override { return m_yFactor; }
    void set(ParamKey, ParamValue value) override { m_yFactor = value.asBool(); }
    void changed(ParamKey key) override;
    Offer offerControl(TscanControl& control) override { return m_target.offerControl(*this, control, kAxisY); }
    Status pull(int& lines, TstripBuf& strip) override;
    Status close() override;

    // Each holds until the geometry stage next changes that value.
    void setTargetSize(int32_t width, int32_t height) { m_target.m_pixels = {width, height}; }
    void setTargetHeight(int32_t height) { m_target.m_pixels[kAxisY] = height; }
    void setResolution(int32_t dotsPerInch) { m_target.m_resolution = dotsPerInch; }

protected:
    Status preInit() override;
    Status postInit() override;
    int filterLine(std::span<uint16_t> out, const Window& window) override;
    Status onLinesAfter(int& lines, TstripBuf& strip) override;
    Status postClose() override;

private:
    bool needsScaling() const;
    Status prepareScaling();
    Status drainUpstream();

    TscaleTarget m_target;
    std::vector<ResampleTap> m_taps;
    bool m_yFactor = true;
    bool m_xBypassed = false;      // in this pass
    bool m_extentChanged = false;  // the bed's height changed while this pass was opening
};

}  // namespace dravix
