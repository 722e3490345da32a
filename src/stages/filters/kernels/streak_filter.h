// Corrects the echo that some sensors leave one to three pixels along a line. The line is compared with a smoothed
// copy, and the fine detail is put back, weighted by how well each neighbour agrees. All of it happens on the square
// roots of the samples.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "stages/filters/kernels/rows.h"

namespace dravix {

// When red and green are rebuilt from the detail in blue. The values are those of the ini file.
enum class StreakRestriction {
    kAlways,
    kNearMean,         // a channel that is near its local mean
    kNearDarkMean,     // the same, where that mean is low or below blue's: the usual rule
    kJustBelowMean,    // a channel that is a little below its local mean
    kBothUncorrected,  // both, where both meet the usual rule, and without the correction
    kMarkBoth,         // a diagnostic: paints the pixels where both meet the usual rule
};

struct StreakSettings {
    int spacing = 1;  // pixels between a detail and its echo
    double strength = 2.0;
    int referenceChannel = 0;   // the channel that the correction is computed on
    bool rebuildColor = false;  // from one channel's detail and the local means of the others
    int detailChannel = 0;
    int meanThreshold = 0;   // how near its mean a channel must be, in root units
    int levelThreshold = 0;  // below this a mean is low, in root units
    StreakRestriction restriction = StreakRestriction::kNearDarkMean;
};

// Filters the rows of one image, from the top down.
class StreakFilter {
public:
    static constexpr int kWindowRows = 5;
    using Window = std::array<Row, kWindowRows>;

    StreakFilter(const StreakSettings& settings, int width, int channels);

    // Filters the middle row of a window that is one row further down than the last.
    void filterRow(Row out, const Window& window);

private:
    void takeRoots(const Window& window);
    void smoothReference();
    void computeCorrections();
    void addCorrections(Row out) const;
    void rebuildColors(Row out);

    StreakSettings m_settings;
    int m_width;
    int m_channels;
    int m_margin;  // pixels at either end that stay as they are
    bool m_primed = false;
    std::array<std::vector<uint16_t>, kWindowRows> m_roots;
    std::vector<int32_t> m_columnSums;
    std::vector<double> m_reference;
    std::vector<double> m_smoothed;
    std::vector<double> m_corrections;
};

}  // namespace dravix
