// Between the selection and the area that the device scans for it.
#include <cmath>
#include <numbers>

#include "stages/geometry/selection/selection_map.h"

namespace dravix {
namespace {

constexpr double kHalfTurn = 3.14159265359;  // radians
constexpr double kHalfTurnsPerDegree = 1.0 / 180;

using Factors = std::array<double, 2>;

// The share of each side of `area` that is free of blank corners once the area has been turned.
Factors uprightShare(const Trect& area, double degrees)
{
    const double radians = degrees * kHalfTurn * kHalfTurnsPerDegree;
    const double cosine = std::abs(std::cos(radians));
    const double sine = std::abs(std::cos(std::numbers::pi / 2 - radians));
    Factors share;
    for (Axis axis : kAxes) {
        const double extent = extentOf(area, axis);
        const double growth = TessaryRound(cosine * extent + sine * extentOf(area, across(axis))) - extent;
        share[axis] = (extent - growth) / extent;
    }
    return share;
}

// `rect` was drawn on the straightened middle of `frame`, stretched to the frame's size. Answers the part of the
// crooked image that holds it.
Trect turnedBackInto(const Trect& frame, Trect rect, const Factors& share, double degrees)
{
    Trect middle = atOrigin(frame);
    for (Axis axis : kAxes) {
        scaleAlong(rect, axis, share[axis]);
        scaleAlong(middle, axis, share[axis]);
    }
    middle.centreIn(frame);
    rect.offset(middle.m_left, middle.m_top);
    rect.rotateAbout(degrees, frame);
    return rect;
}

}  // namespace

Trect TselMap::selectionToScanRect(Trect selection) const
{
    // The mirror negates the angle for the stages behind it, but the photo lies on the bed as it did.
    const double degrees = getParamDouble(kParamSkewExtra) * (getParam(kParamMirror) ? -1 : 1);
    if (degrees == 0 || getParam(kParamMultiPhotoEnabled))
        return selection;

    if (!getParam(kParamAutoCropEnabled)) {
        const Trect bed = bedRect();
        const Factors share{m_sides[kAxisX].m_straighten, m_sides[kAxisY].m_straighten};
        return selection == bed ? selection : turnedBackInto(bed, selection, share, degrees);
    }

    if (m_zoomState == ZoomState::kOnce) {
        if (selection == m_scanArea || m_scanArea.isEmpty())
            return selection;
        selection.offset(-m_scanArea.m_left, -m_scanArea.m_top);
        return turnedBackInto(m_scanArea, selection, uprightShare(m_scanArea, degrees), degrees);
    }

    if (m_autoCropRect.isEmpty())
        return selection;
    const Trect crop = atOrigin(m_autoCropRect);
    Factors share;
    for (Axis axis : kAxes) {
        const double extent = extentOf(crop, axis);
        share[axis] = (extent - m_sides[axis].m_cropBorder) / extent;
    }
    return turnedBackInto(crop, selection, share, degrees);
}

void TselMap::publishExtents(Trect area)
{
    setParamDouble(kParamScanExtentX, area.width() * m_scale * kInchesPerBedUnit);
    setParamDouble(kParamScanExtentY, area.height() * m_scale * kInchesPerBedUnit);
}

void TselMap::publishScanArea()
{
    const Trect area = selectionToScanRect(m_selection);
    setParam(kParamPreviewMode, false);
    setParamRect(kParamScanRect, area);
    publishExtents(area);

    const TselMapPhoto* photo = findPhoto(m_currentPhoto);
    if (!photo || !getParam(kParamMultiPhotoEnabled))
        return;
    // The skew was measured on the bed, and the image is mirrored before it is straightened.
    const double skew = photo->m_state.m_photoSkew;
    setParamDouble(kParamSkewAngle, getParam(kParamMirrorState) ? -skew : skew);
    setParamDouble(kParamSkewExtra, 0);
}

void TselMap::setScannerSelection(Trect area)
{
    if (getParam(kParamRunState) == kRunOutput)
        return;
    if (getParam(kParamLockScannerSelectionRect)) {
        if (!area.isEmpty())
            m_scanArea = m_resetScanRect = m_selection = area;
        return;
    }

    // Until the first preview, the whole bed is on offer.
    area.intersect(m_resetScanRect.isEmpty() ? bedRect() : m_resetScanRect);
    if (area.isEmpty() || area == m_selection)
        return;
    m_scanArea = area;

    const Tpoint scanOffset = getParamPoint(kParamScanOffset);
    area.offset(-scanOffset.x, -scanOffset.y);
    Trect inPreview = bedToPreview(area);
    inPreview.intersect(m_previewRect);
    const Trect inView = rectToView(inPreview);
    // What is put below is in the caller's view, whoever made the last selection.
    m_selectionIsAuto = false;
    setParamRect(kParamSelectionBounds, inView);
    setParamRect(kParamSelectionRect, inView);
    fire(kParamSelectionNotice);
}

}  // namespace dravix
