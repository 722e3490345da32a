// Joins the words of a page into blocks of text.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// Replaces the text-like working regions by measured blocks, and sets m_text_orientation.
[[nodiscard]] TessaryStatus TessaryGroupTextRegions(TessaryAnalysis& analysis);

// Vertical when the text that shows columns but no rows outweighs, in area and in lines, the text that shows only rows.
void TessaryDetectTextOrientation(TessaryAnalysis& analysis);

// Joins single lines of a similar size that continue one another.
[[nodiscard]] TessaryStatus TessaryMergeTextLines(TessaryAnalysis& analysis);

}  // namespace dravix::zoning
