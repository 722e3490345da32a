// A frame or a shaded panel is traced as one region together with all that it encloses. These operations find the large
// white areas inside such a region and recover the content that stands in them.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// The areas of paper of more than a square inch that lie inside the region's outline.
std::vector<TessaryRegion> TessarySplitRegion(const TessaryAnalysis& analysis, const TessaryRegion& region);

// Appends the content of that working region's white areas to m_regions, and marks it as refined if there was any.
void TessaryRefineRegion(TessaryAnalysis& analysis, size_t index);

}  // namespace dravix::zoning
