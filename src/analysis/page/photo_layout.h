// Some beds have windows for photos. Where a line crosses one, the window's frame and shading are lightened towards a
// white that is taken from the line itself. This is the only part of the page analysis that changes the scan.
#pragma once

#include <span>
#include <vector>

#include "pipeline/bed_region.h"
#include "pipeline/strip.h"

namespace dravix {

class TpagePhotoLayout {
public:
    // Takes the photo windows among the regions; false when there is none.
    bool setRegions(std::span<const TbedRegion> regions);

    // Starts a pass over 16-bit colour or grey lines, which are taken to cover the whole bed.
    void rescale(const TimageFormat& format);

    void processLines(TstripBuf& strip, int lines);

private:
    struct Window {
        TbedRegion region;
        Trect pixels;
        bool big = false;
    };

    // The columns of a line from the first window's start to the last one's end.
    struct Crossing {
        int begin = INT32_MAX;
        int end = 0;
        bool big = false;
    };

    Crossing crossingAt(int row) const;
    void cleanColorLine(std::span<uint16_t> line, const Crossing& crossing);

    std::vector<Window> m_windows;
    int m_width = 0;
    int m_edgeDistance = 0;      // pixels
    bool m_anyGreyGoes = false;  // however dark it is
    int m_row = 0;
    int m_bigWindowRows = 0;  // crossed so far, without a break
    int64_t m_misses = 0;     // pixels in a window's first rows that were not background
};

}  // namespace dravix
