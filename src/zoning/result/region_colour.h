// Decides whether a final region of a colour page holds colour or only greys. In a grey region the channels move
// together: their means agree, and the differences between them stay in a narrow band.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// Sets m_has_colour of each final region, in list order, that has colour or encloses a region known by then to have.
// Does nothing on a grey page.
void TessaryTestColour(TessaryAnalysis& analysis);

}  // namespace dravix::zoning
