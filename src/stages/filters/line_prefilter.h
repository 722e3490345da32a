// A filter along each line as it leaves the scanner, which asks for one of two kernels at its highest resolutions.
#pragma once

#include "pipeline/transform.h"

namespace dravix {

class TconvFor2400 : public TransformSW {
public:
    explicit TconvFor2400(cParamRoot* root);

    void set(ParamKey key, ParamValue value) override;
    Status pull(int& lines, TstripBuf& strip) override;

protected:
    Status postInit() override;
    Status postClose() override;

private:
    int32_t m_convMode = 0;
    TstripBuf m_line{m_inFormat};  // the line as it came
};

}  // namespace dravix
