// Linearises colour scans of negative film.
#pragma once

#include "stages/tone/linearize/linearize.h"

namespace dravix {

class TnegScanLinearize : public Tlinearize {
public:
    explicit TnegScanLinearize(cParamRoot* root);

protected:
    Status preInit() override;

private:
    void buildTable(Ttonemap& table, const Response& response, Ttonemap& gammaCurve) const override;

    bool m_twelveBitBlack = false;  // black levels are on a 12-bit scale, and the gamma comes before the gain
};

}  // namespace dravix
