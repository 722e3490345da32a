/*
 * Draws each strip of an image on a printer page as a separate bitmap and turns spooler answers
 * into statuses. startPage() prepares the bitmap header and opens a canvas, onLinesAfter() draws
 * one band and moves m_linesDone on, endPage() closes the page, and closeDocument() ends or aborts
 * the document. A canvas in m_canvas means that drawing can go on. Tprinter runs a whole document
 * around its page, while TfaxPrinter leaves the document's start and end to the view.
 */
#include "io/printing/printer_destination.h"

#include <cstddef>

#include "codecs/bytes.h"
#include "io/printing/page_placement.h"
#include "pipeline/dib.h"
#include "platform/messages.h"

namespace dravix {
namespace {

using platform::SpoolerCall;

constexpr const char* kDocumentName = "Scan";

// The named codes are matched first; of the others, a positive answer is success and a negative
// one is kBadThingError. Zero has no fixed meaning, so the caller chooses its status.
Status statusOf(int32_t spoolerAnswer, Status unanswered = kBadThingError)
{
    switch (spoolerAnswer) {
    case 0: return unanswered;
    case platform::kSpoolerOutOfMemory: return kMemoryError;
    case platform::kSpoolerOutOfDisk: return kDiskFull;
    case platform::kSpoolerUserAborted:
    case platform::kSpoolerProgramAborted: return kUserCancel;
    default: return spoolerAnswer > 0 ? kNoError : kBadThingError;
    }
}

bool isPrintable(const TimageFormat& image)
{
    return std::min({image.m_width, image.m_height, image.m_xResolution, image.m_yResolution}) > 0;
}

// Swaps in place from both ends inwards, and an odd middle line stays put: of five lines, 0 and 4
// change places, then 1 and 3.
void reverseLines(const TstripBuf& strip, int lines)
{
    for (int y = 0; y < lines / 2; ++y)
        std::ranges::swap_ranges(strip.line(y), strip.line(lines - 1 - y));
}

}  // namespace

PrinterDest::PrinterDest(cParamRoot* root, platform::PrinterHandle dc) : Tdest(root), m_dc(dc)
{
    // A printer draws only the bitmap layout: 8-bit samples in rows padded to four bytes, and bilevel pixels with their
    // black-and-white colour table. Sixteen-bit samples are not drawn as such, and unpadded rows come out sheared.
    m_outputMode = kLayoutDib;
}

int32_t PrinterDest::callSpooler(SpoolerCall call) const
{
    return m_dc ? platform::callSpooler(m_dc, call, kDocumentName) : platform::kSpoolerError;
}

Status PrinterDest::startPage()
{
    // What an earlier page left is cleared first, so a start that fails leaves no canvas and an
    // m_pageEnded of false.
    m_canvas.reset();
    m_linesDone = 0;
    m_pageEnded = false;
    CDibHeader header;
    header.setFormat(m_outFormat);
    m_bitmapInfo = header.packed();

    // The format is tested before the spooler is called, so an image without a size or resolution
    // starts no page.
    if (isPrintable(m_outFormat) && callSpooler(SpoolerCall::kStartPage) > 0) {
        if (const std::optional<platform::PageMetrics> page = platform::pageMetrics(m_dc))
            m_canvas = platform::PageCanvas::open(m_dc, pageSetup(*page));
    }
    return m_canvas ? kNoError : kBadThingError;
}

platform::PageSetup PrinterDest::pageSetup(const platform::PageMetrics& page) const
{
    platform::PageSetup setup{.mapping = placeOn(page), .keepBlack = m_outFormat.m_bitsPerPixel == 1, .palette = {}};
    if (const auto* palette = getParamPointer<const tagLOGPALETTE>(kParamLogPalette))
        setup.palette = {palette->palPalEntry, palette->palNumEntries};
    return setup;
}

Status PrinterDest::onLinesAfter(int& lines, TstripBuf& strip)
{
    if (lines == 0)
        return kNoError;
    // Each band is a bitmap of its own, bottom-up: the one kind that every printer driver takes.
    reverseLines(strip, lines);
    const std::span<const uint8_t> pixels = strip.bytes(0, lines);
    if (m_canvas) {
        // The bands share one header, so the height and byte count are rewritten for each; strips
        // may differ in length.
        store32(&m_bitmapInfo[offsetof(DibInfoHeader, height)], lines);
        store32(&m_bitmapInfo[offsetof(DibInfoHeader, imageSize)], pixels.size());
        const auto bits = static_cast<uint16_t>(m_outFormat.m_bitsPerPixel);
        // A failed draw drops the canvas. Later strips then return kPrintError undrawn, and
        // endPage() does not mark the page as ended.
        if (!m_canvas->draw({m_linesDone, m_outFormat.m_width, lines, bits, m_bitmapInfo, pixels}))
            m_canvas.reset();
    }
    m_linesDone += lines;
    return m_canvas ? kNoError : kPrintError;
}

Status PrinterDest::endPage()
{
    // The canvas goes only after the page, whose palette it holds.
    const std::unique_ptr<platform::PageCanvas> canvas = std::move(m_canvas);
    if (!canvas)
        return kNoError;
    const Status status = statusOf(callSpooler(SpoolerCall::kEndPage));
    m_pageEnded = status == kNoError;
    return status;
}

Status PrinterDest::closeDocument(bool wanted, Status unanswered)
{
    const bool complete = wanted && m_pageEnded;
    // Messages are pumped only when the document would otherwise be ended, which gives a cancel
    // its last chance to turn it into an abort.
    const bool cancelled = complete && cancelledWhilePumping();
    const int32_t answer =
        callSpooler(complete && !cancelled ? SpoolerCall::kEndDocument : SpoolerCall::kAbortDocument);
    // From here on callSpooler() answers kSpoolerError without reaching the device context.
    m_dc = 0;
    return cancelled ? kUserCancel : statusOf(answer, unanswered);
}

bool PrinterDest::cancelledWhilePumping() const
{
    if (!getParamBool(kParamCancel))
        platform::pumpMessages();
    // Read again, because a handler that ran during the pumping may have set it.
    return getParamBool(kParamCancel);
}

platform::PageMapping Tprinter::placeOn(const platform::PageMetrics& page) const
{
    return placeAtTrueSize(m_outFormat, page);
}

Status Tprinter::postInit()
{
    // Set before the document starts, so that postClose() also closes up after a start that
    // failed.
    m_opened = m_dc != 0;
    return callSpooler(SpoolerCall::kStartDocument) > 0 ? startPage() : kBadThingError;
}

Status Tprinter::postClose()
{
    if (!std::exchange(m_opened, false))
        return kNoError;
    // The page must end before the document, since closeDocument() goes by the m_pageEnded that
    // endPage() sets.
    const Status pageStatus = endPage();
    return firstFailure(pageStatus, closeDocument(true, kNoError));
}

platform::PageMapping TfaxPrinter::placeOn(const platform::PageMetrics& page) const
{
    if (getParamBool(kParamADFPrintScaleToFit))
        return placeToFit(m_outFormat, page);
    return placeAtPercent(m_outFormat, page, getParamDouble(kParamPercentScale));
}

Status TfaxPrinter::startDocument() { return statusOf(callSpooler(SpoolerCall::kStartDocument)); }

Status TfaxPrinter::endDocument(Status pageStatus) { return closeDocument(pageStatus != kUserCancel, kBadThingError); }

}  // namespace dravix
