/*
 * Multiplies the lines of a pass by one matrix, unless the matrix is the identity or a device
 * control has taken it. preInit settles m_skip from the matrix, offerControl may fold the matrix
 * into the device's, and onLinesAfter does the work only if neither applies. A probed pixel is
 * multiplied even after a hand-over.
 */
#include "stages/tone/matrix/matrix_mult.h"

#include "pipeline/scan_control.h"
#include "stages/tone/matrix/matrix_kernel.h"

namespace dravix {
namespace {

TfixedMatrix toFixed(const Tmatrix3& matrix)
{
    TfixedMatrix fixed;
    std::ranges::transform(matrix.elements(), fixed.begin(), toCoefficient);
    return fixed;
}

}  // namespace

void TmatrixMult::setMatrix(const Tmatrix3& matrix)
{
    m_matrix = matrix;
    m_handedOver = false;
}

Status TmatrixMult::preInit()
{
    m_skip = m_matrix.isIdentity();
    m_handedOver = false;
    return kNoError;
}

Offer TmatrixMult::offerControl(TscanControl& control)
{
    auto* device = dynamic_cast<TmatrixControl*>(&control);
    if (device && !m_skip && !getParamBool(kParamBrelScanEnabled)) {
        device->m_matrix.multiply(m_matrix);
        m_handedOver = true;
    }
    return Offer::kPassOn;
}

Status TmatrixMult::postInit()
{
    m_linesDone = 0;
    m_skip = m_skip || !m_inFormat.hasWorkingColor();
    return kNoError;
}

Status TmatrixMult::onLinesAfter(int& lines, TstripBuf& strip)
{
    // A strip may reach past the end of the image, so the count is cut to the lines still due.
    lines = std::min(lines, m_inFormat.m_height - m_linesDone);
    if (!m_handedOver && !m_skip)
        multiplyPixels(strip.samples(0, lines), toFixed(m_matrix), m_shadowBand);
    m_linesDone += lines;
    return kNoError;
}

bool TmatrixMult::probePixel(TpixelSample& sample)
{
    const bool found = TransformSW::probePixel(sample);
    if (found && !m_skip && m_inFormat.hasWorkingColor())
        multiplyPixels(sample.toned, toFixed(m_matrix));
    return found;
}

}  // namespace dravix
