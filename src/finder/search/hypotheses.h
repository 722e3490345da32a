// Tries every two rows and two columns of a skew's lines as a rectangle. It scores up to 2 for the edges along its
// sides, and much more when it has the size of a print.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// Appends the rectangles that score well to m_full_regions, with their scores as confidences. When a skew is about
// level, the rectangles that use the image's border for some of their sides are tried too, where `objects` (the
// foreground that stands out from the bed) covers at least half of each such side.
void TessaryRectangleHypotheses(TessaryAnalysis& analysis, std::span<const double> skews, const Mask& edges,
                                const Mask& objects);

// A rectangle from here carries two marks, in the fields that the zoning uses for rows and columns of text.
inline bool hasPrintSize(const TessaryFullRegion& rectangle) { return rectangle.m_n_rows == 1; }
inline int32_t borderSidesOf(const TessaryFullRegion& rectangle) { return rectangle.m_n_columns; }

}  // namespace dravix::zoning
