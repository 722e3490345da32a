// The photo stage for negatives: its tables turn them into positives. The scan of the preview passes untouched.
#pragma once

#include "analysis/exposure/negative/negative_analysis.h"
#include "analysis/exposure/photo_stage.h"

namespace dravix {

class TphotNeg final : public Tphoto {
public:
    explicit TphotNeg(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;
    Offer offerControl(TscanControl& control) override;

    // Black-and-white film: from the next pass on, the lines are made grey and printed by a curve of their own.
    void setMonochrome(bool on) { m_monochromeFilm = on; }

private:
    TautoAnalysis& analysis() override { return m_analysis; }
    // Green is the channel nearest to the device's grey. That grey also holds some of the red that the film's orange
    // mask lets through, so it prints a little darker than a colour scan that is made grey afterwards.
    const Ttonemap* grayMap() override { return &m_analysis.toneMaps()[1]; }
    void accumulate(int lines, const TstripBuf& strip) override;
    Status preInit() override;
    Status onLinesAfter(int& lines, TstripBuf& strip) override;

    void accumulateGray(int lines, const TstripBuf& strip);

    TautoColorNegative m_analysis;
    bool m_monochromeFilm = false;
};

}  // namespace dravix
