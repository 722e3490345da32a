// Chooses the grey level below which a pixel counts as ink.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// For pages whose histogram does not split into ink and paper.
inline constexpr uint8_t kDefaultThreshold = 208;

// The page's grey histogram, counted on first use.
const Histogram& TessaryGrayHistogram(TessaryAnalysis& analysis);

// Sets m_threshold to the level that misjudges the fewest pixels when ink and paper are each normally distributed.
void TessaryComputeThreshold(TessaryAnalysis& analysis);

// Makes m_binary and m_work from the grey plane and m_threshold.
void TessaryBinarize(TessaryAnalysis& analysis);

}  // namespace dravix::zoning
