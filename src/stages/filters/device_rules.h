// The scanner tunes some filters through lists of rules, of which the resolution of the scan picks one.
#pragma once

#include <span>

#include "bus/collaborator.h"
#include "pipeline/image_format.h"

namespace dravix {

// The list stays the scanner's, and changes with the medium: use it at once. Empty for a source that has none.
template <class Rule>
std::span<const Rule> deviceRules(const cCollaborator& bus, ParamKey countKey, ParamKey rulesKey)
{
    const int32_t count = bus.getParam(countKey);
    const Rule* rules = bus.getParamPointer<const Rule>(rulesKey);
    return {rules, rules && count > 0 ? static_cast<size_t>(count) : 0};
}

// In dots per inch of the scanned sheet.
inline int32_t effectiveResolution(const TimageFormat& format)
{
    return roundHalfUp(static_cast<double>(format.m_xScale) * format.m_xResolution * 0.01);
}

}  // namespace dravix
