// Destinations that print the image, band by band as it arrives, on a device context that stays the caller's.
#pragma once

#include <memory>
#include <vector>

#include "pipeline/transform.h"
#include "platform/printer.h"

namespace dravix {

// One page. The derived class says where the image goes and sees to the document around the page.
class PrinterDest : public Tdest {
protected:
    PrinterDest(cParamRoot* root, platform::PrinterHandle dc);

    virtual platform::PageMapping placeOn(const platform::PageMetrics& page) const = 0;

    int32_t callSpooler(platform::SpoolerCall call) const;
    Status startPage();
    // Does nothing unless a page is being drawn.
    Status endPage();
    // Ends the document if it is wanted, its last page is whole and no cancel turns up; else aborts it. The device
    // context is then forgotten. `unanswered` is the status for a spooler that answers 0.
    Status closeDocument(bool wanted, Status unanswered);

    // Leaves the strip's lines in reverse order.
    Status onLinesAfter(int& lines, TstripBuf& strip) override;

    platform::PrinterHandle m_dc;

private:
    platform::PageSetup pageSetup(const platform::PageMetrics& page) const;
    bool cancelledWhilePumping() const;

    std::vector<uint8_t> m_bitmapInfo;
    std::unique_ptr<platform::PageCanvas> m_canvas;  // while a page is being drawn
    bool m_pageEnded = false;
};

// Prints the image at its true size, as a document of one page.
class Tprinter final : public PrinterDest {
public:
    Tprinter(cParamRoot* root, platform::PrinterHandle dc) : PrinterDest(root, dc) {}

private:
    platform::PageMapping placeOn(const platform::PageMetrics& page) const override;
    Status postInit() override;
    Status postClose() override;

    bool m_opened = false;
};

// Prints one page of a longer document. The view calls startDocument() on the first page's stage and endDocument() on
// the last one's.
class TfaxPrinter final : public PrinterDest {
public:
    TfaxPrinter(cParamRoot* root, platform::PrinterHandle dc) : PrinterDest(root, dc) {}

    Status startDocument();
    // Aborts the document when this page was not completed or the job is cancelled. kParamCancel may have been cleared
    // by now, so the view passes on how the page's run ended.
    Status endDocument(Status pageStatus = kNoError);

private:
    platform::PageMapping placeOn(const platform::PageMetrics& page) const override;
    Status postInit() override { return startPage(); }
    Status postClose() override { return endPage(); }
};

}  // namespace dravix
