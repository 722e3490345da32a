// Encodes the linear samples for output: with the sRGB curve, with the standard gamma of 1.8, or with any gamma that
// the caller sets. Automatic exposure and a tone reset return to whichever of the first two is switched on.
#pragma once

#include "bus/photo_table.h"
#include "stages/tone/lut.h"

namespace dravix {

class TapplyStandardGamma : public Tlut {
public:
    static constexpr double kSrgbGamma = 2.2;
    static constexpr double kStandardGamma = 1.8;

    explicit TapplyStandardGamma(cParamRoot* root);

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;

private:
    struct Settings {
        double gamma = kSrgbGamma;  // exactly that stands for the sRGB curve
        bool standardGamma = false;
    };

    void setGamma(double gamma);
    void followStandardGammaSwitch();
    void announceCurve();

    Ttonemap m_curve;
    double m_curveGamma = 0;  // for which m_curve was built
    Settings m_settings;
    PhotoTable<Settings> m_records;
};

}  // namespace dravix
