// Turns the 16-bit lines of a scan into the lines of the working image: fewer, shorter, gamma-coded, and with the parts
// of the bed that are not glass painted like the lid, so that no finder takes them for an object.
#pragma once

#include <array>

#include "analysis/page/scanner_traits.h"
#include "analysis/page/working_image.h"
#include "analysis/page/ycc.h"
#include "pipeline/image_format.h"

namespace dravix {

// The scan is halved along each axis until its resolution is low enough.
struct WorkingGeometry {
    static WorkingGeometry of(const TimageFormat& input, bool film);

    WorkingFormat format;
    int columnStep = 1;  // input pixels for one working pixel
    int rowStep = 1;
};

// By the high byte of a sample.
using GammaTable = std::array<uint8_t, 256>;

// The steep start of the curve is replaced by a straight line.
GammaTable buildGammaTable(double gamma, double maxSlope);

class WorkingLines {
public:
    // The level of the one model's lid that may be dark.
    static constexpr uint8_t kDarkLidLevel = 65;

    WorkingLines(const TimageFormat& input, const WorkingGeometry& geometry, const ScannerTraits& scanner,
                 const GammaTable& gamma);

    // `row` counts the input's lines from 1.
    void convert(std::span<const uint16_t> input, int row, uint8_t lidLevel, std::span<uint8_t> working) const;

    // The lid shows in the right margin: hand over the first lines of the pass, then ask.
    void measureLid(std::span<const uint16_t> input, int row);
    bool concludeLidIsDark() const;

private:
    // Where a fixture of the bed shows. Its two kinds of grey become lid; anything else there lies on top of it.
    struct MarkedArea {
        Trect rect;  // input pixels, edges included
        LevelRange dark;
        LevelRange light;
    };

    void findMargins(const TimageFormat& input, const ScannerTraits& scanner);
    void findMarkedAreas(const TimageFormat& input, const ScannerTraits& scanner);
    bool isMarginRow(int row) const { return row <= m_topMarginRow || row >= m_bottomLimitRow; }
    bool isFixture(const MarkedArea& area, std::span<const uint8_t> pixel) const;
    void paintMarkedAreas(int row, uint8_t lidLevel, std::span<uint8_t> working) const;
    void paintMargins(uint8_t lidLevel, std::span<uint8_t> working) const;

    WorkingGeometry m_geometry;
    GammaTable m_gamma;

    // In input pixels.
    int m_topMarginRow = 0;
    int m_bottomLimitRow = INT32_MAX;
    int m_leftMargin = 0;
    int m_rightMargin = 0;

    std::vector<MarkedArea> m_areas;
    bool m_areasTestLevels = false;  // otherwise all of an area becomes lid

    bool m_lidMayBeDark = false;
    bool m_measuresLid = false;
    int64_t m_marginSum = 0;
    int64_t m_marginSamples = 0;
};

}  // namespace dravix
