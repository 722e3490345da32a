#include "stages/filters/line_prefilter.h"

#include <utility>

#include "stages/filters/kernels/convolution.h"

namespace dravix {
namespace {

// The values of kParamConv2400Mode; any other is off.
constexpr int kFiveTaps = 1;
constexpr int kNineTaps = 2;

}  // namespace

TconvFor2400::TconvFor2400(cParamRoot* root) : TransformSW(root) { provide(kParamConv2400Mode); }

void TconvFor2400::set(ParamKey key, ParamValue value)
{
    if (key == kParamConv2400Mode)
        m_convMode = value.asInt();
}

Status TconvFor2400::postInit()
{
    m_bypass = (m_convMode != kFiveTaps && m_convMode != kNineTaps) || !m_inFormat.hasWorkingSamples();
    return m_bypass || m_line.alloc(1) ? kNoError : kMemoryError;
}

// One line from upstream at a time: the scanner's reads and the progress that it reports follow these pulls.
Status TconvFor2400::pull(int& lines, TstripBuf& strip)
{
    if (m_bypass || lines < 0)
        return Transform::pull(lines, strip);
    const auto convolve = m_convMode == kFiveTaps ? convolveFiveTaps : convolveNineTaps;
    const int wanted = std::exchange(lines, 0);
    for (; lines < wanted; ++lines) {
        int delivered = 1;
        if (Status status = Transform::pull(delivered, m_line))
            return status;
        if (delivered == 0)
            break;
        convolve(strip.lineSamples(lines), m_line.lineSamples(0), m_inFormat.m_channels);
    }
    return kNoError;
}

Status TconvFor2400::postClose()
{
    m_bypass = true;
    m_line.release();
    return kNoError;
}

}  // namespace dravix
