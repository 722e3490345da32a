// Tells photographs from drawings. A drawing is made of a few flat colours, so clustering its colours loses little; a
// photograph is not.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// Scores every solid working region.
void TessaryScorePhotoDrawing(TessaryAnalysis& analysis);

}  // namespace dravix::zoning
