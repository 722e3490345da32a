/*
 * Bypasses diffusion unless a colour image meets a palette screen, and announces
 * kParamPaletteChanged even when the bypass stays the same.
 */
#include "stages/tone/palette/display_diffusion.h"

namespace dravix {

TdispDiffusion::TdispDiffusion(cParamRoot* root) : Tdiffusion(root) { provide(kParamDisplayPalette); }

void TdispDiffusion::changed(ParamKey key)
{
    if (key != kParamImageType)
        return;
    m_bypass = getParam(key) != kImageColor || !screenHasPalette();
    fire(kParamPaletteChanged);
}

}  // namespace dravix
