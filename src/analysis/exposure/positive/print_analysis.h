// The exposure and colour of prints and documents. Beside the channel maps it keeps one for grey images, and it answers
// two more views of the same settings: brightness and contrast, and five exposure presets.
#pragma once

#include "analysis/exposure/positive/positive_analysis.h"
#include "dravix/enums.h"

namespace dravix {

class TautoColorPrint final : public TautoColorPositive {
public:
    explicit TautoColorPrint(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;

    // Like the channel maps, without the hues.
    const Ttonemap& getGrayToneMap() const { return m_grayMap; }

private:
    static constexpr int kDefaultWhiteTarget = 52428;  // 80 percent

    Adjustments defaultAdjustments() const override;
    void drawToneMaps() override;
    void analyzeExposureAndColor(AnalysisRequest request) override;
    void analyzeFadedColor() override;
    int findWhitePoint() const;

    void takeWhiteTarget(int deviceValue);
    void takeBlackOffset(int deviceValue);
    void applyPreset(int preset);
    int getBrightness() const;
    void setBrightness(int brightness);
    int getContrast() const;
    void setContrast(int contrast);

    bool m_adfEnabled = false;
    int m_whiteTarget = kDefaultWhiteTarget;  // the level at which the device sees white paper
    int m_blackOffset = 0;                    // the black point for pages from the feeder
    int m_crudeExposure = CE_NORMAL;          // the preset last put, so that a caller can read it back
    Ttonemap m_grayMap;
};

}  // namespace dravix
