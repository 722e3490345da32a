// The matrix stages of prints and slides: the scanner's colour calibration for that medium, then the saturation.
#pragma once

#include "stages/tone/matrix/matrix_sw.h"

namespace dravix {

class TcalibratedMatrix : public TmatrixSW {
public:
    void changed(ParamKey key) override;

protected:
    // Where the scanner describes the medium.
    struct CalibrationKeys {
        ParamKey matrix;  // nine doubles, row by row
        ParamKey shadowLevel;
        ParamKey shadowWidth;
    };

    TcalibratedMatrix(cParamRoot* root, const CalibrationKeys& keys, double neutralBelow);

private:
    void applySaturation(const Tmatrix3& saturation) override;
    Tmatrix3 colorMatrix() const override;
    void takeCalibration(const double* elements);

    CalibrationKeys m_keys;
    Tmatrix3 m_calibration;
    Tmatrix3 m_saturationMatrix;
};

// For prints the scanner also says how grey is made from colour.
class TmatrPrint : public TcalibratedMatrix {
public:
    explicit TmatrPrint(cParamRoot* root);

    void changed(ParamKey key) override;
};

class TmatrSlide : public TcalibratedMatrix {
public:
    explicit TmatrSlide(cParamRoot* root);
};

}  // namespace dravix
