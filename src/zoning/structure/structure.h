// Records what kind of structure each working region holds, for the scores to judge.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// Resolves groups of rules, measures the rows and columns of every region that is not solid, and recovers the content
// of large irregular ones. Regions may be removed and appended.
[[nodiscard]] TessaryStatus TessaryAnalyzeStructure(TessaryAnalysis& analysis);

}  // namespace dravix::zoning
