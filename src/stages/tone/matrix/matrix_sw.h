// The matrix stage that the caller steers: it sets the saturation of colour, or reduces colour to one channel for the
// grey image types. Negatives use it as it is; prints and slides add the scanner's calibration.
#pragma once

#include <span>

#include "bus/photo_table.h"
#include "dravix/enums.h"
#include "stages/tone/matrix/matrix_mult.h"

namespace dravix {

class TmatrixSW : public TmatrixMult {
public:
    explicit TmatrixSW(cParamRoot* root) : TmatrixSW(root, kNeutralSaturationBelow) {}

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;

protected:
    // A saturation from just under 1 up to `neutralBelow` is taken as 1.
    static constexpr double kNeutralSaturationBelow = 1.005;
    TmatrixSW(cParamRoot* root, double neutralBelow);

    // Puts a new saturation to work, the enhancement included.
    virtual void applySaturation(const Tmatrix3& saturation);
    // The matrix of VN_RGB_CHANNEL.
    virtual Tmatrix3 colorMatrix() const;

    void buildMatrix();
    void setLumaWeights(std::span<const double, 3> weights);

private:
    struct Settings {
        int32_t matrixMode = VN_RGB_CHANNEL;
        double saturation = 1.0;
        double saturationOffset = 0.0;
    };

    void setSaturation(double saturation);
    void setMatrixMode(int32_t mode);
    void applyRecalledSettings();

    double m_neutralBelow;
    std::array<double, 3> m_lumaWeights = {0.3, 0.59, 0.11};
    Settings m_settings;
    PhotoTable<Settings> m_records;
};

}  // namespace dravix
