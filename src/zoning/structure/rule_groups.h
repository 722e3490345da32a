// Thin parallel rules that stand side by side, or above one another, are separators rather than content. Where a band
// of the page holds more such rules than stretches of content between them, each stretch becomes a region
// (Structure::kRuleColumn, if it is not tiny) in place of one rule, and the other rules are removed.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// Fails when a band, or a stretch of it, covers no row of the page.
[[nodiscard]] TessaryStatus resolveRuleGroups(TessaryAnalysis& analysis);

}  // namespace dravix::zoning
