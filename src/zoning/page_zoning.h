// The zoning run: a loaded page becomes regions of text, photos, drawings, tables and junk.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// Leaves the regions in m_full_regions and the page's skew in m_Skew. It also describes them in the zoning XML file,
// but does not fail when that cannot be written: the host's folder is often read-only.
TessaryStatus TessaryPerformAnalysis(TessaryAnalysis& analysis);

}  // namespace dravix::zoning
