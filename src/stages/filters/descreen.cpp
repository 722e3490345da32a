/*
 * Blurs lines from the middle rows of their window; postInit() reads the switch that set() stores,
 * so a later change has no effect until the next postInit().
 */
#include "stages/filters/descreen.h"

#include "stages/filters/kernels/convolution.h"

namespace dravix {

Tdescreen::Tdescreen(cParamRoot* root) : Tbuf5(root) { provide(kParamDescreenEnabled); }

void Tdescreen::set(ParamKey key, ParamValue value)
{
    if (key == kParamDescreenEnabled)
        m_descreen = value.asBool();
}

Status Tdescreen::postInit()
{
    m_bypass = !m_descreen || !m_inFormat.hasWorkingSamples();
    return Tbuf5::postInit();
}

int Tdescreen::filterLine(Row out, const Window& window)
{
    blurBinomial(out, middleRows(window), m_inFormat.m_channels);
    return 1;
}

}  // namespace dravix
