// Measures a region's rows and columns from its profiles.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// Sets the region's numbers of rows and columns and their mean sizes.
void TessaryTextRegionProfile(const TessaryAnalysis& analysis, TessaryRegion& region);

// The same, but a line with a sliver beside it (the dots and accents of a word) counts as one, and a region whose lines
// are too large or too uneven for text becomes Structure::kIrregular.
void TessaryProfileRegion(const TessaryAnalysis& analysis, TessaryRegion& region);

}  // namespace dravix::zoning
