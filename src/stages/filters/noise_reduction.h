// Noise reduction: averages small differences between neighbours, and leaves edges as they are.
#pragma once

#include "pipeline/line_window.h"
#include "stages/filters/kernels/edge_filter.h"

namespace dravix {

class TbiselSmooth5 : public Tbuf5 {
public:
    explicit TbiselSmooth5(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;

protected:
    Status postInit() override;
    int filterLine(Row out, const Window& window) override;

private:
    bool m_noiseReduction = false;
    double m_smoothGain = 1.0;
    double m_threshold = 6.0;  // 8-bit levels
    EdgeFilter m_filter;
};

}  // namespace dravix
