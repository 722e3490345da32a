// Zooming makes the selection the area of the preview; un-zooming returns to the area before the first zoom.
#include <algorithm>
#include <cmath>
#include <utility>

#include "pipeline/straightening.h"
#include "stages/geometry/selection/selection_map.h"

namespace dravix {
namespace {

constexpr int32_t kZoomMargin = 80;  // bed units shown around the selection

Trect fittedInto(Trect rect, const Trect& container)
{
    rect.fitAspect(container);
    return rect;
}

bool needsMoreThan(int32_t resolution, const Trect& area, const Trect& preview)
{
    return std::ranges::any_of(kAxes, [&](Axis axis) {
        return int64_t{extentOf(preview, axis)} * kBedUnitsPerInch / extentOf(area, axis) > resolution;
    });
}

Trect previewAt(int32_t resolution, const Trect& area)
{
    Trect pixels;
    for (Axis axis : kAxes)
        endEdge(pixels, axis) = std::max(1, pixelsAt(resolution, extentOf(area, axis)));
    return pixels;
}

}  // namespace

// The caller's preview area, in scanner orientation.
Trect TselMap::allowedArea() const
{
    return isSideways() ? Trect{0, 0, m_allowedRect.m_right, m_allowedRect.m_bottom} : m_allowedRect;
}

void TselMap::zoom()
{
    const bool autoCrop = cropsWholePage(*this);
    const Tpoint scanOffset = autoCrop && m_zoomState != ZoomState::kOnce ? getParamPoint(kParamScanOffset) : Tpoint{};

    Trect selection = selectionToScanRect(m_selection);
    if (autoCrop && !getParam(kParamBrelScanEnabled) && !isZoomedIn())
        selection = fromCropToBed(selection, scanOffset);
    Trect area = getParam(kParamSkewExtra) ? selection : withZoomMargin(selection);
    Trect preview = fittedInto(area, allowedArea());
    if (selection.isEmpty() || area.isEmpty() || preview.isEmpty())
        return;

    m_zoomTrial.keep(beforeZoom());
    if (!isZoomedIn()) {
        for (Axis axis : kAxes)
            m_savedPreviewScale[axis] = m_sides[axis].m_previewScale;
        m_savedScanOffset = scanOffset;
    }
    m_zoomSelection = m_selection;
    m_scanArea = m_selectionRect = m_selection = selection;

    limitZoomToOptics(area, preview);
    setPreviewScales(area, preview);
    alignPreview(area, preview);
    showArea(area, preview);
    fire(kParamZoomed);
    m_zoomState = isZoomedIn() ? ZoomState::kAgain : ZoomState::kOnce;
}

// A selection on an automatically cropped preview counts from the corner of the crop.
Trect TselMap::fromCropToBed(const Trect& selection, Tpoint cropCorner) const
{
    Trect onBed = selection;
    onBed.offset(cropCorner.x, cropCorner.y);
    onBed.intersect(m_scanArea);
    if (onBed.width() < 0 || onBed.height() < 0)
        onBed = selection;
    onBed.offset(std::max(0, -onBed.m_left), std::max(0, -onBed.m_top));
    return onBed;
}

Trect TselMap::withZoomMargin(Trect selection) const
{
    const bool croppedPage = cropsWholePage(*this) && getParam(kParamADFEnabled) && !m_autoCropRect.isEmpty();
    selection.inset(-kZoomMargin, -kZoomMargin);
    selection.intersect(croppedPage ? atOrigin(m_autoCropRect) : bedRect());
    // A fed page is zoomed within the cached image, which may be shorter than the feeder's bed.
    if (!croppedPage && getParam(kParamADFEnabled) && !getParam(kParamHwAdfFlag) && getParam(kParamCacheValid))
        selection.intersect({0, 0, getParam(kParamCacheHeight), getParam(kParamCacheWidth)});
    return selection;
}

// Shrinks a preview that would show more detail than the optics give. There is no zooming in from such a preview.
void TselMap::limitZoomToOptics(Trect& area, Trect& preview)
{
    const int32_t optical = getParam(kParamHWOpticalResolution);
    if (optical <= 0 || !needsMoreThan(optical, area, preview)) {
        m_zoomLimited = false;
        return;
    }

    // The recall of another photo may have taken the stored area away.
    if (!std::exchange(m_zoomLimited, true) || m_limitedZoomArea.isEmpty()) {
        m_limitedPreviewRect = previewAt(optical, area);
        m_limitedZoomArea = area;
    }
    area = m_limitedZoomArea;
    preview = m_limitedPreviewRect;
    if (const Trect allowed = allowedArea(); preview.width() > allowed.width() || preview.height() > allowed.height())
        preview.fitAspect(allowed);
    fire(kParamZoomDone);
}

void TselMap::unzoom()
{
    const bool cropped = cropsWholePage(*this) && !getParam(kParamBrelScanEnabled);
    const bool backToCrop = cropped && !getParam(kParamADFEnabled) && !m_adoptedCropRect.isEmpty();
    const Trect area = backToCrop ? m_adoptedCropRect : m_resetScanRect;
    const Trect preview = fittedInto(area, allowedArea());
    if (!m_zoomed || preview.isEmpty())
        return;

    m_zoomTrial.keep(beforeZoom());
    const bool zoomedPreviewHeld = getParam(kParamCacheSpoolAsk);
    if (backToCrop) {
        m_baseScanRect = area;
        setParamPoint(kParamScanOffset, m_savedScanOffset);
    }
    m_zoomLimited = false;

    setPreviewScales(area, preview);
    for (Axis axis : kAxes) {
        if (cropped)
            m_sides[axis].m_previewScale = m_savedPreviewScale[axis];
        m_sides[axis].m_previewOffset = 0;
    }

    const bool straightened = std::abs(m_photoSkew) > kLeastSkewDegrees && !getParam(kParamBrelScanEnabled);
    if (zoomedPreviewHeld && (cropped || straightened))
        returnSelectionFromZoom(cropped);
    else
        m_scanArea = m_selection;

    showArea(area, preview);
    fire(kParamUnzoomed);
    m_zoomState = ZoomState::kUnzoomed;
}

// Takes the selection back into the frame of the cropped or straightened preview that the zoom started from.
void TselMap::returnSelectionFromZoom(bool cropped)
{
    if (!m_baseScanRect.isEmpty())
        m_scanArea = m_baseScanRect;
    const bool skewed = getParam(kParamSkewExtra);
    if (skewed)
        m_selection.mapBetween(m_previewRect, m_selectionPreview, m_zoomSelection);
    if (!skewed || m_zoomState == ZoomState::kAgain)
        m_selection.offset(-m_savedScanOffset.x, -m_savedScanOffset.y);
    if (cropped && !m_autoCropRect.isEmpty())
        m_selection.intersect(atOrigin(m_autoCropRect));
}

void TselMap::showArea(const Trect& area, const Trect& preview)
{
    m_previewRect = preview;
    remapSelections();
    fire(kParamDataInvalid);
    announceNewPreviewArea();
    setParamRect(kParamScanRect, area);
    publishPreviewSize();
    m_zoomed = true;
}

TselMap::BeforeZoom TselMap::beforeZoom() const
{
    return {static_cast<const TselMapState&>(*this),
            m_selection,
            m_selectionRect,
            m_savedPreviewScale,
            m_zoomed,
            m_zoomLimited,
            m_selectionIsAuto,
            getParamRect(kParamScanRect),
            getParamPoint(kParamScanOffset),
            {getParamDouble(kParamScanExtentX), getParamDouble(kParamScanExtentY)}};
}

// The preview that the caller sees is still the one from before the zoom, and so is all that maps it onto the bed.
void TselMap::returnFromFailedZoom(const BeforeZoom& before)
{
    static_cast<TselMapState&>(*this) = before.state;
    m_selection = before.selection;
    m_selectionRect = before.selectionRect;
    m_savedPreviewScale = before.savedPreviewScale;
    m_zoomed = before.zoomed;
    m_zoomLimited = before.zoomLimited;
    m_selectionIsAuto = before.selectionIsAuto;
    remapSelections();

    setParamRect(kParamScanRect, before.scanRect);
    setParamPoint(kParamScanOffset, before.scanOffset);
    setParamDouble(kParamScanExtentX, before.scanExtents[kAxisX]);
    setParamDouble(kParamScanExtentY, before.scanExtents[kAxisY]);
    updateSelectionExtents();
    announceNewPreviewArea();
}

}  // namespace dravix
