// The photo stage for prints and documents. Unlike those for film it tones every pass, the scan of the preview too.
#pragma once

#include "analysis/exposure/photo_stage.h"
#include "analysis/exposure/positive/print_analysis.h"

namespace dravix {

class TphotPrt final : public Tphoto {
public:
    explicit TphotPrt(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;

private:
    TautoAnalysis& analysis() override { return m_analysis; }
    const Ttonemap* grayMap() override { return &m_analysis.getGrayToneMap(); }
    void publishAdjustments(Keys keys) override;
    Status preInit() override;
    Status postInit() override;

    void followFadedColor();

    // The stage's share of a photo's settings, beyond the pending requests.
    struct Record {
        bool inverted = false;
    };

    TautoColorPrint m_analysis;
    PhotoTable<Record> m_records;
};

}  // namespace dravix
