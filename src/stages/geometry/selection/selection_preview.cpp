// Keeps the mapping between preview pixels and the bed true when the bed, the preview or the cached image changes.
#include <algorithm>
#include <utility>

#include "stages/geometry/selection/selection_map.h"

namespace dravix {
namespace {

constexpr int32_t kFallbackBedWidth = 2550;  // bed units, while no source tells its own
constexpr int32_t kFallbackBedHeight = 3510;
constexpr int32_t kBedUnitsPerPlaceholderPixel = 10;  // of the preview area that stands in until there is a preview

}  // namespace

Trect TselMap::bedRect() const
{
    return {0, 0, toCoordinate(getParamDouble(kParamYExtent) * kBedUnitsPerInch),
            toCoordinate(getParamDouble(kParamXExtent) * kBedUnitsPerInch)};
}

Trect TselMap::orFallbackBed(const Trect& bed)
{
    return {0, 0, bed.m_bottom ? bed.m_bottom : kFallbackBedHeight, bed.m_right ? bed.m_right : kFallbackBedWidth};
}

void TselMap::select(const Trect& onBed)
{
    m_selection = onBed;
    m_selectionPreview = bedToPreview(onBed);
}

void TselMap::setWorkingRect(const Trect& inPreview)
{
    m_selectionRectPreview = inPreview;
    m_selectionRect = previewToBed(inPreview);
}

void TselMap::remapSelections()
{
    m_selectionPreview = bedToPreview(m_selection);
    m_selectionRectPreview = bedToPreview(m_selectionRect);
}

void TselMap::publishPreviewSize()
{
    setParam(kParamPreviewWidth, m_previewRect.width());
    setParam(kParamPreviewHeight, m_previewRect.height());
}

// Has the caller drop its picture and read the rectangles again.
void TselMap::announceNewPreviewArea()
{
    fire(kParamDrawRect);
    if (m_selectionGiven)
        fire(kParamSelectionBounds);
    fire(kParamSelectionRect);
}

void TselMap::computePreviewMapping(bool forNewPreview)
{
    const Trect bed = bedRect();
    if (bed.isEmpty() || m_allowedRect.isEmpty())
        return;

    m_previewRect = bed;
    if (!forNewPreview && !getParam(kParamPreviewValid)) {
        m_allowedRect = {0, 0, std::max(1, bed.height() / kBedUnitsPerPlaceholderPixel),
                         std::max(1, bed.width() / kBedUnitsPerPlaceholderPixel)};
        m_previewRect = m_allowedRect;
    }
    m_previewRect.fitAspect(m_allowedRect);
    for (TselMapSide& side : m_sides)
        side.m_previewScale = 1.0;
    setPreviewScales(bed, m_previewRect);
    alignPreview(bed, m_previewRect);
}

void TselMap::setAllowedRect()
{
    m_allowedRect = atOrigin(bounded(getParamRect(kParamAllowedRect)));
    ensureSelection();
}

void TselMap::ensureSelection()
{
    if (m_selectionValid)
        return;
    computePreviewMapping(false);
    fire(kParamDrawRect);
    m_bed = bedRect();
    m_selection = previewToBed(m_previewRect);
    m_selectionPreview = m_previewRect;
    fire(kParamSelectionBounds);
    updateSelectionExtents();
    // Without a bed there is nothing to select from: the selection is made whole from the first that opens.
    m_selectionAwaitsBed = m_bed.isEmpty();
    m_selectionValid = !m_selection.isEmpty() && !m_selectionAwaitsBed;
}

// The glass, the feeder and the adapter differ in size. All of one becomes all of the next; a part is cut to fit. The
// first bed after a device that failed to open is taken whole, as it is when the device opens at the start: what was
// selected before stood for no part of any bed.
void TselMap::carrySelectionToBed()
{
    const Trect oldBed = std::exchange(m_bed, bedRect());
    if (m_bed.isEmpty() || m_bed == oldBed)
        return;
    if (oldBed.isEmpty()) {
        select(m_bed);
        m_selectionValid = m_selectionValid || std::exchange(m_selectionAwaitsBed, false);
        return;
    }
    Trect kept = m_selection;
    kept.intersect(m_bed);
    select(m_selection == oldBed || kept.isEmpty() ? m_bed : kept);
}

void TselMap::reset(bool forNewPreview)
{
    m_zoomTrial.forget();
    m_scale = m_defaultScale;
    for (TselMapSide& side : m_sides) {
        side.m_previewScale = m_defaultScale;
        side.m_cropBorder = side.m_referenceExtent = side.m_extentReduction = 0;
    }
    m_zoomed = false;
    m_rotation = getParam(kParamRotateTo90);
    m_photoSkew = 0;
    m_autoCropRect = {};
    m_autoCropAdopted = false;

    // A preview asked for before the device opened is laid out in the area the caller allowed, however often the
    // device's opening resets the map, until the preview's run begins.
    m_previewAwaitsBed = m_previewAwaitsBed || (forNewPreview && bedRect().isEmpty());
    computePreviewMapping(forNewPreview || m_previewAwaitsBed);
    carrySelectionToBed();
    fire({kParamDataInvalid, kParamPercentScale});
    announceNewPreviewArea();

    m_scanArea = orFallbackBed(bedRect());
    setParamRect(kParamScanRect, m_scanArea);
    publishPreviewSize();
    updateSelectionExtents();
    if (!getParam(kParamHwAdfFlag))
        publishExtents(m_scanArea);
    m_baseScanRect = m_resetScanRect = getParamRect(kParamScanRect);
    setWorkingRect(m_previewRect);
    fire(kParamSelectionRect);

    m_zoomLimited = false;
    m_zoomState = ZoomState::kNone;
    if (forNewPreview)
        fire(kParamUnzoomed);
}

void TselMap::setBedWidth()
{
    m_scanArea.m_right = bedRect().width();
    setPreviewScale(kAxisX, m_scanArea.m_right, m_previewRect.width());
}

void TselMap::setBedSize()
{
    // A source that opens late, and resets nothing as it does, still finds the bed laid out as a reset lays it out.
    if (m_bed.isEmpty() && (m_previewAwaitsBed || m_selectionAwaitsBed) && !bedRect().isEmpty())
        return reset(false);
    m_scanArea = orFallbackBed(bedRect());
    // A page that the feeder finds short is all there is to return to from a zoom, and all that can be selected.
    if (getParam(kParamPreviewValid) && getParam(kParamPreviewMode))
        m_baseScanRect = m_resetScanRect = m_scanArea;
    setParamRect(kParamScanRect, m_scanArea);
    if (!getParam(kParamHwAdfFlag))
        publishExtents(m_scanArea);

    if (getParam(kParamUseADFDuplex) || (getParam(kParamADFEnabled) && getParam(kParamADFType) == 0))
        selectFedPage();
    else
        m_previewRect.m_bottom = m_previewRect.m_top + getParam(kParamPreviewHeight);
    fire(kParamDrawRect);

    const int32_t height = m_previewRect.height();
    setPreviewScale(kAxisY, m_scanArea.height(), height);
    const auto shorten = [&](Trect& inPreview, Trect& onBed, ParamKey key) {
        if (inPreview.height() <= height)
            return;
        inPreview.m_bottom = inPreview.m_top + height;
        onBed = previewToBed(inPreview);
        fire(key);
    };
    shorten(m_selectionPreview, m_selection, kParamSelectionBounds);
    shorten(m_selectionRectPreview, m_selectionRect, kParamSelectionRect);
}

void TselMap::selectFedPage()
{
    select(m_scanArea);
    if (!getParam(kParamPreviewValid)) {
        m_previewRect = m_selectionPreview;
        return;
    }
    setSelection(m_selectionPreview);
    publishPreviewSize();
}

// The preview shows the same area as before, in another number of pixels.
void TselMap::setPreviewExtent(Axis axis, int32_t pixels)
{
    if (pixels == extentOf(m_previewRect, axis))
        return;
    setPreviewScale(axis, extentOf(previewToBed(m_previewRect), axis), pixels);
    endEdge(m_previewRect, axis) = startEdge(m_previewRect, axis) + pixels;

    // A zoomed preview that has just been straightened shows the selection alone.
    const bool straightened =
        getParam(kParamSkewExtra) && m_zoomState == ZoomState::kOnce && getParam(kParamRunState) == kRunReprocess;
    if (straightened && (axis == kAxisX || getParam(kParamAutoCropEnabled)))
        alignPreview(m_selection, m_previewRect);

    remapSelections();
    fire({kParamSelectionBounds, kParamSelectionRect, kParamDrawRect});
}

// The page turned out shorter or longer than announced: the preview is fitted to what was scanned.
void TselMap::followScannedSize()
{
    if (!getParam(kParamPreviewValid) || getParam(kParamPreviewHeight) == m_previewRect.height())
        return;
    setParam(kParamSelectionIsAuto, false);
    m_scanArea.m_right = getParam(kParamCacheWidth);
    m_scanArea.m_bottom = getParam(kParamCacheHeight);

    const Trect oldPreview = m_previewRect;
    m_previewRect = bedToPreview(m_scanArea);
    m_previewRect.fitAspect(m_allowedRect);
    setPreviewScales(m_scanArea, m_previewRect);

    const auto carriedOver = [&](const Trect& inOldPreview) {
        Trect rect = inOldPreview;
        rect.mapBetween(oldPreview, inOldPreview, m_previewRect);
        return rect;
    };
    m_selectionPreview = carriedOver(m_selectionPreview);
    m_selection = previewToBed(m_selectionPreview);
    setWorkingRect(carriedOver(m_selectionRectPreview));
    m_baseScanRect = m_resetScanRect = m_scanArea;

    announcePageGeometry(getParam(kParamADFEnabled));
}

void TselMap::followRestoredPage()
{
    if (getParam(kParamPreviewValid)) {
        setParam(kParamSelectionIsAuto, false);
        announcePageGeometry(false);
        return;
    }

    const Trect page{0, 0, getParam(kParamCacheHeight), getParam(kParamCacheWidth)};
    if (atOrigin(m_scanArea) == page)
        return;
    setParam(kParamSelectionIsAuto, false);
    m_selection = m_scanArea = page;
    if (!getParam(kParamBrelScanEnabled))
        m_previewRect = page;
    publishExtents(page);
    setParamRect(kParamScanRect, page);
}

void TselMap::announcePageGeometry(bool withScanRect)
{
    publishPreviewSize();
    fire(kParamDrawRect);
    updateSelectionExtents();
    publishExtents(m_scanArea);
    if (withScanRect)
        setParamRect(kParamScanRect, m_scanArea);
    fire({kParamPercentScale, kParamSelectionBounds, kParamSelectionRect, kParamSpoolReset});
}

void TselMap::followAutoCrop()
{
    m_autoCropRect = getParamRect(kParamAutoCropRect);
    m_autoCropRect.intersect(m_scanArea);
}

void TselMap::updateLimits()
{
    if (const Trect crop = getParamRect(kParamAutoCropRect); !crop.isEmpty()) {
        // A preview that has been cut to the crop no longer counts from the corner of the bed.
        m_limitsRect = m_autoCropAdopted ? m_previewRect : bedToPreview(crop);
        return;
    }
    const Trect window = getParamRect(getParam(kParamPhotoNegativeEnabled) ? kParamDeviceRect2 : kParamDeviceRect);
    m_limitsRect = rectToView(bedToPreview(window));
}

}  // namespace dravix
