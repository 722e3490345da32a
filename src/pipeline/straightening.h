#pragma once

#include "bus/collaborator.h"

namespace dravix {

// Skew angles count only while one of the two automatic switches is on.
inline bool isStraighteningOn(const cCollaborator& bus)
{
    return bus.getParamBool(kParamAutoStraightenEnabled) || bus.getParamBool(kParamAutoDeskewEnabled);
}

}  // namespace dravix
