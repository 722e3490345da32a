// The pages of a feeder preview: one is held, and the others wait in the page file.
#include "pipeline/cache/image_cache.h"

namespace dravix {

void TnoRescanCache::forgetPages()
{
    // The old file goes first, which frees its name.
    m_pages.reset();
    m_pages.emplace(getParamBool(kParamDeepPixelEnabled));
    m_currentPage = 1;
    m_pageCount = 0;
    m_pageStored = false;
}

void TnoRescanCache::moveToPage(int page)
{
    if (page < 1 || page == m_currentPage)
        return;

    const bool unsaved = m_pages->count() < m_currentPage && m_currentPage <= m_pageCount;
    if (unsaved && m_lastError != kUserCancel && (m_lastError != kNoError || !m_pages->append(m_image)))
        setParam(kParamLastError, kFileWriteError);
    else if (m_lastError == kNoError)
        fire(kParamStoreRecord);

    if (!m_pageStored && getParamBool(kParamADFEnabled) && getParamBool(kParamADFReady)) {
        // The sheets are still coming in, and the next preview records this page.
        m_currentPage = page;
        // Or the next preview would show the zoomed page again, and leave the sheet in the tray.
        m_zoomed = false;
    } else if (page <= m_pageCount && m_lastError == kNoError) {
        m_currentPage = page;
        fire(kParamCacheStoreRecord);
        m_pageStored = true;
    }
}

void TnoRescanCache::loadPage()
{
    if (m_lastError != kNoError || m_currentPage == m_loadedPage)
        return;
    release();
    fire(kParamCacheSpoolReset);

    const ScanSource source = m_source.source();
    CachedImage page = m_loadProgress && !m_selectionServe ? readPageWithProgress() : m_pages->load(m_currentPage, {});
    // The progress reaches the caller, who may have chosen another source meanwhile, and the page with it.
    if (m_source.source() != source)
        return;
    if (!page) {
        setParam(kParamLastError, kFileReadError);
        return;
    }
    hold(std::move(page));
    m_loadedPage = m_currentPage;
    m_pageStored = true;
    fire({kParamRecallRecord, kParamCacheGeometryRestored});
}

CachedImage TnoRescanCache::readPageWithProgress()
{
    fire(kParamProgressBegin);
    setParam(kParamProgressTotal, m_pages->heightOf(m_currentPage));
    CachedImage page = m_pages->load(m_currentPage, [this](int32_t rowsDone) {
        setParam(kParamProgressDone, rowsDone);
        if (getParamBool(kParamPreviewMode))
            fire(kParamPercentDone);
    });
    setParam(kParamProgressTotal, 0);
    fire(kParamProgressEnd);
    return page;
}

}  // namespace dravix
