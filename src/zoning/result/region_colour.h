// Decides whether a final region of a colour page holds colour or only greys. In a grey region the channels move
// together: their means agree, and the differences between them stay in a narrow band.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// Sets m_has_colour of that final region when it has colour or encloses a region known to have. Does nothing for a
// region without channel histograms.
void TessaryTestColour(TessaryAnalysis& analysis, size_t index);

// Computes the histograms of every final region and tests each for colour, in order.
void measureFullRegions(TessaryAnalysis& analysis);

}  // namespace dravix::zoning
