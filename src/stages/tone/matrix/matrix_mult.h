// The base of the stages that multiply every colour pixel by a matrix, in software or by folding it into the device's.
#pragma once

#include "pipeline/matrix3.h"
#include "pipeline/transform.h"
#include "stages/tone/shadow_band.h"

namespace dravix {

class TmatrixMult : public TransformSW {
public:
    using TransformSW::TransformSW;

    Offer offerControl(TscanControl& control) override;
    bool probePixel(TpixelSample& sample) override;

protected:
    Status preInit() override;
    Status postInit() override;
    Status onLinesAfter(int& lines, TstripBuf& strip) override;

    // Whatever the device was given is out of date then, so the work comes back to software.
    void setMatrix(const Tmatrix3& matrix);

    TshadowBand m_shadowBand;

private:
    Tmatrix3 m_matrix;
    bool m_handedOver = false;
    bool m_skip = true;  // the matrix is the identity, or the lines are not colour
};

}  // namespace dravix
