// The exposure and colour of slides. Their white end and midtone are set in density space, by the stage, so the tone
// maps carry only the channel gammas and the black end. Faded colour alone is restored as it is for prints.
#pragma once

#include "analysis/exposure/positive/positive_analysis.h"

namespace dravix {

class TautoColorTransparency final : public TautoColorPositive {
public:
    explicit TautoColorTransparency(cParamRoot* root);

    // The levels that are to become white, as of the last buildToneMaps(). They may lie outside the range of a sample:
    // a level above it darkens the channel.
    PerChannel<int> getChannelWhitePoints() const;

private:
    void drawChannelMaps() override;
    void analyzeExposureAndColor(AnalysisRequest request) override;
    void analyzeFadedColor() override;
    int highestMidtone() const;
    void searchShadow();
};

}  // namespace dravix
