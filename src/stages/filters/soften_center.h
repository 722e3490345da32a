// Evens out a lens that is sharper in the middle of the bed than at its sides: each channel is softened or sharpened
// by the scanner's own amount, within a band between two margins.
#pragma once

#include <vector>

#include "pipeline/line_window.h"
#include "stages/filters/kernels/laplacian.h"

namespace dravix {

class TsoftenCenter : public Tbuf5 {
public:
    using Tbuf5::Tbuf5;

protected:
    Status postInit() override;
    Status postClose() override;
    int filterLine(Row out, const Window& window) override;

private:
    bool findBand();

    std::vector<CorrectionTable> m_deltaTables;  // one for each channel
    int m_leftCount = 0;                         // columns left of the band
    int m_rightCount = 0;
};

}  // namespace dravix
