// New programs from old ones, changed by whole steps and whole arguments.
#pragma once

#include "calls/program.h"

namespace dravix::fuzz {

Program mutate(Program program, unsigned seed);

// The start of one and the end of the other.
Program splice(Program start, const Program& end, unsigned seed);

}  // namespace dravix::fuzz
