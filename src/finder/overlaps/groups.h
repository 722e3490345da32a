// Strong lines inside a photo make its parts look like photos of their own. These passes let the whole outrank them.
#pragma once

#include "finder/overlaps/candidates.h"

namespace dravix::zoning {

// Chains of nested candidates of one width, or of one height, may be slices of one object. Where that is plausible,
// their largest member becomes the rectangle around them all, a little more confident than any of them.
void TessaryMergeAlignedGroups(Candidates& candidates);

// A candidate that is nearly as confident as those it contains overtakes them.
void TessaryPromoteContainers(Candidates& candidates);

}  // namespace dravix::zoning
