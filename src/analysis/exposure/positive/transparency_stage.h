// The photo stage for slides. It first takes the film base away and sets the midtone, pixel by pixel in density space,
// and then applies the tables. Its hue keys stand for the colour of the highlights. Grey lines pass untouched, and so
// does the scan of the preview.
#pragma once

#include "analysis/exposure/photo_stage.h"
#include "analysis/exposure/positive/transparency_analysis.h"
#include "stages/tone/film/transparency_surround.h"

namespace dravix {

class TphotTransparency final : public Tphoto {
public:
    explicit TphotTransparency(cParamRoot* root);

    void changed(ParamKey key) override;
    bool probePixel(TpixelSample& sample) override;

private:
    TautoAnalysis& analysis() override { return m_analysis; }
    void prepareLines(int lines, TstripBuf& strip) override;
    Status postInit() override;
    Status onLinesAfter(int& lines, TstripBuf& strip) override;

    void removeFilmBase(std::span<uint16_t> samples);

    TautoColorTransparency m_analysis;
    TtransparencySurround m_surround;
    Ttonemap m_midtoneCurve;  // from density code to density code
    int m_midtoneOfCurve = 0;
};

}  // namespace dravix
