#include "stages/filters/sharpen_map.h"

namespace dravix {
namespace {

// From here on a scan holds no detail as fine as a pixel, and only its noise would be sharpened.
constexpr int kUnsharpenedDpi = 2400;

}  // namespace

Status TsharpMap::postInit()
{
    applyAutomaticLevel();
    const double gain = isWanted() ? laplacianGain(strength(), m_inFormat) : 0;
    m_bypass = gain == 0;
    if (!m_bypass)
        m_deltaTable.emplace(gain);
    return Tsharp::postInit();
}

bool TsharpMap::isWanted() const
{
    const int dpi = truncateTo(getParamDouble(kParamPercentScale) * getParam(kParamFinalResolution) * 0.01);
    const bool leftToDevice = !getParamBool(kParamPreviewMode) && !getParamBool(kParamSharpenForce);
    return suitsLaplacian(m_inFormat) && !leftToDevice && (m_inFormat.m_preview || dpi < kUnsharpenedDpi);
}

// In percent. A preview shows only half of a level's difference from the medium one.
int TsharpMap::strength() const
{
    if (getParamBool(kParamSharpGreyOnly) && getParam(kParamImageType) == kImageBitmap)
        return 0;
    const int64_t chosen = hasKnownLevel() ? getParam(static_cast<ParamKey>(kParamSharpStrength0 + level())) : 0;
    return saturateTo(m_inFormat.m_preview ? (chosen + getParam(kParamSharpStrength2)) / 2 : chosen);
}

Status TsharpMap::postClose()
{
    m_bypass = true;
    m_deltaTable.reset();
    return Tsharp::postClose();
}

int TsharpMap::filterLine(Row out, const Window& window)
{
    const CorrectionTable* const tables[] = {&*m_deltaTable, &*m_deltaTable, &*m_deltaTable};
    applyLaplacian(out, middleRows(window), std::span(tables).first(m_inFormat.m_channels));
    return 1;
}

}  // namespace dravix
