// Removes the candidates that add nothing to another one.
#pragma once

#include "finder/overlaps/candidates.h"

namespace dravix::zoning {

// A print-sized strip with three sides on the border yields to any other rectangle of print size that overlaps it.
void removeBorderStrips(Candidates& candidates);

// Of two that cover nearly the same pixels, but not quite, the more confident stays.
void removeNearDuplicates(Candidates& candidates);

// One that lies within another stays only if it is as confident and, when their skews differ, has the dominant skew.
void removeNested(Candidates& candidates);

}  // namespace dravix::zoning
