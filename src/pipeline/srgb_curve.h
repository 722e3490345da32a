#pragma once

#include "pipeline/tonemap.h"

namespace dravix {

// The sRGB encoding of 16-bit samples. Every entry takes a power, so the process builds it once.
inline const Ttonemap& srgbCurve()
{
    static const Ttonemap curve = [] {
        Ttonemap map;
        map.setSrgb();
        return map;
    }();
    return curve;
}

}  // namespace dravix
