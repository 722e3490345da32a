#include <windows.h>

#include <algorithm>
#include <new>
#include <vector>

#include "platform/os_printer.h"

namespace dravix::platform {
namespace {

struct GdiDeleter {
    void operator()(HDC context) const { DeleteDC(context); }
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};

template <class Handle>
using Owned = std::unique_ptr<std::remove_pointer_t<Handle>, GdiDeleter>;

HDC contextOf(PrinterHandle printer) { return static_cast<HDC>(LongToHandle(printer)); }

HPALETTE createPalette(std::span<const tagPALETTEENTRY> entries)
{
    constexpr WORD kPaletteVersion = 0x300;
    // The two counts take the room of one entry.
    std::vector<tagPALETTEENTRY> block(1 + entries.size());
    std::ranges::copy(entries, block.begin() + 1);
    auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
    palette->palVersion = kPaletteVersion;
    palette->palNumEntries = static_cast<WORD>(entries.size());
    return CreatePalette(palette);
}

bool applyMapping(HDC context, const PageMapping& mapping)
{
    return SetMapMode(context, MM_ANISOTROPIC) && SetWindowOrgEx(context, 0, 0, nullptr) &&
           SetWindowExtEx(context, mapping.imagePixels.x, mapping.imagePixels.y, nullptr) &&
           SetViewportExtEx(context, mapping.devicePixels.x, mapping.devicePixels.y, nullptr) &&
           SetViewportOrgEx(context, mapping.origin.x, mapping.origin.y, nullptr);
}

class GdiCanvas final : public PageCanvas {
public:
    GdiCanvas(HDC context, std::span<const tagPALETTEENTRY> palette)
        : m_context(context), m_palette(palette.empty() ? nullptr : createPalette(palette))
    {
        if (m_palette) {
            m_oldPalette = SelectPalette(m_context, m_palette.get(), FALSE);
            RealizePalette(m_context);
        }
    }

    ~GdiCanvas() override
    {
        if (m_oldPalette) {
            SelectPalette(m_context, m_oldPalette, TRUE);
            RealizePalette(m_context);
        }
    }

    bool draw(const PrintBand& band) override
    {
        const int rows = StretchDIBits(m_context, 0, band.top, band.width, band.rows, 0, 0, band.width, band.rows,
                                       band.pixels.data(), reinterpret_cast<const BITMAPINFO*>(band.bitmapInfo.data()),
                                       DIB_RGB_COLORS, SRCCOPY);
        GdiFlush();
        // No rows is also GDI's answer for a band that leaves no mark.
        return rows > 0 || (rows == 0 && !leavesAMark(band));
    }

private:
    bool leavesAMark(const PrintBand& band) const
    {
        const RECT area{0, band.top, band.width, band.top + band.rows};
        POINT corners[] = {{area.left, area.top}, {area.right, area.bottom}};
        if (!LPtoDP(m_context, corners, 2))
            return true;
        return corners[0].x != corners[1].x && corners[0].y != corners[1].y && RectVisible(m_context, &area);
    }

    HDC m_context;
    Owned<HPALETTE> m_palette;
    HPALETTE m_oldPalette = nullptr;
};

class MemoryContext final : public RasterPrinter::Surface {
public:
    explicit MemoryContext(const PageRaster& layout) : m_context(CreateCompatibleDC(nullptr))
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = layout.size.x;
        info.bmiHeader.biHeight = -layout.size.y;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        void* pixels = nullptr;
        m_bitmap.reset(CreateDIBSection(m_context.get(), &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
        if (!m_bitmap || !SelectObject(m_context.get(), m_bitmap.get()))
            throw std::bad_alloc();
        handle = HandleToLong(m_context.get());
        page = {layout.size, layout.stride, {static_cast<uint8_t*>(pixels), layout.stride * layout.size.y}};
    }

private:
    // The context goes first, as it holds the bitmap.
    Owned<HBITMAP> m_bitmap;
    Owned<HDC> m_context;
};

}  // namespace

std::optional<PageMetrics> os::pageMetrics(PrinterHandle printer)
{
    const auto capability = [&](int index) { return GetDeviceCaps(contextOf(printer), index); };
    return PageMetrics{{capability(HORZRES), capability(VERTRES)}, {capability(LOGPIXELSX), capability(LOGPIXELSY)}};
}

int32_t os::callSpooler(PrinterHandle printer, SpoolerCall call, const std::string& documentName)
{
    const HDC context = contextOf(printer);
    const DOCINFOA document{sizeof document, documentName.c_str(), nullptr, nullptr, 0};
    switch (call) {
    case SpoolerCall::kStartDocument: return StartDocA(context, &document);
    case SpoolerCall::kStartPage: return StartPage(context);
    case SpoolerCall::kEndPage: return EndPage(context);
    case SpoolerCall::kEndDocument: return EndDoc(context);
    case SpoolerCall::kAbortDocument: return AbortDoc(context);
    }
    return kSpoolerError;
}

std::unique_ptr<PageCanvas> PageCanvas::open(PrinterHandle printer, const PageSetup& setup)
{
    const HDC context = contextOf(printer);
    SetStretchBltMode(context, setup.keepBlack ? BLACKONWHITE : COLORONCOLOR);
    if (!applyMapping(context, setup.mapping))
        return nullptr;
    return std::make_unique<GdiCanvas>(context, setup.palette);
}

std::unique_ptr<RasterPrinter::Surface> RasterPrinter::Surface::create(const PageRaster& layout)
{
    return std::make_unique<MemoryContext>(layout);
}

}  // namespace dravix::platform
