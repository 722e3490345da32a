// Renders a colour preview in the halftone palette when the screen has no more than 256 colours. It also passes each
// change of the image type on to the palette stage, which must choose its palette anew.
#pragma once

#include "stages/tone/palette/diffusion.h"

namespace dravix {

class TdispDiffusion : public Tdiffusion {
public:
    explicit TdispDiffusion(cParamRoot* root);

    void changed(ParamKey key) override;
};

}  // namespace dravix
