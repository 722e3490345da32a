// Without Windows every printer is a RasterPrinter, and bands are stretched onto its page here.
#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/os_printer.h"

namespace dravix::platform {
namespace {

constexpr size_t kColorTableOffset = 40;
constexpr size_t kColorEntryBytes = 4;
constexpr size_t kPixelBytes = 3;

// The image pixels [first, last) that one device pixel shows.
struct Footprint {
    // `first` and `last` count from the start of the band, `device` from the edge of the page.
    int32_t device, first, last;

    bool showsSameAs(const Footprint& other) const { return first == other.first && last == other.last; }
};

// One direction of the mapping.
struct Axis {
    int64_t imagePixels, devicePixels, origin, pageSize;
    bool mergesDropped;

    int64_t toDevice(int64_t position) const
    {
        // Adding half the divisor rounds to the nearest device pixel. With 3 image pixels on 2
        // device pixels and origin 0, positions 0 to 3 land on 0, 1, 1 and 2.
        return origin + (2 * position * devicePixels + imagePixels) / (2 * imagePixels);
    }

    // For the device pixels under `count` image pixels from `start`, which the footprints count from. Both ends are
    // rounded by themselves, so that neighbouring bands meet exactly.
    std::vector<Footprint> footprints(int64_t start, int64_t count) const
    {
        const int64_t begin = toDevice(start);
        const int64_t length = toDevice(start + count) - begin;
        std::vector<Footprint> all;
        // The cut to the page is made here, while `step` still counts from the uncut `begin`, so a
        // band that starts left of or above the page keeps its scale. A `length` of 0 gives no
        // turns, hence no division by it.
        for (int64_t device = std::max<int64_t>(begin, 0); device < std::min(begin + length, pageSize); ++device) {
            const int64_t step = device - begin;
            // The image pixel under the centre of the device pixel. Shrinking 10 pixels to 4 takes
            // 1, 3, 6 and 8; when merging, the ranges are [0, 2), [2, 5), [5, 7) and [7, 10),
            // which leave no pixel out.
            const int64_t middle = (2 * step + 1) * count / (2 * length);
            const bool merges = mergesDropped && count > length;
            all.push_back({static_cast<int32_t>(device), static_cast<int32_t>(merges ? step * count / length : middle),
                           static_cast<int32_t>(merges ? (step + 1) * count / length : middle + 1)});
        }
        return all;
    }
};

// Rows fill whole 32-bit words: 3 pixels of 24 bits are 72 bits, so 12 bytes.
size_t strideOf(const PrintBand& band) { return (size_t{band.bitsPerPixel} * band.width + 31) / 32 * 4; }

bool isDrawable(const PrintBand& band)
{
    const unsigned bits = band.bitsPerPixel;
    // The colour table must be complete, so that no index in `colorsOfRow` can reach past it; for
    // 8 bits that takes 40 + 1024 bytes.
    const bool hasColors = bits == 24 || ((bits == 1 || bits == 4 || bits == 8) &&
                                          band.bitmapInfo.size() >= kColorTableOffset + (kColorEntryBytes << bits));
    // The signs are tested first, because `strideOf` would turn a negative width into a huge
    // unsigned number.
    return hasColors && band.width > 0 && band.rows > 0 && band.pixels.size() >= strideOf(band) * band.rows;
}

// Row `y` of the band, counted from its top, as blue, green, red.
std::span<const uint8_t> colorsOfRow(const PrintBand& band, int32_t y, std::vector<uint8_t>& scratch)
{
    // The last row comes first in memory, so `y` is turned round. The span runs on past this row
    // to the end of the band.
    const std::span<const uint8_t> row = band.pixels.subspan(strideOf(band) * (band.rows - 1 - y));
    const size_t bits = band.bitsPerPixel;
    if (bits == 24)
        return row;
    scratch.resize(kPixelBytes * band.width);
    for (size_t x = 0; x < static_cast<size_t>(band.width); ++x) {
        // The leftmost pixel sits in the highest bits. At 4 bits, `x` = 3 starts at bit 12: byte
        // 1, shifted by 0, which is its low half.
        const size_t index = row[x * bits / 8] >> (8 - bits - x * bits % 8) & ((1u << bits) - 1);
        std::copy_n(&band.bitmapInfo[kColorTableOffset + index * kColorEntryBytes], kPixelBytes,
                    &scratch[x * kPixelBytes]);
    }
    // The result points into `scratch` and holds until the next call with it.
    return scratch;
}

// Ink only adds: a device pixel keeps the bits that all the image pixels under it have.
void inkRow(std::span<const uint8_t> colors, std::span<const Footprint> columns, std::span<uint8_t> paper)
{
    for (const Footprint& column : columns) {
        for (int32_t x = column.first; x < column.last; ++x) {
            for (size_t channel = 0; channel < kPixelBytes; ++channel)
                paper[column.device * kPixelBytes + channel] &= colors[x * kPixelBytes + channel];
        }
    }
}

class RasterCanvas final : public PageCanvas {
public:
    RasterCanvas(PrinterHandle printer, const PageSetup& setup)
        : m_printer(printer), m_mapping(setup.mapping), m_keepBlack(setup.keepBlack)
    {
    }

