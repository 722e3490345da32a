// Cuts and straightens a fresh recording by the findings of the page analysis, and keeps the selection map in step.
#include <cmath>

#include "pipeline/cache/image_cache.h"
#include "pipeline/cache/straighten.h"
#include "pipeline/straightening.h"

namespace dravix {
namespace {

constexpr int kLeastSelectionPixels = 20;

Tpoint inBedUnits(const TimageFormat& format, int32_t x, int32_t y)
{
    return {toBedUnits(x, format.exactXResolution()), toBedUnits(y, format.exactYResolution())};
}

}  // namespace

// Takes the recording over. When it cannot be cut, it is held as it is.
Status TnoRescanCache::postProcess(CachedImage recording)
{
    double skew = 0;
    Trect area = recording.bounds();
    if (!m_zoomed) {
        // Reading either of these makes the page analysis finish its work.
        skew = getParamDouble(kParamAutoSkew);
        area = recording.pixelsUnder(
            getParamRect(getParamBool(kParamAutoCropEnabled) ? kParamAutoCropRect : kParamAutoCropRect2));
    } else if (getParamBool(kParamMultiPhotoEnabled)) {
        skew = getParamDouble(kParamSkewExtra);
    }

    const bool cutting = cropsWholePage(*this) && !area.isEmpty();
    if (!cutting && (std::abs(skew) < kLeastSkewDegrees || !isStraighteningOn(*this))) {
        hold(std::move(recording));
        if (!getParamBool(kParamPreviewValid))
            fire(kParamCacheGeometryRestored);
        else if (!m_zoomed)
            selectionFromCrop(skew);
        return kNoError;
    }

    if (!cutting)
        area = recording.bounds();
    const Status status = cutAndTurn(recording, area, skew);
    hold(std::move(recording));
    if (status != kNoError)
        return status;

    m_spoolResetPending = true;
    if (!getParamBool(kParamPreviewValid)) {
        publishOutputSize();
    } else if (!m_zoomed) {
        publishGeometry(area, skew);
        fitPreview();
    } else {
        // The zoomed preview has passed as it was scanned; these ask the model to show it again.
        for (ParamKey key : {kParamAutoCropEnabled, kParamAutoStraightenEnabled, kParamAutoDeskewEnabled}) {
            if (getParamBool(key))
                fire(key);
        }
    }
    return kNoError;
}

// Replaces the image by an area of it, straightened where that is possible.
Status TnoRescanCache::cutAndTurn(CachedImage& image, const Trect& area, double skew) const
{
    const Tpoint turned = straightenedSize(area.width(), area.height(), skew);
    const bool turning = skew != 0 && turned.x >= 1 && turned.y >= 1 && mayTurn(image.format());
    if (!turning && (area.isEmpty() || area == image.bounds()))
        return kNoError;

    const Tpoint size = turning ? turned : Tpoint{area.width(), area.height()};
    CachedImage result = CachedImage::ofSize(image.format(), size.x, size.y);
    if (!result)
        return platform::isDiskFull(platform::lastError()) ? kDiskFull : kMemoryError;
    if (turning)
        straighten(result.rows(), image.rows(), area, skew);
    else
        image.copyLines(area, 0, size.y, result.rows());
    image = std::move(result);
    return kNoError;
}

bool TnoRescanCache::mayTurn(const TimageFormat& format) const
{
    const double outputDpi = getParam(kParamFinalResolution) * getParamDouble(kParamPercentScale) * 0.01;
    return format.hasWorkingSamples() && outputDpi <= kMaxTurnDpi && format.m_xResolution <= kMaxTurnDpi &&
           format.m_yResolution <= kMaxTurnDpi;
}

// Without a preview, the held image is the output.
void TnoRescanCache::publishOutputSize()
{
    m_standsForBed = !getParamBool(kParamADFEnabled);
    publishHeldSize();
    fire(kParamCacheGeometryRestored);
}

// From now on the selection map measures from the corner of `area`, the pixels of the recording that the held image
// was made of. To scan a selection again it needs that corner on the bed, the skew, and what the turn cut away.
void TnoRescanCache::publishGeometry(const Trect& area, double skew)
{
    const TimageFormat format = m_inFormat;
    m_image.shrinkage = {static_cast<double>(format.m_width) / area.width(),
                         static_cast<double>(format.m_height) / area.height()};

    const Trect scanned = getParamRect(kParamScanAreaRect);
    const Tpoint corner = inBedUnits(format, area.m_left, area.m_top);
    const Tpoint offset{scanned.m_left + corner.x, scanned.m_top + corner.y};
    const Tpoint lost = inBedUnits(format, area.width() - format.m_width, area.height() - format.m_height);
    setParamPoint(kParamScanOffset, m_adfFlag ? offset : Tpoint{});
    setParamPoint(kParamCachedScale, m_adfFlag ? lost : Tpoint{});
    setParamPoint(kParamCachedValue2, {kBedUnitsPerInch, kBedUnitsPerInch});
    setParamPoint(kParamCachedValue3, inBedUnits(format, area.width(), area.height()));
    setParamPoint(kParamCachedValue4, lost);
    if (m_adfFlag && skew != 0)
        setParamDouble(kParamSkewExtra, skew);
}

// The preview takes the shape of the held image, and under automatic crop all of it is selected.
void TnoRescanCache::fitPreview()
{
    fire(kParamAutoCropRect);

    Trect room = getParamRect(kParamAllowedRect);
    if (room.isEmpty())
        room = {0, 0, getParam(kParamPreviewHeight), getParam(kParamPreviewWidth)};
    const Tpoint size = inBedUnits(m_inFormat, m_inFormat.m_width, m_inFormat.m_height);
    m_storedSelection = {0, 0, size.y, size.x};
    m_storedSelection.fitAspect({0, 0, room.height(), room.width()});

    setParam(kParamPreviewWidth, m_storedSelection.width());
    setParam(kParamPreviewHeight, m_storedSelection.height());
    if (cropsWholePage(*this))
        fire(kParamCachedSelection);
}

// With automatic crop off, what the page analysis found is only selected.
void TnoRescanCache::selectionFromCrop(double skew)
{
    const Trect found = getParamRect(kParamAutoCropRect);
    if (found.isEmpty() || cropsWholePage(*this) || !m_image)
        return;
    const Trect whole = m_image.bounds();
    Trect crop = m_image.pixelsUnder(found);
    publishGeometry(whole, skew);
    if (skew != 0 && isStraighteningOn(*this))
        return selectByClick(crop);

    if (crop.width() < kLeastSelectionPixels || crop.height() < kLeastSelectionPixels)
        crop = whole;
    const double scaleX = static_cast<double>(getParam(kParamPreviewWidth)) / whole.width();
    const double scaleY = static_cast<double>(getParam(kParamPreviewHeight)) / whole.height();
    m_storedSelection = {roundHalfUp(crop.m_top * scaleY), roundHalfUp(crop.m_left * scaleX),
                         roundHalfUp(crop.m_bottom * scaleY), roundHalfUp(crop.m_right * scaleX)};
    if (getParamBool(kParamAutoPageEnabled))
        fire(kParamCachedSelection);
}

void TnoRescanCache::selectByClick(const Trect& crop)
{
    setParamPoint(kParamClickPoint, {(crop.m_left + crop.m_right) / 2 - m_inFormat.m_width / 2,
                                     (crop.m_top + crop.m_bottom) / 2 - m_inFormat.m_height / 2});
    const Trect found = getParamRect(kParamAutoSelectRect);
    setParam(kParamSelectionIsAuto, !found.isEmpty());
    const Trect selection = found.isEmpty() ? getParamRect(kParamDrawRect) : found;
    setParamRect(kParamSelectionRect, selection);
    setParamRect(kParamSelectionBounds, selection);
}

}  // namespace dravix
