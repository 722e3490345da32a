/*
 * Scales a selection twice, from the preview to bed units by the ratio of the scan and draw
 * rectangles, and from there to pixels by the cache resolution, rounding each time.
 */
#include "stages/tone/selection_area.h"

namespace dravix {

std::optional<Trect> selectionInScanPixels(const cCollaborator& bus, const Trect& selection)
{
    const Trect drawRect = bus.getParamRect(kParamDrawRect);
    if (drawRect.isEmpty())
        return std::nullopt;

    const Trect scanRect = bus.getParamRect(kParamScanRect);
    const int rotation = bus.getParam(kParamHwRotation);
    const bool turned = bus.getParamBool(kParamBrelScanEnabled) && (rotation == 90 || rotation == 270);
    // After a quarter turn the preview's width runs along the scan's height: 300 across a height
    // of 1200 makes the scale 4.
    const double xScale = double(turned ? scanRect.height() : scanRect.width()) / drawRect.width();
    const double yScale = double(turned ? scanRect.width() : scanRect.height()) / drawRect.height();

    const auto toPixels = [dpi = bus.getParam(kParamCacheResolution)](int32_t edge, double scale) {
        return roundHalfUp(double(roundHalfUp(edge * scale)) * dpi * (1.0 / kBedUnitsPerInch));
    };
    return Trect{toPixels(selection.m_top, yScale), toPixels(selection.m_left, xScale),
                 toPixels(selection.m_bottom, yScale), toPixels(selection.m_right, xScale)};
}

}  // namespace dravix
