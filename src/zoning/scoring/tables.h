// Finds tables among the large, boxy regions that are not solid. A table shows thin rules in at least one direction,
// lines of text between them in both, and a regular alternation of ink and paper.
#pragma once

#include "zoning/structure/profile.h"

namespace dravix::zoning {

// Gives the tables among the working regions scores that outweigh the other types.
void TessaryDetectTables(TessaryAnalysis& analysis);

// Near 1 for a profile that changes slowly, near 0 for one that jumps from line to line or does not change at all.
double TessaryProfileSmoothness(const Profile& profile);

}  // namespace dravix::zoning
