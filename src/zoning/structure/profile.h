// Profiles of a region: its share of ink, line by line, along the page's skew and across it.
#pragma once

#include <vector>

#include "zoning/analysis.h"

namespace dravix::zoning {

struct ProfileLine {
    int32_t count = 0;  // the region's pixels on the line, with its notches filled
    int32_t ink = 0;
    double ratio = 0;  // ink / count
};

using Profile = std::vector<ProfileLine>;

enum class Direction { kRows, kColumns };

// A region's ink from m_binary, cut into skewed rows and columns.
class RegionWindow {
public:
    // The region must have a polygon.
    RegionWindow(const TessaryAnalysis& analysis, const TessaryRegion& region);

    Profile profile(Direction direction) const;

    // Turns the ink of the flagged lines into paper.
    void eraseInk(Direction direction, const std::vector<bool>& lines);

private:
    struct Lines {
        int32_t count = 0;
        std::vector<int32_t> starts;  // where line 0 crosses each window column (for rows) or row (for columns)
    };

    const Lines& lines(Direction direction) const { return direction == Direction::kRows ? m_rows : m_columns; }

    // Calls visit(line, offset) for each pixel on a line, `offset` being its place in the window's pixels.
    template <typename Visit>
    void forEachPixel(Direction direction, Visit visit) const;

    Mask m_window;
    Lines m_rows;
    Lines m_columns;
};

}  // namespace dravix::zoning
