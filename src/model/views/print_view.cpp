/*
 * Prints the final image either as a single page or as a document of several pages. Both ways run
 * each page as an output job that builds a chain ending in a printer destination and pulls it to
 * the end. In a document each page has its own TfaxPrinter, so m_documentStarted carries across
 * pages whether startDocument is still due and whether endDocument is owed.
 */
#include "model/views/print_view.h"

#include "io/printing/printer_destination.h"

namespace dravix {

TIMprint::TIMprint() { m_printNeuron.provide({kParamPrintPage, kParamPrintAdfPages}); }

// Defined here because the header only declares TfaxPrinter, and unique_ptr needs the complete
// type to delete it.
TIMprint::~TIMprint() = default;

void TIMprint::set(ParamKey key, ParamValue value)
{
    // The refusal test guards printPages because that resets the image type at its end, whether or
    // not a page was printed.
    if (key == kParamPrintPage)
        print(value.asInt());
    else if (!refusesJobs())
        printPages(value.asInt());
}

void TIMprint::print(int32_t printer)
{
    runOutputJob({}, [&] {
        m_onePage = std::make_unique<Tprinter>(m_root, printer);
        buildOutputChain(m_conv8, *m_onePage);
        return withProgressWindow([this] { return runToEnd(); });
    });
}

void TIMprint::printPages(int32_t printer)
{
    const bool feeding = m_bus.getParamBool(kParamADFReady) && m_bus.getParamBool(kParamADFEnabled);
    // A page served from what a preview kept takes no sheet, and the tray would never run empty: the next page is due
    // only after one that was fed.
    int64_t fed = sheetsFed();
    const auto another = [&] {
        if (!feeding)
            return m_bus.getParam(kParamPrintRepeat) == 1;
        // Moves the count on and compares it with the last: 0 then 1 means a sheet was fed, 1 then
        // 1 that none was, which ends the document.
        const int64_t before = std::exchange(fed, sheetsFed());
        return fed > before && m_bus.getParamBool(kParamADFReady);
    };

    m_documentStarted = false;
    Status status = faxPage(printer);
    while (status == kNoError && another())
        status = faxPage(printer);

    // Also ends a document whose page failed, passing on that status. An error from ending is
    // published only after good pages, so it never hides the earlier one.
    const Status ended = m_documentStarted ? m_pages->endDocument(status) : kNoError;
    if (status == kNoError && ended != kNoError)
        m_bus.setParam(kParamLastError, ended);
    m_bus.setParam(kParamImageType, kImageBitmap);
}

Status TIMprint::faxPage(int32_t printer)
{
    const auto prepare = [&] {
        m_pages = std::make_unique<TfaxPrinter>(m_root, printer);
        // Only before the document starts, so later pages keep the first page's scale. It precedes
        // the event below because listeners such as the no-rescan cache read the scale then.
        if (!m_documentStarted && m_bus.getParamBool(kParamADFPrintScaleToFit))
            scaleToFit(printer);
        m_bus.fire(kParamPublishScanArea);
        return kNoError;
    };
    const auto printPage = [this] {
        if (Status status = m_documentStarted ? kNoError : m_pages->startDocument())
            return status;
        // Set before the run, so that a page failing midway still leads to endDocument.
        m_documentStarted = true;
        return runToEnd();
    };
    return runOutputJob(prepare, [&] {
        buildOutputChain(m_conv8, *m_pages);
        return withProgressWindow(printPage);
    });
}

// Lowers the scale until the image has no more pixels than the printable area.
void TIMprint::scaleToFit(int32_t printer)
{
    const std::optional<platform::PageMetrics> page = platform::pageMetrics(printer);
    if (!page)
        return;
    const double percent = m_bus.getParamDouble(kParamPercentScale);
    // An output of 3000 pixels at 100 percent on a page of 2400 gives 80. The smaller result
    // serves both sides, which keeps the proportions.
    const auto fitted = [&](ParamKey outputPixels, int32_t pagePixels) {
        const int32_t pixels = truncateTo(m_bus.getParamDouble(outputPixels));
        return pixels > pagePixels ? pagePixels * percent / pixels : percent;
    };
    m_bus.setParamDouble(kParamPercentScale,
                         std::min(fitted(kParamScaleFactorX, page->size.x), fitted(kParamScaleFactorY, page->size.y)));
}

}  // namespace dravix
