// Cuts the page into working regions: ink is smeared until letters join into words and blocks, and every object that
// results is traced.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// Binarises with m_threshold and replaces m_regions.
void TessarySegment(TessaryAnalysis& analysis);

// Sets m_smear_x and m_smear_y to a twentieth of an inch.
void TessarySetSmearLengths(TessaryAnalysis& analysis);

// Removes the regions below 0.03 inch squared.
void removeDust(const TessaryAnalysis& analysis, std::vector<TessaryRegion>& regions);

// Flags the working regions that are dense in m_binary as solid, and refines those that hold white areas.
void findSolidRegions(TessaryAnalysis& analysis);

}  // namespace dravix::zoning
