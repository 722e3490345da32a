// The document feeder and its multi-page preview: each previewed page sets off the next until the tray is empty, and
// the caller then steps between the pages that were kept.
#include "com/session.h"

namespace dravix {

STDMETHODIMP CVortan::put_ADFEnabled(LONG value)
{
    return call(kUnguarded, [&] {
        const bool hasNoFlatbed = getParam(kParamHWScannerType) == VN_SCROLL_FED;
        if ((hasNoFlatbed && !value) || !getParamBool(kParamADFAvailable))
            return S_FALSE;
        // A job under way, or a set of pages, goes on with the source it began with: the switch waits for its end.
        if ((value != 0) != getParamBool(kParamADFEnabled) && deferIfBusy(kDeferADFEnabled, value))
            return S_OK;

        const CMethodGuard guard(*this);
        startTimer(/*slow=*/true);
        changeSource([&] { setParam(kParamADFEnabled, value); });
        // A set of pages that is broken off here never reaches its end, and no later preview would scan afresh.
        m_feederResetPending = true;
        return S_OK;
    });
}

STDMETHODIMP CVortan::put_ADFDuplexEnabled(LONG value)
{
    return call(kUnguarded, [&] {
        if (getParamBool(kParamHasADFDuplexSWControl))
            setParam(kParamUseADFDuplex, value);
    });
}

// While pages are being fed, the session's own counts stand in for the cache's.
STDMETHODIMP CVortan::get_TotalPagesADFMultiPagePreview(LONG* value)
{
    if (isBusy())
        return answer(kUnguarded, value, [&] { return m_feederPageCount; });
    return getKey(kGuarded, kParamTotalPages, value);
}

STDMETHODIMP CVortan::get_CurrentPageADFMultiPagePreview(LONG* value)
{
    if (isBusy())
        return answer(kUnguarded, value, [&] { return m_feederPage; });
    return answer(kGuarded, value, [&] { return m_feederPage = getParam(kParamCurrentPage); });
}

STDMETHODIMP CVortan::put_CurrentPageADFMultiPagePreview(LONG value)
{
    return call(kGuarded, [&] {
        if (!deferIfBusy(kDeferCurrentPage, value))
            turnToPage(value);
    });
}

STDMETHODIMP CVortan::NextPageADFMultiPagePreview()
{
    return call(kUnguarded, [&] { stepPage(kDeferNextPage); });
}

STDMETHODIMP CVortan::PreviousPageADFMultiPagePreview()
{
    return call(kUnguarded, [&] { stepPage(kDeferPreviousPage); });
}

void CVortan::stepPage(DeferredCommand direction)
{
    // The guard only starts the session and sends what is pending; the step's own notices go out one by one.
    call(kGuarded, [] {});
    if (deferIfBusy(direction))
        return;

    m_feederPage = getParam(kParamCurrentPage);
    const LONG total = getParam(kParamTotalPages);
    const bool forward = direction == kDeferNextPage;
    if (total <= 1 || (forward ? m_feederPage >= total : m_feederPage <= 1))
        return;

    if (m_zoomed) {
        // The step is taken again once the whole page is back.
        UnZoom();
        m_rearmPending = true;
        m_rearmCommand = direction;
    } else if (!m_rearmPending) {
        m_rearmCommand = kDeferNothing;
        m_feederPage += forward ? 1 : -1;
        turnToPage(m_feederPage);
    }
}

// The stages recall the page's settings one by one; as during a drag, the sinks are spared the steps.
void CVortan::turnToPage(LONG page)
{
    const ScopedValue tracking(m_trackingRect);
    const LONG shown = getParam(kParamCurrentPage);
    setParam(kParamCurrentPage, page);
    // The stages redo the page they were handed at the next step, and until then the engine only looks idle.
    m_pageRun = getParam(kParamCurrentPage) != shown ? PageRun::kTurnedTo : PageRun::kNone;
    if (lastErrorEndsPages())
        resetMultiPagePreview();
}

bool CVortan::lastErrorEndsPages() const { return m_lastError != kNoError && m_lastError != kUserCancel; }

// A scan of film takes no sheet, and so would never empty the tray.
bool CVortan::nextScanFeedsASheet() const
{
    return getParamBool(kParamADFEnabled) && getParamBool(kParamADFReady) && !getParamBool(kParamBrelScanEnabled);
}

// Called at the end of every preview run.
void CVortan::continueMultiPagePreview()
{
    if (getParamBool(kParamHwAdfFlag))
        return;
    // A zoom that no preview of the tray went before scans a sheet of which the cache keeps nothing, so it cannot
    // begin a set of pages: the sheets left wait for the next preview.
    const bool zoomOutsideASet = m_zoomed && m_feederResetPending;
    if (nextScanFeedsASheet() && !zoomOutsideASet)
        previewNextPage();
    else
        returnToFirstPage();
}

void CVortan::previewNextPage()
{
    if (m_lastError == kNoError)
        setParam(kParamCurrentPage, ++m_feederPageCount);
    if (m_lastError != kNoError)
        return resetMultiPagePreview();

    ++m_feederPage;
    m_feederResetPending = false;
    awaitRunOfSet();
    fire({kParamCacheSpoolReset, kParamPreview});
    ClearSelection();
}

void CVortan::returnToFirstPage()
{
    if (m_lastError == kNoError) {
        // Another page was shown, so the next step brings the first one back.
        if (getParam(kParamCurrentPage) != 1)
            awaitRunOfSet();
        setParam(kParamCurrentPage, 1);
        if (lastErrorEndsPages())
            resetMultiPagePreview();
        else
            m_feederPage = 1;
    }
    m_feederResetPending = true;
}

// The set goes on until the end of a run that sets off no other.
void CVortan::awaitRunOfSet() { m_pageRun = PageRun::kOfSet; }

// The set goes on from the timer between its runs. Should a preview for a hand-off have left the timer stopped, a call
// that the set holds up starts it, so that the set can end and the call be made again.
bool CVortan::holdsForPages()
{
    if (!previewsPages())
        return false;
    if (!m_timer && !m_synchronousRun)
        startTimer();
    return true;
}

// For a caller that pumps no messages: the sheets that a preview set off are previewed before the call returns, until
// the first page is shown again. Each run either sets off the next one or ends the set, unless the model refuses to
// run at all, and then the timer goes on with the set.
void CVortan::previewRestOfSet()
{
    const ScopedValue synchronous(m_synchronousRun);
    while (previewsPages() && !getParamBool(kParamJobsRefused))
        fire(kParamRunUntilIdle);
}

void CVortan::resetMultiPagePreview()
{
    fire({kParamDataInvalid, kParamClearRecords});
    m_rearmPending = false;
    m_rearmCommand = kDeferNothing;
    m_feederPageCount = 1;
    m_feederResetPending = true;
    m_lastError = kNoError;
}

}  // namespace dravix
