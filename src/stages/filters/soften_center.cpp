/*
 * Corrects the columns between two margins with one table per channel. postInit reads the amounts,
 * finds the band and builds the tables. filterLine then applies them to each line, and postClose
 * drops them.
 */
#include "stages/filters/soften_center.h"

namespace dravix {
namespace {

constexpr double kInchesPerUnitPercent = 1.0 / (100 * kBedUnitsPerInch);

}  // namespace

Status TsoftenCenter::postInit()
{
    const std::array amounts{getParam(kParamSoftenRed), getParam(kParamSoftenGreen), getParam(kParamSoftenBlue)};
    // findBand stands last because it also sets the column counts; it runs only when no earlier
    // test has bypassed the stage.
    m_bypass = amounts == std::array{0, 0, 0} || !suitsLaplacian(m_inFormat) ||
               getParam(kParamImageType) == kImageBitmap || getParamBool(kParamBrelScanEnabled) || !findBand();

    m_deltaTables.clear();
    if (!m_bypass) {
        // Grey takes the amount of green.
        for (int amount : m_inFormat.m_channels == 1 ? std::span(amounts).subspan(1, 1) : amounts)
            m_deltaTables.emplace_back(laplacianGain(amount, m_inFormat));
    }
    return Tbuf5::postInit();
}

// False when the image lies beside the band.
bool TsoftenCenter::findBand()
{
    const double bandLeft = getParam(kParamSoftenMarginLeft);
    const double bandRight = static_cast<double>(getParam(kParamXExtentPixel)) - getParam(kParamSoftenMarginRight);
    const Trect& area = m_inFormat.m_area;

    const auto columns = [this](double units) {
        // With 300 units to the inch, 100 units at 200 dpi and 100 percent are 66.7 columns and
        // give 66. An image edge inside the band gives a negative length, which becomes 1.
        return std::max(truncateTo(units * m_inFormat.m_xResolution * m_inFormat.m_xScale * kInchesPerUnitPercent), 1);
    };
    m_leftCount = columns(bandLeft - area.m_left);
    m_rightCount = columns(area.m_right - bandRight);
    return area.m_left <= bandRight && area.m_right >= bandLeft;
}

Status TsoftenCenter::postClose()
{
    m_bypass = true;
    m_deltaTables.clear();
    return Tbuf5::postClose();
}

int TsoftenCenter::filterLine(Row out, const Window& window)
{
    // Grey fills only the first entry, so the span is cut to the number of tables and no null
    // pointer is passed on.
    std::array<const CorrectionTable*, 3> tables{};
    std::ranges::transform(m_deltaTables, tables.begin(), [](const CorrectionTable& table) { return &table; });
    applyLaplacian(out, middleRows(window), std::span(tables).first(m_deltaTables.size()), m_leftCount, m_rightCount);
    return 1;
}

}  // namespace dravix
