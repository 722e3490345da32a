// Scores the working regions from their structure. Each step writes all five scores of the regions it concerns and
// leaves the others alone, so a later step overrules an earlier one.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// What a type scores when nothing speaks for it.
inline constexpr double kBaseScore = 0.1;
inline constexpr Scores kBaseScores{kBaseScore, kBaseScore, kBaseScore, kBaseScore, kBaseScore};

// Text-like regions: the more lines, the more surely text.
void TessaryScoreText(TessaryAnalysis& analysis);

// The regions that are neither solid nor text-like.
void TessaryScoreDrawing(TessaryAnalysis& analysis);

// Marks as junk the specks, the faint marks, the shapes that cling to the page's border, and the rule columns that lack
// content on one side.
void TessaryScoreSmallRegions(TessaryAnalysis& analysis);

}  // namespace dravix::zoning