    bool draw(const PrintBand& band) override
    {
        // Looked up for each band, so that a printer gone since `open` gives false.
        const RasterPrinter* printer = RasterPrinter::find(m_printer);
        if (!printer || !isDrawable(band))
            return false;
        const PageRaster& page = printer->page();
        const std::vector<Footprint> columns = axis(&Extent::x, page).footprints(0, band.width);
        const std::vector<Footprint> rows = axis(&Extent::y, page).footprints(band.top, band.rows);
        for (size_t i = 0; i < rows.size(); ++i) {
            const std::span<uint8_t> paper = page.row(rows[i].device);
            if (i > 0 && rows[i].showsSameAs(rows[i - 1])) {
                std::ranges::copy(page.row(rows[i - 1].device), paper.begin());
                continue;
            }
            for (int32_t y = rows[i].first; y < rows[i].last; ++y)
                inkRow(colorsOfRow(band, y, m_scratch), columns, paper);
        }
        return true;
    }

private:
    Axis axis(int32_t Extent::*along, const PageRaster& page) const
    {
        return {m_mapping.imagePixels.*along, m_mapping.devicePixels.*along, m_mapping.origin.*along, page.size.*along,
                m_keepBlack};
    }

    PrinterHandle m_printer;
    PageMapping m_mapping;
    bool m_keepBlack;
    std::vector<uint8_t> m_scratch;
};

class HeapSurface final : public RasterPrinter::Surface {
public:
    explicit HeapSurface(const PageRaster& layout) : m_pixels(layout.stride * layout.size.y)
    {
        static std::atomic<PrinterHandle> lastHandle = 0;
        // Counting up from 1 keeps 0 free, which means no device context, and the atomic gives
        // printers made on several threads different handles.
        handle = ++lastHandle;
        // `m_pixels` already has its final size here; resizing it later would leave `page`
        // pointing at freed memory.
        page = {layout.size, layout.stride, m_pixels};
    }

private:
    std::vector<uint8_t> m_pixels;
};

}  // namespace

// `platform::pageMetrics` comes here with handles that no RasterPrinter has.
std::optional<PageMetrics> os::pageMetrics(PrinterHandle) { return std::nullopt; }

int32_t os::callSpooler(PrinterHandle, SpoolerCall, const std::string&) { return kSpoolerError; }

std::unique_ptr<PageCanvas> PageCanvas::open(PrinterHandle printer, const PageSetup& setup)
{
    const auto& [image, device, origin] = setup.mapping;
    // Sizes of 0 or less are refused before a canvas exists, since `Axis::toDevice` divides by the
    // image size.
    if (!RasterPrinter::find(printer) || std::min({image.x, image.y, device.x, device.y}) <= 0)
        return nullptr;
    return std::make_unique<RasterCanvas>(printer, setup);
}

std::unique_ptr<RasterPrinter::Surface> RasterPrinter::Surface::create(const PageRaster& layout)
{
    return std::make_unique<HeapSurface>(layout);
}

}  // namespace dravix::platform
