#include "device/stages/geometry.h"

#include <cmath>
#include <utility>

namespace dravix {
namespace {

TresolutionList toList(const std::vector<int32_t>& resolutions)
{
    TresolutionList list{std::min(saturateTo(resolutions.size()), TresolutionList::kCapacity), {}};
    std::copy_n(resolutions.begin(), list.m_count, list.m_dpi);
    return list;
}

std::vector<int32_t> fromList(const TresolutionList& list)
{
    return {list.m_dpi, list.m_dpi + std::clamp(list.m_count, 0, TresolutionList::kCapacity)};
}

TgeomRecord toRecord(const TgeomControl& control)
{
    const TgeomControl::Axis &x = control.m_x, &y = control.m_y;
    return {.m_left = x.origin,
            .m_top = y.origin,
            .m_width = x.extent,
            .m_height = y.extent,
            .m_secondWidth = x.secondExtent,
            .m_secondHeight = y.secondExtent,
            .m_pixelsPerLine = x.pixels,
            .m_lines = y.pixels,
            .m_xResolution = x.resolution,
            .m_yResolution = y.resolution,
            .m_lowestXResolution = x.lowestResolution,
            .m_highestXResolution = x.highestResolution,
            .m_lowestYResolution = y.lowestResolution,
            .m_highestYResolution = y.highestResolution,
            .m_listsResolutions = control.m_listsResolutions,
            .m_xResolutions = toList(x.resolutions),
            .m_yResolutions = toList(y.resolutions),
            .m_aboveOptical = control.m_aboveOptical};
}

void takeRecord(const TgeomRecord& record, TgeomControl& control)
{
    control.m_x = {.origin = record.m_left,
                   .extent = record.m_width,
                   .secondExtent = record.m_secondWidth,
                   .pixels = record.m_pixelsPerLine,
                   .resolution = record.m_xResolution,
                   .lowestResolution = record.m_lowestXResolution,
                   .highestResolution = record.m_highestXResolution,
                   .resolutions = fromList(record.m_xResolutions)};
    control.m_y = {.origin = record.m_top,
                   .extent = record.m_height,
                   .secondExtent = record.m_secondHeight,
                   .pixels = record.m_lines,
                   .resolution = record.m_yResolution,
                   .lowestResolution = record.m_lowestYResolution,
                   .highestResolution = record.m_highestYResolution,
                   .resolutions = fromList(record.m_yResolutions)};
    control.m_listsResolutions = record.m_listsResolutions;
    control.m_aboveOptical = record.m_aboveOptical;
}

// A device that scales freely delivers the pixels asked for, and rounds the resolution that it reports for them. The
// rest is carried once the whole figure would place the far end of the scan half a pixel or more from where it lies,
// so that a box reaching the last pixel ends at the last bed unit.
double resolutionRest(const TgeomControl::Axis& axis)
{
    if (axis.extent < 1 || axis.resolution < 1)
        return 0;
    // In 1/300 pixel: where the scan ends less where the whole figure puts its end.
    const int64_t miss = int64_t{axis.pixels} * kBedUnitsPerInch - int64_t{axis.resolution} * axis.extent;
    const bool movesTheFarEnd = 2 * std::abs(miss) >= kBedUnitsPerInch;
    const bool underADotPerInch = std::abs(miss) < axis.extent;
    return movesTheFarEnd && underADotPerInch ? static_cast<double>(miss) / axis.extent : 0;
}

}  // namespace

// The format is kept when the driver refuses a geometry, so it has to make sense from the start.
TgeomVarnHW::TgeomVarnHW(cParamRoot* root, const DriverLink& driver) : DeviceStage(root, driver) { describeScan(); }

TscanControl* TgeomVarnHW::getScanControl()
{
    TgeomRecord record = toRecord(m_control);
    m_limitsAnswer = m_driver->GetGeometry(&record);
    if (FAILED(m_limitsAnswer))
        return nullptr;
    takeRecord(record, m_control);
    return &m_control;
}

// Without the device's limits no software stage has filled in the area, and the control still holds that of an earlier
// scan, or none: scanning it would pass another piece of the bed for the one asked for.
Status TgeomVarnHW::postInit()
{
    if (Status status = mapError(std::exchange(m_limitsAnswer, S_OK)))
        return status;
    uint8_t descreen = 0;
    TconversionMode conversion = TconversionMode::kNone;
    if (SUCCEEDED(sendGeometry(descreen, conversion))) {
        describeScan();
        setParam(kParamDescreenEnabled, descreen);
        setParam(kParamConv2400Mode, conversion);
    }
    return kNoError;
}

HRESULT TgeomVarnHW::sendGeometry(uint8_t& descreen, TconversionMode& conversion)
{
    TgeomRecord record = toRecord(m_control);
    const bool demoire = getParamBool(kParamDemoireEnabled);
    uint8_t convert = 0;
    auto* withModes = m_driver.as<IPellamScanner3>();
    const HRESULT result = withModes ? withModes->SetGeometry(&record, demoire, &descreen, &conversion)
                                     : m_driver->SetGeometry(&record, demoire, &descreen, &convert);
    if (convert)
        conversion = TconversionMode::kTwoTaps;
    takeRecord(record, m_control);
    return result;
}

void TgeomVarnHW::describeScan()
{
    const TgeomControl::Axis &x = m_control.m_x, &y = m_control.m_y;
    m_outFormat.setWidth(x.pixels);
    m_outFormat.setHeight(y.pixels);
    m_outFormat.m_xResolution = x.resolution;
    m_outFormat.m_yResolution = y.resolution;
    m_outFormat.m_xResolutionRest = resolutionRest(x);
    m_outFormat.m_yResolutionRest = resolutionRest(y);
    m_outFormat.m_xScale = m_outFormat.m_yScale = TimageFormat::kFullScalePercent;
    m_outFormat.m_area = {0, 0, y.extent, x.extent};
    m_outFormat.m_area.offset(x.origin, y.origin);
}

}  // namespace dravix
