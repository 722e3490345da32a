// Linearises colour scans of slides, and greys their deepest shadows, whose colour is mostly noise.
#pragma once

#include "stages/tone/linearize/linearize.h"

namespace dravix {

class TtransparencyLinearize : public Tlinearize {
public:
    explicit TtransparencyLinearize(cParamRoot* root);

protected:
    Status postInit() override;
    Status onLinesAfter(int& lines, TstripBuf& strip) override;

private:
    static constexpr int kUsualDarkThreshold = 150;  // a contrast ratio against white

    void buildTable(Ttonemap& table, const Response& response, Ttonemap& gammaCurve) const override;
    void readDarkThreshold();

    double m_commonBlack = 0.0;
    TshadowBand m_band;
    bool m_eightBitBlack = false;  // black levels count in steps of 256, and the band starts from them
    bool m_darkEnabled = true;
    int m_darkScale = kMaxSample / kUsualDarkThreshold;  // the luminance from which pixels keep all their colour
};

}  // namespace dravix
