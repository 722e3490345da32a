// The straight lines along which the sides of objects may run. For one skew, the edge map is cut into rows that follow
// the skew and columns across them, and the few lines that hold the most edge pixels for their length are picked.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

struct LineRecord {
    int32_t total = 0;  // the line's pixels in the image
    int32_t hits = 0;   // those of them that are edges

    double ratio() const { return total > 0 ? static_cast<double>(hits) / total : 0; }
};

struct Line {
    int32_t index = 0;  // without skew, its row or column of the image
    int32_t hits = 0;
    double position = 0;  // of its middle, in the skew's frame
};

// Both in ascending order.
struct LineGrid {
    std::vector<Line> rows;
    std::vector<Line> columns;
};

// `rank` is the skew's place among the candidates, from 0: the lesser ones get fewer lines.
LineGrid findLines(const TessaryAnalysis& analysis, std::span<const Point> edgePixels, double skew, int32_t rank);

// The indexes of at most `limit` lines, ascending.
std::vector<int32_t> TessarySelectLines(const TessaryAnalysis& analysis, std::span<const LineRecord> lines,
                                        size_t limit);

// Given how many lines have each percentage of edge pixels, from 0 to 99: the least percentage that stands out.
int32_t TessaryLineRatioThreshold(const Histogram& percentages);

}  // namespace dravix::zoning
