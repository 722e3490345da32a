// Looks for photos and documents as rectangles whose sides run along edges. It finds many overlapping candidates for
// each; see overlaps/ for the choice among them.
#pragma once

#include "finder/skew/votes.h"

namespace dravix::zoning {

// Appends the candidates to m_full_regions and sets m_rectangle_candidate_count to the number of skews it tried. Only
// the edges inside `objects` vote on the skews; a candidate may use the border for a side only where `separated`, the
// objects that stand out from the bed, reaches it. The skews measured on those objects' outlines are tried after the
// voted ones, each unless a voted one has it already. Returns the best voted skew.
SkewEstimate TessaryFindRectangles(TessaryAnalysis& analysis, const Mask& objects, const Mask& edges,
                                   const Mask& separated, std::span<const double> measuredSkews);

// Appends to the candidates each measured skew that lies beyond the flanks of all their peaks: at least
// kClearedFlankBins and a half bins of the vote from each.
void addMeasuredSkews(std::vector<double>& skews, std::span<const double> measured);

// Raises the confidence of a final region by up to a hundred times when its outline lies on edges, and lowers it when
// other outlines do so more.
void weighByEdgeContact(TessaryAnalysis& analysis, const Mask& edges);

}  // namespace dravix::zoning
