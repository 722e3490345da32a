// The sharpening stage of scanners that ask for it in place of TsharpMap: it steepens edges and leaves noise alone.
#pragma once

#include "stages/filters/kernels/edge_filter.h"
#include "stages/filters/sharpen.h"

namespace dravix {

class TbiselSharp5 : public Tsharp {
public:
    explicit TbiselSharp5(cParamRoot* root);

    void changed(ParamKey key) override;

protected:
    Status postInit() override;
    int filterLine(Row out, const Window& window) override;

private:
    EdgeResponse response() const;

    double m_smoothGain = 0.0;
    double m_limit = 70.0;  // 8-bit levels
    EdgeFilter m_filter;
};

}  // namespace dravix
