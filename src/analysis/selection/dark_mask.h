// Which pixels of a preview are darker than the ground they lie on.
#pragma once

#include <span>
#include <vector>

#include "pipeline/image_format.h"
#include "stages/geometry/axis.h"

namespace dravix::auto_select {

// The grey level below which a pixel is dark: the one that misjudges the fewest pixels when the dark and the light
// ones are each normally distributed. The histogram has the pixel counts of the 256 levels.
int findThreshold(std::span<const double> histogram);

// Positions go by axis, so that one routine serves rows and columns: `along` is the coordinate on the axis named, and
// `aside` the one across it.
class DarkMask {
public:
    // From 8-bit grey or RGB lines. Thin dark borders, such as the shadow of the bed's frame, are left out.
    DarkMask(const TimageFormat& format, std::span<const uint8_t> pixels);

    Trect bounds() const { return {0, 0, m_size[kAxisY], m_size[kAxisX]}; }
    int size(Axis axis) const { return m_size[axis]; }
    int dpi(Axis axis) const { return m_dpi[axis]; }
    int meanDpi() const { return (m_dpi[kAxisX] + m_dpi[kAxisY] + 1) / 2; }

    // The dark pixels from `first` to `last` along the axis, both included.
    int countDark(Axis axis, int first, int last, int aside) const;

private:
    size_t indexOf(Axis axis, int along, int aside) const
    {
        const size_t width = m_size[kAxisX];
        return axis == kAxisX ? aside * width + along : along * width + aside;
    }

    void clearBorderRuns();
    void clearShortRun(Axis axis, int edge, int step, int aside, int shortestKept);

    std::array<int, 2> m_size;
    std::array<int, 2> m_dpi;
    std::vector<bool> m_dark;
};

}  // namespace dravix::auto_select
