// Cuts a long list of candidate rectangles down to the few dozen that are worth comparing pair by pair.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// Keeps the most confident of m_full_regions, or none when even the best is weak for so long a list. Unless prints are
// among the leaders, a rectangle that sums them up may take the lead first.
void shortlistCandidates(TessaryAnalysis& analysis);

}  // namespace dravix::zoning
