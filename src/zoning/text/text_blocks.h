// Replaces each group of working regions by one block.
#pragma once

#include "zoning/text/text_groups.h"

namespace dravix::zoning {

// A group's first member carries its block and the others are removed, as is any outsider that cuts right through the
// block. The block is the rectangle around the group, or its filled outline where other regions are in the rectangle's
// way. `boxes` holds the grouping boxes of all working regions. Fails when a block covers no row of the page.
[[nodiscard]] TessaryStatus TessaryBuildTextBlocks(TessaryAnalysis& analysis, const TextGroups& groups,
                                                   std::span<const Box> boxes);

}  // namespace dravix::zoning
