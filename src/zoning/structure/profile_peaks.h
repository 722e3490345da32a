// Finds the text lines in a profile, where they show as peaks of ink between valleys of paper.
#pragma once

#include "zoning/structure/profile.h"

namespace dravix::zoning {

// Sizes that differ by more than this share of the larger one do not belong to the same running text.
inline constexpr double kLineSizeTolerance = 0.27;

// Sizes are in profile lines. All zero when no line was found.
struct LineSizes {
    int32_t count = 0;
    int32_t largest = 0;
    int32_t smallest = 0;
    double mean = 0;
    double meanOfEnds = 0;  // of the first and the last line
};

LineSizes sizesOf(std::span<const Interval> lines);

LineSizes TessaryAnalyzeProfile(const TessaryAnalysis& analysis, const Profile& profile);

// Flags the profile lines that belong to text. It accepts fainter peaks, since the cells of a table are mostly empty.
std::vector<bool> TessaryAnalyzeTableProfile(const TessaryAnalysis& analysis, const Profile& profile);

}  // namespace dravix::zoning
