// Recognises one document that was pushed against a side of the bed: all edges lie in one box, with next to none around
// it.
#pragma once

#include <optional>

#include "zoning/analysis.h"

namespace dravix::zoning {

// `borderShadows` marks the pixels whose edges are to be ignored.
std::optional<Box> findDocumentBox(const TessaryAnalysis& analysis, Mask edges, const Mask& borderShadows);

// Where the content lies in a profile whose counts were each taken over `crossLength` pixels. A thin strip at either
// end that a long gap cuts off is left out; the result is inverted when that leaves nothing.
Interval TessaryProfileExtent(const TessaryAnalysis& analysis, const Histogram& profile, int32_t crossLength);

}  // namespace dravix::zoning
