/*
 * Combines two matrices that arrive separately, the calibration from the bus and the saturation
 * from the base class. Each is stored and followed by buildMatrix(), for which colorMatrix()
 * supplies the product, so either can change without the other being sent again.
 */
#include "stages/tone/matrix/calibrated_matrix.h"

namespace dravix {
namespace {

constexpr double kNeutralPrintSaturationBelow = 1.0099;

}  // namespace

TcalibratedMatrix::TcalibratedMatrix(cParamRoot* root, const CalibrationKeys& keys, double neutralBelow)
    : TmatrixSW(root, neutralBelow), m_keys(keys)
{
    // The base constructor could not do this: while it runs, colorMatrix() does not yet resolve to
    // this class and the two matrices do not exist.
    buildMatrix();
    listenSync({keys.matrix, keys.shadowLevel, keys.shadowWidth});
}

void TcalibratedMatrix::changed(ParamKey key)
{
    if (key == m_keys.matrix)
        takeCalibration(getParamPointer<const double>(key));
    else if (key == m_keys.shadowLevel)
        m_shadowBand.m_level = getParam(key);
    else if (key == m_keys.shadowWidth)
        m_shadowBand.m_width = getParam(key);
    else
        TmatrixSW::changed(key);
}

void TcalibratedMatrix::takeCalibration(const double* elements)
{
    // A null pointer keeps the calibration that is in force. Otherwise the nine values are copied,
    // so the provider's array is not needed after the call.
    if (!elements)
        return;
    Tmatrix3::Elements copy;
    std::copy_n(elements, copy.size(), copy.begin());
    m_calibration = Tmatrix3(copy);
    buildMatrix();
}

void TcalibratedMatrix::applySaturation(const Tmatrix3& saturation)
{
    m_saturationMatrix = saturation;
    buildMatrix();
}

Tmatrix3 TcalibratedMatrix::colorMatrix() const
{
    // Multiplied on a copy, so that m_calibration stays pure for the next change of saturation.
    // The order matters, as matrix products do not commute.
    Tmatrix3 product = m_calibration;
    product.multiply(m_saturationMatrix);
    return product;
}

TmatrPrint::TmatrPrint(cParamRoot* root)
    : TcalibratedMatrix(root, {kParamPrintMatrix, kParamPrintMatrixShadowLevel, kParamPrintMatrixShadowWidth},
                        kNeutralPrintSaturationBelow)
{
    listenSync(kParamLumaWeights);
}

void TmatrPrint::changed(ParamKey key)
{
    if (key != kParamLumaWeights)
        TcalibratedMatrix::changed(key);
    else if (const double* weights = getParamPointer<const double>(key))
        setLumaWeights(std::span<const double, 3>(weights, 3));
}

TmatrSlide::TmatrSlide(cParamRoot* root)
    : TcalibratedMatrix(root, {kParamSlideMatrix, kParamSlideMatrixShadowLevel, kParamSlideMatrixShadowWidth},
                        kNeutralSaturationBelow)
{
}

}  // namespace dravix
