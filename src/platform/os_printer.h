// What win32/ and posix/ supply for printing, besides PageCanvas::open(). Not for use outside the layer.
#pragma once

#include "platform/printer.h"

namespace dravix::platform {

// The pixels of a RasterPrinter, and the handle through which they are drawn on.
class RasterPrinter::Surface {
public:
    virtual ~Surface() = default;

    // Gives pixels to a page that has its size and stride; throws std::bad_alloc.
    static std::unique_ptr<Surface> create(const PageRaster& layout);

    PrinterHandle handle = 0;
    PageRaster page;
};

namespace os {

std::optional<PageMetrics> pageMetrics(PrinterHandle printer);
int32_t callSpooler(PrinterHandle printer, SpoolerCall call, const std::string& documentName);

}  // namespace os
}  // namespace dravix::platform
