// On Windows the pages of a RasterPrinter are drawn by GDI, on a memory device context.
#include <gmock/gmock.h>

#include <map>

#include "io/output_chain.h"
#include "io/printing/page_placement.h"
#include "io/printing/printer_destination.h"
#include "pipeline/palette.h"
#include "platform/messages.h"
#include "platform/overrides.h"

namespace dravix::test {
namespace {

using platform::PageMetrics;
using platform::SpoolerCall;
using testing::ElementsAre;
using enum SpoolerCall;

constexpr Rgb kWhite = {255, 255, 255};
constexpr Rgb kBlack = {0, 0, 0};
// Size in device pixels, then dots per inch: this page measures 7.5 x 10.5 inches, the small one
// 0.2 inches across.
constexpr PageMetrics kLargePage = {{4500, 6300}, {600, 600}};
constexpr PageMetrics kSmallPage = {{60, 80}, {300, 300}};

// A printer that draws into memory and records each spooler call. A call succeeds unless the test
// has put another answer for it into the map. The callback holds a pointer to this object, so it
// must not be copied or moved.
struct FakePrinter {
    explicit FakePrinter(const PageMetrics& page = kSmallPage)
        : raster(page, [this](SpoolerCall call, const platform::PageRaster&) {
              calls.push_back(call);
              return answers.contains(call) ? answers[call] : platform::kSpoolerDone;
          })
    {
    }

    Rgb at(int x, int y) const { return fromBgr(&raster.page().row(y)[3 * x]); }

    // The whole page, against a function of the device pixel.
    void expectPage(const std::function<Rgb(int, int)>& expected) const
    {
        for (int y = 0; y < raster.page().size.y; ++y) {
            for (int x = 0; x < raster.page().size.x; ++x) {
                // The plain comparison keeps the test macro out of the loop until a pixel differs;
                // the large page has over 28 million. The assertion then returns, so only the
                // first wrong pixel is reported.
                if (at(x, y) != expected(x, y)) {
                    ASSERT_EQ(at(x, y), expected(x, y)) << x << ", " << y;
                }
            }
        }
    }

