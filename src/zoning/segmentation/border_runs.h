// Clears the shadows that the edges of the glass and of the paper leave along the border of a page-sized mask. Ink that
// reaches a fifth of an inch into the page (a twentieth of a small page) always stays.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// Spares the shallow ink that seems to belong to an object lying against the border.
void TessaryEraseBorderRuns(const TessaryAnalysis& analysis, Mask& mask);

// Spares none.
void TessaryEraseShortBorderRuns(const TessaryAnalysis& analysis, Mask& mask);

}  // namespace dravix::zoning
