#include "stages/geometry/scale_target.h"

#include <algorithm>

#include "stages/geometry/band_stage.h"

namespace dravix {
namespace {

auto& sideOf(auto& geometry, Axis axis) { return axis == kAxisX ? geometry.m_x : geometry.m_y; }

// The list ascends, and says nothing of resolutions beyond its end.
bool fallsBetween(int32_t resolution, const std::vector<int32_t>& listed)
{
    const auto next = std::ranges::find_if(listed, [&](int32_t entry) { return entry >= resolution; });
    return next != listed.end() && *next != resolution;
}

}  // namespace

void TscaleTarget::listenOn(cCollaborator& scaler)
{
    scaler.listenSync({kParamOutputPixelWidth, kParamOutputPixelHeight, kParamOutputResolution, kParamImageType});
}

void TscaleTarget::follow(const cCollaborator& bus, ParamKey key)
{
    switch (key) {
    case kParamOutputPixelWidth: m_pixels[kAxisX] = bus.getParam(key); break;
    case kParamOutputPixelHeight: m_pixels[kAxisY] = bus.getParam(key); break;
    case kParamOutputResolution: m_resolution = bus.getParam(key); break;
    case kParamImageType: m_imageType = bus.getParam(key); break;
    default: break;
    }
}

Offer TscaleTarget::offerControl(const cCollaborator& bus, TscanControl& control, Axis axis)
{
    if (auto* geometry = dynamic_cast<TgeomControl*>(&control)) {
        m_handedOver = true;
        m_deviceScales = handOver(bus, *geometry, axis);
        return Offer::kPassOn;
    }
    // Once the device has thresholded the image, it can no longer be scaled.
    if (dynamic_cast<ThalfControl*>(&control))
        return m_deviceScales ? Offer::kPassOn : Offer::kStop;
    return m_handedOver ? Offer::kPassOn : Offer::kBlocked;
}

// Asks the device for the target size, or for the nearest it can scan. True when nothing is left to do here.
bool TscaleTarget::handOver(const cCollaborator& bus, TgeomControl& geometry, Axis axis)
{
    TgeomControl::Axis& side = sideOf(geometry, axis);
    // In a preview the scalers come before the stage that fills in the area, and would find that of the last scan.
    if (const Trect area = bus.getParamRect(kParamScanAreaRect); !area.isEmpty())
        side.extent = extentOf(area, axis);
    side.resolution = m_resolution;
    side.pixels = m_pixels[axis];

    int32_t needed = neededResolution(side.pixels, side.extent);
    // A bitmap from the device keeps the size and resolution it was scanned at, so both must be the final ones.
    bool deviceScales = needed == m_resolution;
    if (bus.getParam(kParamPreviewValid)) {
        const bool output = bus.getParam(kParamRunState) == kRunOutput;
        if (!output && bus.getParam(kParamRunKind) == kRunKindSized) {
            const double inches = bus.getParamDouble(axis == kAxisX ? kParamScanExtentX : kParamScanExtentY);
            m_pixels[axis] = roundHalfUp(inches * needed);
            deviceScales = false;
        } else if (output && needed < m_resolution) {
            needed = m_resolution;
            side.pixels = pixelsAt(needed, side.extent);
        }
    }

    if (const int32_t possible = possibleResolution(bus, geometry, axis, needed); possible != needed) {
        side.pixels = pixelsAt(possible, side.extent);
        return false;
    }
    return deviceScales && !(geometry.m_listsResolutions && fallsBetween(needed, side.resolutions));
}

// Within one dot per inch of the output resolution, the difference is only the rounding of the size.
int32_t TscaleTarget::neededResolution(int32_t pixels, int32_t extent) const
{
    if (extent <= 0)
        return m_resolution;
    const double exact = static_cast<double>(pixels) * kBedUnitsPerInch / extent;
    return truncateTo(exact - m_resolution) != 0 ? truncateTo(exact) : m_resolution;
}

int32_t TscaleTarget::possibleResolution(const cCollaborator& bus, const TgeomControl& geometry, Axis axis,
                                         int32_t needed) const
{
    const TgeomControl::Axis& side = sideOf(geometry, axis);
    int32_t highest = side.highestResolution;
    const int32_t optical = bus.getParam(kParamHWOpticalResolution);
    if (optical > 0 && !geometry.m_aboveOptical && !isBilevelKind(m_imageType))
        highest = std::min(highest, optical);
    return needed < side.lowestResolution ? side.lowestResolution : std::min(needed, highest);
}

void TscaleTarget::keepAspect(Axis axis, int32_t width, int32_t height, int32_t xResolution, int32_t yResolution)
{
    if (xResolution > 0 && xResolution < yResolution)
        width = saturateTo(int64_t{width} * roundHalfUp(static_cast<double>(yResolution) / xResolution));
    Trect shape{0, 0, height, width};
    shape.fitAspect({0, 0, m_pixels[kAxisY], m_pixels[kAxisX]});
    // A long thin strip keeps enough lines and columns for the stages after it, which refuse fewer.
    m_pixels[axis] = std::max(extentOf(shape, axis), kMinImageExtent);
}

}  // namespace dravix
