// Finds the 35 mm frames in a preview of the transparency adapter's holders. Load the preview with
// TessaryInternalizeData, call the finder that suits the holder, and read m_full_regions: one upright photo region for
// each frame, or none. Without an image or a resolution the finders succeed and change nothing.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// The windows of the slide mounts, row by row. Empty slots are left out.
TessaryStatus TessaryFindSlides(TessaryAnalysis& analysis);

// The frames of the negative strips, column by column. Unexposed frames are left out.
TessaryStatus TessaryFindNegatives(TessaryAnalysis& analysis);

}  // namespace dravix::zoning
