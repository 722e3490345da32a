/*
 * Sends printer calls either to a living RasterPrinter or to the operating system. A table maps
 * handles to printers: the constructor enters a printer, the destructor takes it out, and
 * `pageMetrics` and `callSpooler` ask `find` first. The mutex guards the table alone, not the
 * printers in it, so an owner must keep its printer alive while others use it.
 */
#include "platform/printer.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/os_printer.h"

namespace dravix::platform {
namespace {

constexpr uint8_t kPaper = 255;

struct HandleTable {
    std::mutex mutex;
    std::map<PrinterHandle, RasterPrinter*> printers;
};

HandleTable& handleTable()
{
    static HandleTable table;
    return table;
}

// Rows are padded to 4 bytes: 5 pixels take 15 bytes, so 16. `pixels` stays empty, as the memory
// belongs to the surface.
PageRaster layoutOf(Extent size) { return {size, (size_t{3} * size.x + 3) / 4 * 4, {}}; }

}  // namespace

std::optional<PageMetrics> pageMetrics(PrinterHandle printer)
{
    const RasterPrinter* raster = RasterPrinter::find(printer);
    const std::optional<PageMetrics> page = raster ? raster->metrics() : os::pageMetrics(printer);
    // A size or resolution of 0 or less counts as no printer.
    return page && std::min({page->size.x, page->size.y, page->dpi.x, page->dpi.y}) > 0 ? page : std::nullopt;
}

int32_t callSpooler(PrinterHandle printer, SpoolerCall call, const std::string& documentName)
{
    RasterPrinter* raster = RasterPrinter::find(printer);
    return raster ? raster->call(call) : os::callSpooler(printer, call, documentName);
}

RasterPrinter::RasterPrinter(const PageMetrics& metrics, Spooler onCall)
    : m_metrics(metrics), m_onCall(std::move(onCall)), m_surface(Surface::create(layoutOf(metrics.size)))
{
    // Entered last, since `handle()` needs the surface.
    const std::lock_guard lock(handleTable().mutex);
    handleTable().printers[handle()] = this;
}

RasterPrinter::~RasterPrinter()
{
    const std::lock_guard lock(handleTable().mutex);
    handleTable().printers.erase(handle());
}

RasterPrinter* RasterPrinter::find(PrinterHandle printer)
{
    const std::lock_guard lock(handleTable().mutex);
    const auto found = handleTable().printers.find(printer);
    return found == handleTable().printers.end() ? nullptr : found->second;
}

PrinterHandle RasterPrinter::handle() const { return m_surface->handle; }

const PageRaster& RasterPrinter::page() const { return m_surface->page; }

int32_t RasterPrinter::call(SpoolerCall call)
{
    // Whitened before `m_onCall` sees the page, row padding included.
    if (call == SpoolerCall::kStartPage)
        std::ranges::fill(page().pixels, kPaper);
    return m_onCall(call, page());
}

}  // namespace dravix::platform