    // The callback uses both containers, so they are declared before the raster: they are built
    // before it and destroyed after it.
    std::vector<SpoolerCall> calls;
    std::map<SpoolerCall, int32_t> answers;
    platform::RasterPrinter raster;
};

Image atDpi(int dpi, Image image)
{
    image.format.m_xResolution = image.format.m_yResolution = dpi;
    return image;
}

// Also checks that close() does no harm before the opening or after the run. The destination is
// gone on return, but the page remains in the printer for inspection.
Status print(FakeBus& bus, const FakePrinter& printer, Image image, int bandLines = 7)
{
    Tprinter destination(bus.root(), printer.raster.handle());
    OutputChain chain(std::move(image), destination);
    EXPECT_EQ(destination.close(), kNoError) << "closed unopened";
    const Status status = chain.run(bandLines);
    EXPECT_EQ(destination.close(), kNoError) << "closed again";
    return status;
}

TEST(Printing, AnImagePrintsCentredAtItsTrueSize)
{
    FakeBus bus;
    FakePrinter printer(kLargePage);
    ASSERT_EQ(print(bus, printer, atDpi(150, colorImage(600, 800)), 33), kNoError);
    EXPECT_THAT(printer.calls, ElementsAre(kStartDocument, kStartPage, kEndPage, kEndDocument));
    printer.expectPage([](int x, int y) {
        // 150 dpi on a 600 dpi page makes each image pixel 4 x 4 device pixels, 2400 x 3200 in
        // all. The margins are (4500 - 2400) / 2 = 1050 and (6300 - 3200) / 2 = 1550.
        const bool inside = x >= 1050 && x < 1050 + 2400 && y >= 1550 && y < 1550 + 3200;
        return inside ? colorAt((x - 1050) / 4, (y - 1550) / 4) : kWhite;
    });
}

TEST(Printing, BandsMeetAtAnyScaleAndThePageCutsOffTheRest)
{
    // Even at 700 dpi the image covers 85 x 107 device pixels, more than the page of 60 x 80. The
    // scales are not whole numbers and the bands have one or two lines, so a gap between bands
    // would show as white.
    for (const int dpi : {70, 210, 700}) {
        FakeBus bus;
        FakePrinter printer;
        ASSERT_EQ(print(bus, printer, atDpi(dpi, Image::blank(kPixelGrey16, 200, 250)), 1 + dpi % 3), kNoError) << dpi;
        printer.expectPage([](int, int) { return kBlack; });
    }
}

TEST(Printing, IndexedPixelsTakeTheirColoursAndThinBlackLinesSurviveShrinking)
{
    tagLOGPALETTE logical{0x300, 1, {{10, 20, 30, 0}}};
    FakeBus bus({{kParamLogPalette, &logical}});
    FakePrinter printer;
    Tpalette palette;
    palette.m_count = 2;
    palette.m_entries[1] = {1, 10, 20, 30};
    // Both images hold index 0 and then index 1; with 4 bits a pixel, the high half of the byte is
    // the first pixel.
    for (const auto& [type, secondIsOne] :
         {std::pair{kPixelIndexed4, std::vector<uint8_t>{0x01}}, {kPixelIndexed8, {0, 1}}}) {
        Image indexed = Image::blank(type, 2, 1);
        indexed.format.m_palette = &palette;
        indexed.bytes = secondIsOne;
        ASSERT_EQ(print(bus, printer, indexed), kNoError);
        // The 2 x 1 image is centred on 60 x 80, which puts its left pixel at (60 - 2) / 2 = 29
        // and its row at 39.
        EXPECT_EQ(printer.at(29, 39), kBlack);
        EXPECT_EQ(printer.at(30, 39), (Rgb{10, 20, 30}));
    }

    for (int column = 0; column < 4; ++column) {
        Image lines = atDpi(1200, Image::blank(kPixelBilevel, 240, 320));
        // Clears one bit in each byte, giving a black line every 8 pixels. Four image pixels
        // shrink into one device pixel, so the line falls into every even column whichever of the
        // four it occupies. Dropping columns instead of combining them would lose some of these
        // lines.
        std::ranges::fill(lines.bytes, ~(0x80 >> column));
        ASSERT_EQ(print(bus, printer, lines, 8), kNoError);
        printer.expectPage([](int x, int) { return x % 2 ? kWhite : kBlack; });
    }
}

TEST(Printing, ASpoolerFailureIsReportedAndAbortsTheDocument)
{
    struct Case {
        SpoolerCall failing;
        int32_t answer;
        Status status;
    };
    // The same failing call can give different statuses, depending on the spooler's answer. In
    // each case the abort must follow directly, with no further page or end of document.
    for (const Case& each : {Case{kStartDocument, 0, kBadThingError},
                             {kStartPage, 0, kBadThingError},
                             {kEndPage, 0, kBadThingError},
                             {kEndPage, platform::kSpoolerOutOfDisk, kDiskFull},
                             {kEndPage, platform::kSpoolerUserAborted, kUserCancel}}) {
        FakeBus bus;
        FakePrinter printer;
        printer.answers[each.failing] = each.answer;
        EXPECT_EQ(print(bus, printer, colorImage(4, 4)), each.status);
        EXPECT_THAT(std::span(printer.calls).last(2), ElementsAre(each.failing, kAbortDocument));
    }

    FakeBus bus;
    FakePrinter printer;
    printer.answers[kEndDocument] = platform::kSpoolerOutOfMemory;
    EXPECT_EQ(print(bus, printer, colorImage(4, 4)), kMemoryError);
    // Neither number is the handle of a printer made here, so the run must fail before anything is
    // drawn.
    for (const platform::PrinterHandle noPrinter : {0, 0x7654321}) {
        Tprinter destination(bus.root(), noPrinter);
        EXPECT_EQ(OutputChain(colorImage(4, 4), destination).run(), kBadThingError);
    }
}

TEST(Printing, ABandThatCannotBeDrawnIsAFailure)
{
    FakeBus bus;
    auto printer = std::make_unique<FakePrinter>();
    Tprinter destination(bus.root(), printer->raster.handle());
    OutputChain chain(colorImage(4, 4), destination);
    ASSERT_EQ(destination.open(), kNoError);
    // The printer goes away after a successful open, which leaves the destination with a handle
    // that no longer leads anywhere. The band is pulled directly because the failure wanted is
    // that of drawing, not of opening.
    printer.reset();
    TstripBuf band(destination.getOutputFormat());
    int lines = 4;
    ASSERT_TRUE(band.alloc(lines));
    EXPECT_EQ(destination.pull(lines, band), kPrintError);
}

TEST(Printing, ACancelWaitingAmongTheMessagesAbortsTheDocument)
{
    const platform::ManualClock clock;
    FakeBus bus;
    FakePrinter printer;
    // The timer is due at once, but the test itself handles no messages. The cancel reaches the
    // bus only if printing handles them along the way.
    platform::Timer click(0, [&] { bus.put(kParamCancel, true); });
    click.start();
    EXPECT_EQ(print(bus, printer, colorImage(4, 4)), kUserCancel);
    EXPECT_EQ(printer.calls.back(), kAbortDocument);
}

TEST(Printing, FedSheetsAreOneDocument)
{
    FakeBus bus({{kParamADFPrintScaleToFit, true}});
    FakePrinter printer;
    std::unique_ptr<TfaxPrinter> page;
    for (int sheet = 0; sheet < 3; ++sheet) {
        // The next object is built before the previous one is destroyed, and neither event may end
        // or abort the document. Only the first sheet starts it, and the last object ends it.
        page = std::make_unique<TfaxPrinter>(bus.root(), printer.raster.handle());
        ASSERT_EQ(sheet == 0 ? page->startDocument() : kNoError, kNoError);
        OutputChain chain(Image::blank(kPixelGrey16, 120, 120 - 20 * sheet), *page);
        ASSERT_EQ(chain.run(), kNoError);
        EXPECT_EQ(page->close(), kNoError);
        // Fitting 120 pixels to a width of 60 halves the sheet, so the heights are 60, 50 and 40,
        // set at the top of the page. As each sheet is shorter than the one before, leftovers of
        // the previous page would show below it.
        printer.expectPage([&](int, int y) { return y < 60 - 10 * sheet ? kBlack : kWhite; });
    }
    EXPECT_EQ(page->endDocument(), kNoError);
    EXPECT_THAT(printer.calls, ElementsAre(kStartDocument, kStartPage, kEndPage, kStartPage, kEndPage, kStartPage,
                                           kEndPage, kEndDocument));
}

TEST(Printing, AFedDocumentIsAbortedAfterACancelOrWithoutAPage)
{
    FakeBus bus;
    FakePrinter printer;
    TfaxPrinter cancelled(bus.root(), printer.raster.handle());
    ASSERT_EQ(OutputChain(colorImage(4, 4), cancelled).run(), kNoError);
    // A page was printed, yet the status given here turns the end into an abort. The next object
    // has printed no page and aborts even without such a status.
    cancelled.endDocument(kUserCancel);
    TfaxPrinter(bus.root(), printer.raster.handle()).endDocument();
    EXPECT_THAT(printer.calls, ElementsAre(kStartPage, kEndPage, kAbortDocument, kAbortDocument));
}

TEST(PagePlacement, FitsAndScales)
{
    TimageFormat image;
    image.m_xResolution = image.m_yResolution = 300;
    // A mapping says how many device pixels a number of image pixels becomes, so the printed size
    // is the image size times that ratio.
    const auto printedSize = [&](const platform::PageMapping& mapping) {
        return std::pair{1.0 * image.m_width * mapping.devicePixels.x / mapping.imagePixels.x,
                         1.0 * image.m_height * mapping.devicePixels.y / mapping.imagePixels.y};
    };
    // Allows 0.2 percent for rounding in the mapping, for instance 9 pixels in 4500.
    const auto about = [](double width, double height) {
        return testing::Pair(testing::DoubleNear(width, width / 500), testing::DoubleNear(height, height / 500));
    };

    image.m_width = image.m_height = 3000;
    // At true size the image would be 6000 pixels wide, so it shrinks to the page width. The
    // taller one below is limited by the page height instead.
    EXPECT_THAT(printedSize(placeToFit(image, kLargePage)), about(4500, 4500));
    image.m_height = 6300;
    EXPECT_THAT(printedSize(placeToFit(image, kLargePage)), about(3000, 6300));

    // An item of 2 x 3 inches; the page is 7.5 x 10.5.
    image.m_width = 600;
    image.m_height = 900;
    // An image that fits already is not enlarged: it stays 1200 wide, and (4500 - 1200) / 2 =
    // 1650.
    EXPECT_EQ(placeToFit(image, kLargePage).origin.x, 1650);
    // 149.5 is rounded to 150 percent: 1200 * 1.5 = 1800, whereas 1794 would be outside the
    // tolerance.
    EXPECT_THAT(printedSize(placeAtPercent(image, kLargePage, 149.5)), about(1800, 2700)) << "no scale is 100 percent";
    // 1000 percent is held to 400, though the result is still larger than the page.
    EXPECT_THAT(printedSize(placeAtPercent(image, kLargePage, 1000)), about(4800, 7200));
    image.m_xScale = image.m_yScale = 200;
    // A scale of 200 halves the item to 600 x 900, and 10 percent is raised to 25, which gives 150
    // x 225.
    EXPECT_THAT(printedSize(placeAtPercent(image, kLargePage, 10)), about(150, 225));
}

}  // namespace
}  // namespace dravix::test
