// Previewing, zooming and selecting.
//
// Three rectangles describe the selection: kParamSelectionBounds is the one that the selection map keeps,
// kParamSelectionRect the one that the stages work inside, and m_selectionBounds remembers whether the caller has a
// selection at all. Without one, the first two cover the whole preview.
#include "com/session.h"

namespace dravix {

STDMETHODIMP CVortan::Preview()
{
    return call(kGuarded, [&] {
        if (reportsMissingScanner() || isBusy())
            return;

        fire(kParamAnalysisRectDirty);
        sendLampWarmUp();
        const Trect lockedArea = m_lockScannerSelection ? getParamRect(kParamScannerSelectionRect) : Trect{};
        if (m_feederResetPending)
            resetMultiPagePreview();
        put_SelectionRect({});

        if (m_lockScannerSelection) {
            disableAutoSelection();
            if (!lockedArea.isEmpty())
                setParamRect(kParamScannerSelectionRect, lockedArea);
            fire(kParamPreview);
        } else {
            resetControlsInternal();
            fire(kParamPreview);
            ClearSelection();
            fire(kParamAutoType);
        }
        m_zoomed = false;
        m_zoomTrial.forget();
        m_demoireChanged = false;
        m_previewed = true;
        // The preview starts at the next step. If it feeds a sheet, a set of pages is being previewed from now on.
        if (nextScanFeedsASheet())
            awaitRunOfSet();
    });
}

// Until the caller clears that error, it is told again.
bool CVortan::reportsMissingScanner()
{
    if (m_lastError != kMissingScannerError)
        return false;
    setParam(kParamLastError, kMissingScannerError);
    return true;
}

void CVortan::disableAutoSelection()
{
    for (const ParamKey key : {kParamClick2SelectEnabled, kParamAutoDeskewEnabled, kParamAutoStraightenEnabled,
                               kParamAutoCropEnabled, kParamAutoPageEnabled})
        setParam(key, 0);
    fire(kParamAutoDeskewEnabled);
}

STDMETHODIMP CVortan::Zoom()
{
    return call(kGuarded, [&] {
        if (reportsMissingScanner() || deferIfBusy(kDeferZoom))
            return;

        m_lastError = kNoError;
        m_zoomTrial.keep(m_zoomed);
        fire({kParamCacheSpoolZoom, kParamZoom});
        m_zoomed = true;
        m_zoomChangePending = true;
    });
}

STDMETHODIMP CVortan::UnZoom()
{
    return call(kGuarded, [&] {
        if (deferIfBusy(kDeferUnZoom))
            return S_OK;
        if (!hasSeveralPhotos()) {
            returnToWholeBed();
            return S_OK;
        }

        // The caller goes on to another photo at once, so the whole bed must be back by then.
        const auto returnAndWait = [&] {
            const ScopedValue synchronous(m_synchronousRun);
            if (returnToWholeBed())
                fire(kParamRunUntilIdle);
        };
        return m_timer ? withTimerStopped(returnAndWait) : withoutExceptions(returnAndWait);
    });
}

// False when the whole bed is shown already.
bool CVortan::returnToWholeBed()
{
    if (getParamBool(kParamDemoireEnabled) && m_demoireChanged) {
        Preview();
        m_demoireChanged = false;
        return true;
    }
    if (!getParamBool(kParamZoomedFlag))
        return false;

    // Still zoomed, should the scan of the whole bed fail.
    m_zoomTrial.keep(m_zoomed);
    fire(kParamCacheSpoolUnzoom);
    setParam(kParamCacheSpoolSelect, 0);
    fire(kParamDataInvalid);
    const Trect bounds = getParamRect(kParamSelectionBounds);
    const Trect whole = getParamRect(kParamDrawRect);
    if (m_selectionBounds.isEmpty() || bounds == whole)
        select(whole);
    fire(kParamDrawRect);
    m_zoomed = false;
    m_zoomChangePending = true;
    return true;
}

STDMETHODIMP CVortan::get_CanUnZoom(LONG* value)
{
    return answer(kGuarded, value, [&] {
        return getParamBool(kParamCacheSpoolCanUnzoom) && getParamBool(kParamZoomedFlag) &&
               getParamBool(kParamPreviewWindow);
    });
}

// The filter stands before the cache, so a change means scanning again.
STDMETHODIMP CVortan::put_DemoireEnabled(LONG value)
{
    return call(kGuarded, [&] {
        const int32_t before = getParam(kParamDemoireEnabled);
        if (!before && m_zoomed)
            m_demoireChanged = true;
        if (value == before)
            return;

        setParam(kParamDemoireEnabled, value);
        if (m_zoomed) {
            Zoom();
        } else if (m_previewed) {
            ClearSelection();
            Preview();
        }
    });
}

void CVortan::select(const Trect& rect)
{
    setParamRect(kParamSelectionRect, rect);
    setParamRect(kParamSelectionBounds, rect);
}

// The selection map may have moved the bounds; the other two rectangles follow.
void CVortan::syncSelectionRect()
{
    const Trect worked = getParamRect(kParamSelectionRect);
    const Trect bounds = getParamRect(kParamSelectionBounds);
    if (worked != bounds)
        setParamRect(kParamSelectionRect, bounds);
    if (!m_selectionBounds.isEmpty())
        m_selectionBounds = getParamRect(kParamSelectionBounds);
}

bool CVortan::isSelectionMade() const
{
    return getParamRect(kParamDrawRect) != getParamRect(kParamSelectionBounds) || !m_selectionBounds.isEmpty();
}

STDMETHODIMP CVortan::get_SelectionRect(tagRECT* value)
{
    return answer(kGuarded, value, [&] {
        if (!m_selectionBounds.isEmpty())
            return toCallerRect(getParamRect(kParamSelectionBounds));
        return toCallerRect(m_previewed ? m_selectionBounds : getParamRect(kParamDrawRect));
    });
}

STDMETHODIMP CVortan::put_SelectionRect(tagRECT value)
{
    return call(kGuarded, [&] {
        m_selectionBounds = toBusRect(value);
        m_selectionFoundByEngine = false;
        const Trect rect = m_selectionBounds.isEmpty() ? getParamRect(kParamDrawRect) : m_selectionBounds;
        setParam(kParamSelectionIsAuto, 0);
        select(rect);
        syncSelectionRect();
    });
}

STDMETHODIMP CVortan::Click2Select(tagPOINT* point)
{
    if (!point)
        return E_POINTER;
    return call(kGuarded, [&] {
        setParamPoint(kParamClickPoint, {point->x, point->y});
        const Trect found = getParamRect(kParamAutoSelectRect);
        m_selectionBounds = found;
        m_selectionFoundByEngine = false;
        setParam(kParamSelectionIsAuto, !found.isEmpty());
        select(found.isEmpty() ? getParamRect(kParamDrawRect) : found);
    });
}

STDMETHODIMP CVortan::SelectAll()
{
    return call(kGuarded, [&] {
        setParam(kParamSelectionAspectLock, 0);
        setParam(kParamSelectionIsAuto, 0);
        const Trect whole = getParamRect(kParamDrawRect);
        m_selectionBounds = whole;
        m_selectionFoundByEngine = false;
        setParamRect(kParamSelectionBounds, whole);
        setParamRect(kParamSelectionRect, whole);
        fire(kParamAutoType);
    });
}

STDMETHODIMP CVortan::ClearSelection()
{
    return call(kGuarded, [&] {
        if (hasSeveralPhotos())
            return DeleteCurrentPhoto();

        setParam(kParamSelectionAspectLock, 0);
        if (getParamBool(kParamMultiPhotoEnabled))
            fire(kParamDeleteAllPhotos);
        setParam(kParamSelectionIsAuto, 0);
        setParamRect(kParamSelectionRect, getParamRect(kParamDrawRect));
        setParamRect(kParamSelectionBounds, getParamRect(kParamDrawRect));
        fire(kParamAutoType);
        m_selectionBounds = {};
        return S_OK;
    });
}

STDMETHODIMP CVortan::put_TrackingRect(LONG value)
{
    return call(kUnguarded, [&] {
        CMethodGuard guard(*this);
        m_trackingRect = value;
        if (!value)
            guard.postDimensionsChanged();
    });
}

STDMETHODIMP CVortan::get_DrawRect(tagRECT* value)
{
    return answer(kGuarded, value, [&] { return toCallerRect(getParamRect(kParamDrawRect)); });
}

STDMETHODIMP CVortan::get_AllowedRect(tagRECT* value)
{
    return answer(kGuarded, value, [&] { return toCallerRect(m_allowedRect); });
}

STDMETHODIMP CVortan::put_AllowedRect(tagRECT value)
{
    if (value.right == -1 && value.bottom == -1)
        return LockScannerSelectionRect();
    return call(kGuarded, [&] {
        m_allowedRect = toBusRect(value);
        fire(kParamAllowedRect);
    });
}

STDMETHODIMP CVortan::get_ScannerSelectionRect(tagRECT* value)
{
    return answer(kGuarded, value, [&] {
        if (!m_previewed || !isSelectionMade())
            return tagRECT{};

        fire(kParamPublishScanArea);
        setParam(kParamPreviewMode, 1);
        Trect area = getParamRect(kParamScanRect);
        const Tpoint offset = getParamPoint(kParamScanOffset);
        area.offset(offset.x, offset.y);
        return toCallerRect(area);
    });
}

STDMETHODIMP CVortan::put_ScannerSelectionRect(tagRECT value)
{
    const Trect area = toBusRect(value);
    return area.isEmpty() ? ClearSelection() : call(kGuarded, [&] { setParamRect(kParamScannerSelectionRect, area); });
}

STDMETHODIMP CVortan::LockScannerSelectionRect()
{
    m_lockScannerSelection = true;
    return S_OK;
}

}  // namespace dravix
