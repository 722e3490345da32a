#pragma once

#include "platform/numeric.h"

namespace dravix {

// The rounding of all region and selection geometry: halves go away from zero.
constexpr int32_t TessaryRound(double value) { return roundHalfAway(value); }

}  // namespace dravix
