// Linearises reflective scans, colour and grey. It switches itself off for a scanner whose response is linear already.
#pragma once

#include "stages/tone/linearize/linearize.h"

namespace dravix {

class TlinearizePrint : public Tlinearize {
public:
    explicit TlinearizePrint(cParamRoot* root);

protected:
    Status preInit() override;

private:
    void buildTable(Ttonemap& table, const Response& response, Ttonemap& gammaCurve) const override;

    TshadowBand m_band;
    bool m_eightBitBlack = false;  // black levels count in steps of 256, not 257, and the band starts from them
};

}  // namespace dravix
