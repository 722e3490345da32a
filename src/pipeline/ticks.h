#pragma once

#include "platform/clock.h"

namespace dravix {

// The time in sixtieths of a second. It wraps, so only the difference of two readings means anything.
inline uint32_t ticks60() { return static_cast<uint32_t>(platform::tickCount() * 60 / 1000); }

}  // namespace dravix
