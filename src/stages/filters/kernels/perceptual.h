// The gamma encoding in which the filters judge differences, so that one threshold means about the same in the shadows
// as in the highlights. Both maps are built once, on first use.
#pragma once

#include "pipeline/tonemap.h"

namespace dravix {

const Ttonemap& toPerceptual();
const Ttonemap& fromPerceptual();

}  // namespace dravix
