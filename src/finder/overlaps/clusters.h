// The last word on candidates that still meet. A cluster of them that adds up to a print becomes that print; any other
// loses its weakest member, again and again.
#pragma once

#include "finder/overlaps/candidates.h"

namespace dravix::zoning {

// Afterwards no two candidates overlap or touch.
void resolveClusters(Candidates& candidates);

}  // namespace dravix::zoning
