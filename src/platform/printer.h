// Printing on a device context that the caller owns. On Windows the handle is an HDC and the drawing is GDI's. A
// RasterPrinter, whose pages are pictures in memory, gives a handle on every platform.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "dravix/com_base.h"

namespace dravix::platform {

// The interfaces pass a device context as a 32-bit integer; 0 is none.
using PrinterHandle = int32_t;

struct Extent {
    int32_t x = 0, y = 0;
};

struct PageMetrics {
    Extent size;  // of the printable area, in device pixels
    Extent dpi;
};

// Nothing when the handle is not a printer's.
std::optional<PageMetrics> pageMetrics(PrinterHandle printer);

enum class SpoolerCall { kStartDocument, kStartPage, kEndPage, kEndDocument, kAbortDocument };

// What the spooler answers. Every positive number is a success, and every other a failure.
inline constexpr int32_t kSpoolerDone = 1;
inline constexpr int32_t kSpoolerError = -1;
inline constexpr int32_t kSpoolerProgramAborted = -2;
inline constexpr int32_t kSpoolerUserAborted = -3;
inline constexpr int32_t kSpoolerOutOfDisk = -4;
inline constexpr int32_t kSpoolerOutOfMemory = -5;

// Only kStartDocument takes a name.
int32_t callSpooler(PrinterHandle printer, SpoolerCall call, const std::string& documentName = {});

// `imagePixels` of the image cover `devicePixels` of the page, and the image's top left corner lies at `origin`.
struct PageMapping {
    Extent imagePixels;
    Extent devicePixels;
    Extent origin;
};

struct PageSetup {
    PageMapping mapping;
    bool keepBlack = false;                    // when shrinking: a dropped black pixel blackens its neighbour
    std::span<const tagPALETTEENTRY> palette;  // for a device that has one; may be empty
};

// Whole rows of an image, as a device-independent bitmap of 1, 4, 8 or 24 bits per pixel.
struct PrintBand {
    int32_t top, width, rows;
    uint16_t bitsPerPixel;
    std::span<const uint8_t> bitmapInfo;  // the 40-byte header, with `rows` as its height, and the colour table
    std::span<const uint8_t> pixels;      // the last row first, each padded to 4 bytes
};

// Draws on the page that has been started. The device gets its own palette back when the object goes.
class PageCanvas {
public:
    virtual ~PageCanvas() = default;

    // Null when the device refuses the set-up.
    static std::unique_ptr<PageCanvas> open(PrinterHandle printer, const PageSetup& setup);

    // What falls outside the page is cut off, which is no failure.
    [[nodiscard]] virtual bool draw(const PrintBand& band) = 0;
};

// The top row first; each pixel is blue, green, red.
struct PageRaster {
    Extent size;
    size_t stride = 0;
    std::span<uint8_t> pixels;

    std::span<uint8_t> row(int32_t y) const { return pixels.subspan(y * stride, size_t{3} * size.x); }
};

// A printer whose page is a raster, white at each kStartPage. Its owner plays the spooler: `onCall` sees each call with
// the page as it stands, and gives the answer. Only code in the same module knows the handle as a printer; to any other
// it is, on Windows, a memory device context.
class RasterPrinter {
public:
    using Spooler = std::function<int32_t(SpoolerCall, const PageRaster&)>;

    RasterPrinter(const PageMetrics& metrics, Spooler onCall);  // throws std::bad_alloc
    RasterPrinter(const RasterPrinter&) = delete;
    RasterPrinter& operator=(const RasterPrinter&) = delete;
    ~RasterPrinter();

    // Null when no living RasterPrinter has this handle.
    static RasterPrinter* find(PrinterHandle printer);

    PrinterHandle handle() const;
    const PageMetrics& metrics() const { return m_metrics; }
    const PageRaster& page() const;
    int32_t call(SpoolerCall call);

    class Surface;

private:
    PageMetrics m_metrics;
    Spooler m_onCall;
    std::unique_ptr<Surface> m_surface;
};

}  // namespace dravix::platform
