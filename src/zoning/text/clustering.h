// Gathers words into paragraphs: boxes that touch first, then neighbours across the lines whose letters are of a
// similar size, as far as the page's typical spacing reaches.
#pragma once

#include "zoning/text/text_groups.h"

namespace dravix::zoning {

// Groups the text-like working regions, given the grouping boxes of all.
TextGroups TessaryClusterTextBoxes(const TessaryAnalysis& analysis, std::span<const Box> boxes);

}  // namespace dravix::zoning
