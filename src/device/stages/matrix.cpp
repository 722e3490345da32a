/*
 * Starts each negotiation from the device's calibration or the identity, and on opening sends the
 * matrix as the software stages have left it.
 */
#include "device/stages/matrix.h"

#include <bit>

namespace dravix {

TscanControl* TmatrVarnHW::getScanControl()
{
    // Reset ahead of the support test, so that no earlier scan's matrix survives.
    m_control.m_matrix.setIdentity();
    if (!getParamBool(kParamHwMatrixSupported))
        return nullptr;
    // The calibration is for prints.
    if (!getParamBool(kParamBrelScanEnabled))
        m_control.m_matrix = Tmatrix3(getParamRecord(kParamHwMatrix, Tmatrix3().elements()));
    return &m_control;
}

Status TmatrVarnHW::postInit()
{
    const auto matrix = std::bit_cast<TcolorMatrixCaps>(m_control.m_matrix.elements());
    if (getParamBool(kParamHwMatrixSupported))
        m_driver.call<IPellamScanner3>([&](auto& driver) { return driver.SetColorMatrix(&matrix); });
    return kNoError;
}

}  // namespace dravix
