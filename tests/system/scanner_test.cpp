// A session with a scanner behind it: the feeder, the network, faults, and several photos on the bed.
#include <algorithm>
#include <functional>
#include <optional>

#include "platform/file.h"
#include "platform/printer.h"
#include "system/support/session_test.h"

namespace dravix::test {
namespace {

using simulated::Color;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

using Scanner = SessionTest;

simulated::Scene plainScene(Color color) { return {600, 900, color, {}}; }

// A spooler that counts the pages, and fails the job once there are more than `most`, so that a print that would go on
// for ever ends.
platform::RasterPrinter::Spooler countingPagesUpTo(int most, int& pages)
{
    return [most, &pages](platform::SpoolerCall call, const platform::PageRaster&) {
        pages += call == platform::SpoolerCall::kEndPage ? 1 : 0;
        return pages > most ? platform::kSpoolerError : platform::kSpoolerDone;
    };
}

class Feeder : public SessionTest {
protected:
    void SetUp() override { loadSheets(); }

    // A red, a green and a blue sheet.
    void loadSheets()
    {
        scanner->feeder.width = 600;
        scanner->feeder.height = 900;
        scanner->feeder.sheets.clear();
        for (const Color color : {Color{0.6f, 0.03f, 0.03f}, Color{0.03f, 0.6f, 0.03f}, Color{0.03f, 0.03f, 0.6f}})
            scanner->feeder.sheets.push_back({plainScene(color)});
    }

    void startFeeding()
    {
        start();
        ASSERT_EQ(vortan->put_ADFEnabled(1), S_OK);
    }

    LONG page() const { return get(&IVortan::get_CurrentPageADFMultiPagePreview); }

    // A caller's click, made at a chosen moment of a set of pages.
    using Command = void (*)(IVortan4&);
    static void zoomIn(IVortan4& session)
    {
        session.put_SelectionRect({20, 20, 120, 120});
        session.Zoom();
    }

    // From the page shown on, each page of the set saves whole, in its sheet's colour.
    void expectEveryPageWhole()
    {
        for (const char* colors : {"rrrr", "gggg", "bbbb"}) {
            const Image saved = save();
            EXPECT_EQ(saved.height(), 600);
            EXPECT_EQ(quarterColors(saved), colors);
            vortan->NextPageADFMultiPagePreview();
        }
        EXPECT_THAT(errors(), IsEmpty());
    }
};

TEST_F(Feeder, OnePreviewKeepsEverySheetAndTheyAreSavedWithoutTheDriver)
{
    startFeeding();
    preview();
    EXPECT_EQ(get(&IVortan::get_TotalPagesADFMultiPagePreview), 3);
    EXPECT_EQ(page(), 1);
    scanner.script().clearLog();

    for (const char* colors : {"rrrr", "gggg", "bbbb"}) {
        EXPECT_EQ(quarterColors(save()), colors);
        EXPECT_EQ(quarterColors(received()), colors);
        vortan->NextPageADFMultiPagePreview();
    }
    EXPECT_EQ(page(), 3);
    vortan->PreviousPageADFMultiPagePreview();
    EXPECT_EQ(quarterColors(save()), "gggg");
    EXPECT_THAT(scanner.script().callsOf("ReadData"), IsEmpty());

    release();
    EXPECT_THAT(environment.temporary.list(), IsEmpty());
}

TEST_F(Feeder, AStepFromAZoomedPageZoomsOutFirst)
{
    startFeeding();
    preview();
    vortan->put_SelectionRect({20, 20, 120, 120});
    vortan->Zoom();
    settle();
    vortan->NextPageADFMultiPagePreview();
    EXPECT_EQ(page(), 1);
    settle();
    EXPECT_EQ(page(), 2);
    EXPECT_FALSE(get(&IVortan::get_CanUnZoom));
}

// Every band takes a second, so each step of the timer scans one. A sheet whose last band falls on the last step of a
// tick leaves the engine idle until the next tick, with the next page asked for but not yet begun, as a preview is
// until its first tick. A zoom or a page command made there, or made earlier and waiting for the engine, waits for the
// set of pages to end. An output, or a change of medium, is refused there as while a sheet scans.
TEST_F(Feeder, ACallDuringAFeederPreviewWaitsOrIsRefusedAndTakesNoSheet)
{
    // What a refused call might hand over; each row starts from none of it.
    int spooled = 0;
    const platform::RasterPrinter printer({{85, 110}, {10, 10}}, [&](auto, const auto&) {
        ++spooled;
        return platform::kSpoolerDone;
    });
    VN_TWAIN_IMAGE_INFO info{};
    tagLOGPALETTE* palette = nullptr;
    using Call = std::function<HRESULT()>;
    const Call zoom = [&] {
        zoomIn(*vortan.get());
        return S_OK;
    };
    const Call firstPage = [&] { return vortan->put_CurrentPageADFMultiPagePreview(1); };
    const Call previousPage = [&] { return vortan->PreviousPageADFMultiPagePreview(); };
    const Call preview = [&] { return vortan->Preview(); };
    const Call save = [&] { return saveAs("refused"); };
    const Call film = [&] { return vortan->put_BrelScanEnabled(1); };
    const Call negative = [&] { return vortan->put_PhotoNegativeEnabled(1); };
    const Call print = [&] { return vortan->Print(printer.handle()); };
    const Call handOver = [&] { return vortan->SaveToWIA(); };
    const Call handOffPreview = [&] { return vortan->PreviewToWIA(); };
    const Call describe = [&] { return vortan->get_TwainImageInfo(&info); };
    const Call paletteOfOutput = [&] { return vortan->PaletteDataAlloc(&palette); };
    const Call firstPhoto = [&] { return photos->put_CurrentPhoto(0); };
    struct Case {
        const char* name;
        const Call& call;
        HRESULT result;
        LONG lines;   // of each preview
        int ticks;    // from the preview to the call
        size_t tray;  // sheets still in it then
        bool busy;    // then
    };
    const Case cases[] = {
        {"zoom right after the preview", zoom, S_OK, 350, 0, 3, false},
        {"zoom between sheets 1 and 2", zoom, S_OK, 350, 2, 2, false},
        {"zoom between sheets 2 and 3", zoom, S_OK, 254, 3, 1, false},
        {"zoom while sheet 1 scans, replayed before sheet 2", zoom, S_OK, 350, 1, 2, true},
        {"zoom while the last sheet scans, replayed before page 1 is shown", zoom, S_OK, 350, 5, 0, true},
        {"zoom while sheet 2 scans, with no idle tick in the set", zoom, S_OK, 332, 2, 1, true},
        {"first page between sheets 1 and 2", firstPage, S_OK, 350, 2, 2, false},
        {"previous page between sheets 2 and 3", previousPage, S_OK, 254, 3, 1, false},
        {"preview between sheets 1 and 2", preview, S_OK, 350, 2, 2, false},
        {"save right after the preview", save, S_FALSE, 350, 0, 3, false},
        {"save between sheets 1 and 2", save, S_FALSE, 350, 2, 2, false},
        {"save while sheet 1 scans", save, S_FALSE, 350, 1, 2, true},
        {"film between sheets 1 and 2", film, S_OK, 350, 2, 2, false},
        {"negative film between sheets 1 and 2", negative, S_OK, 350, 2, 2, false},
        {"print right after the preview", print, S_FALSE, 350, 0, 3, false},
        {"print while sheet 1 scans", print, S_FALSE, 350, 1, 2, true},
        {"print between sheets 1 and 2", print, S_FALSE, 350, 2, 2, false},
        {"hand-off right after the preview", handOver, S_FALSE, 350, 0, 3, false},
        {"hand-off while sheet 1 scans", handOver, S_FALSE, 350, 1, 2, true},
        {"hand-off between sheets 1 and 2", handOver, S_FALSE, 350, 2, 2, false},
        {"hand-off preview right after the preview", handOffPreview, S_FALSE, 350, 0, 3, false},
        {"hand-off preview while sheet 1 scans", handOffPreview, S_FALSE, 350, 1, 2, true},
        {"hand-off preview between sheets 1 and 2", handOffPreview, S_FALSE, 350, 2, 2, false},
        {"image description right after the preview", describe, S_FALSE, 350, 0, 3, false},
        {"image description while sheet 1 scans", describe, S_FALSE, 350, 1, 2, true},
        {"image description between sheets 1 and 2", describe, S_FALSE, 350, 2, 2, false},
        {"palette right after the preview", paletteOfOutput, S_FALSE, 350, 0, 3, false},
        {"palette while sheet 1 scans", paletteOfOutput, S_FALSE, 350, 1, 2, true},
        {"palette between sheets 1 and 2", paletteOfOutput, S_FALSE, 350, 2, 2, false},
        {"current photo between sheets 1 and 2", firstPhoto, S_FALSE, 350, 2, 2, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        spooled = 0;
        palette = nullptr;
        loadSheets();
        startFeeding();
        vortan->put_AllowedRect({0, 0, 254, each.lines});
        sink->react = [&](const Event& event) {
            if (event.isImage(VN_IMAGECALLBACK_DIB_BUFFER))
                environment.clock.advance(1000);
            return S_OK;
        };
        ASSERT_EQ(vortan->Preview(), S_OK);
        for (int ticks = 0; ticks < each.ticks; ++ticks)
            tick();
        ASSERT_EQ(scanner->feeder.sheets.size(), each.tray);
        ASSERT_EQ(get(&IVortan::get_IsBusy), each.busy);
        platform::removeFile(folder / "refused");
        const size_t before = sink->events.size();
        EXPECT_EQ(each.call(), each.result);
        EXPECT_THAT(folder.list(), Not(Contains("refused")));
        if (each.result == S_FALSE) {
            EXPECT_TRUE(std::none_of(sink->events.begin() + before, sink->events.end(),
                                     [](const Event& sent) { return sent.kind == Event::kImage; }));
            EXPECT_EQ(spooled, 0);
            EXPECT_EQ(palette, nullptr);
        }
        settle();
        sink->react = nullptr;

        EXPECT_EQ(scanner->feeder.sheets.size(), 0u);
        EXPECT_EQ(get(&IVortan::get_TotalPagesADFMultiPagePreview), 3);
        EXPECT_EQ(page(), 1);
        EXPECT_EQ(get(&IVortan::get_CanUnZoom), &each.call == &zoom);
        EXPECT_FALSE(get(&IVortan::get_BrelScanEnabled));
        EXPECT_FALSE(get(&IVortan::get_PhotoNegativeEnabled));

        vortan->UnZoom();
        vortan->ClearSelection();
        expectEveryPageWhole();
    }
}

// The last progress of a sheet comes inside the step that ends its run, with the engine idle and the next sheet not
// yet asked for. A change of medium from there is left undone as between two sheets.
TEST_F(Feeder, AChangeOfMediumFromTheEndOfASheetTakesNoSheetFromTheSet)
{
    using Put = HRESULT (STDMETHODCALLTYPE IVortan::*)(LONG);
    for (const Put put : {&IVortan::put_BrelScanEnabled, &IVortan::put_PhotoNegativeEnabled}) {
        loadSheets();
        scanner->adapter.holder.lay(plainScene(Color::grey(0.3f)));
        startFeeding();
        std::optional<HRESULT> answer;
        sink->react = [&](const Event& event) {
            if (!answer && event.isImage(VN_IMAGECALLBACK_PERCENT_THERM) && !get(&IVortan::get_IsBusy))
                answer = (vortan.get()->*put)(1);
            return S_OK;
        };
        preview();
        sink->react = nullptr;

        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, S_OK);
        EXPECT_EQ(scanner->feeder.sheets.size(), 0u);
        EXPECT_EQ(get(&IVortan::get_TotalPagesADFMultiPagePreview), 3);
        EXPECT_FALSE(get(&IVortan::get_BrelScanEnabled));
        EXPECT_FALSE(get(&IVortan::get_PhotoNegativeEnabled));
        expectEveryPageWhole();
    }
}

// A page that the caller turns to is shown at the next step of the timer. A zoom or a second step made before then
// waits for it.
TEST_F(Feeder, ACommandRightAfterAPageStepActsOnThePageTurnedTo)
{
    const Command next = [](IVortan4& session) { session.NextPageADFMultiPagePreview(); };
    const Command third = [](IVortan4& session) { session.put_CurrentPageADFMultiPagePreview(3); };
    const Command zoom = zoomIn;
    const Command previous = [](IVortan4& session) { session.PreviousPageADFMultiPagePreview(); };
    struct Case {
        const char* name;
        Command step;
        Command command;
        LONG page;  // shown at the end
        const char* colors;
    };
    const Case cases[] = {
        {"next page, then a zoom", next, zoom, 2, "gggg"},
        {"page 3, then a zoom", third, zoom, 3, "bbbb"},
        {"next page, then the previous", next, previous, 1, "rrrr"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        loadSheets();
        startFeeding();
        preview();
        each.step(*vortan.get());
        each.command(*vortan.get());
        settle();

        EXPECT_EQ(page(), each.page);
        EXPECT_EQ(get(&IVortan::get_TotalPagesADFMultiPagePreview), 3);
        EXPECT_EQ(get(&IVortan::get_CanUnZoom), each.command == zoom);
        EXPECT_EQ(quarterColors(save()), each.colors);

        vortan->UnZoom();
        vortan->ClearSelection();
        vortan->put_CurrentPageADFMultiPagePreview(1);
        expectEveryPageWhole();
    }
}

// The page is there to be saved before it is shown.
TEST_F(Feeder, ASaveRightAfterAPageStepSavesThePageTurnedTo)
{
    startFeeding();
    preview();
    vortan->NextPageADFMultiPagePreview();
    EXPECT_EQ(saveAs("page"), S_OK);
    EXPECT_EQ(quarterColors(readPicture(folder / "page")), "gggg");
    settle();
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(get(&IVortan::get_TotalPagesADFMultiPagePreview), 3);
    EXPECT_THAT(errors(), IsEmpty());
}

// A preview for a hand-off leaves the timer stopped, as its caller pumps no messages, so it previews every sheet of the
// set inside the call. Nothing then waits for a tick: a change of medium takes effect, and the page shown is handed
// over whole. A preview after it goes on from the timer, which the first call that the set holds up starts.
TEST_F(Feeder, AHandOffPreviewKeepsEverySheetAndLeavesNoCallWaitingForATick)
{
    startFeeding();
    EXPECT_EQ(vortan->PreviewToWIA(), S_OK);
    EXPECT_EQ(scanner->feeder.sheets.size(), 0u);
    EXPECT_EQ(get(&IVortan::get_TotalPagesADFMultiPagePreview), 3);
    EXPECT_EQ(page(), 1);
    const Image previewed = received();
    EXPECT_EQ(previewed.height(), get(&IVortan::get_DrawRect).bottom);
    EXPECT_EQ(quarterColors(previewed), "rrrr");

    EXPECT_EQ(vortan->SaveToWIA(), S_OK);
    const Image handedOver = received();
    EXPECT_EQ(handedOver.height(), 600);
    EXPECT_EQ(quarterColors(handedOver), "rrrr");
    EXPECT_EQ(vortan->put_PhotoNegativeEnabled(1), S_OK);
    EXPECT_TRUE(get(&IVortan::get_PhotoNegativeEnabled));
    vortan->put_PhotoNegativeEnabled(0);

    loadSheets();
    EXPECT_EQ(vortan->Preview(), S_OK);
    EXPECT_EQ(vortan->put_PhotoNegativeEnabled(1), S_OK);
    settle();
    EXPECT_EQ(scanner->feeder.sheets.size(), 0u);
    EXPECT_EQ(page(), 1);
    EXPECT_FALSE(get(&IVortan::get_PhotoNegativeEnabled));
    expectEveryPageWhole();
}

// Nothing of a zoom's sheet is kept, so the pages begin with the preview after it.
TEST_F(Feeder, AZoomBeforeAnyPreviewTakesOneSheetAndTheNextPreviewKeepsTheRest)
{
    startFeeding();
    vortan->put_SelectionRect({20, 20, 120, 120});
    vortan->Zoom();
    settle();
    EXPECT_THAT(errors(), IsEmpty());
    EXPECT_EQ(scanner->feeder.sheets.size(), 2u);

    preview();
    EXPECT_THAT(errors(), IsEmpty());
    EXPECT_EQ(get(&IVortan::get_TotalPagesADFMultiPagePreview), 2);
    for (const char* colors : {"gggg", "bbbb"}) {
        EXPECT_EQ(quarterColors(save()), colors);
        vortan->NextPageADFMultiPagePreview();
    }
}

TEST_F(Feeder, SwitchedOffBetweenTwoSheetsItLeavesTheNextPreviewToTheFlatbed)
{
    startFeeding();
    startSlowPreview();
    sink->react = [&](const Event& event) {
        environment.clock.advance(1000);
        return event.isImage(VN_IMAGECALLBACK_DIB_HEADER) ? vortan->put_ADFEnabled(0) : S_OK;
    };
    while (get(&IVortan2::get_ADFEnabled))
        tick();
    sink->react = nullptr;
    settle();

    scanner->bed = plainScene({0.6f, 0.6f, 0.03f});
    for (int round = 0; round < 2; ++round) {
        scanner.script().clearLog();
        preview();
        EXPECT_THAT(scanner.script().callsOf("StartScan"), ::testing::SizeIs(1));
        EXPECT_EQ(quarterColors(received()), "yyyy");
    }
}

TEST_F(Feeder, SheetsInTheTrayDoNotMakeAFilmPreviewOrPrintGoOnForEver)
{
    scanner->adapter.holder.lay(plainScene(Color::grey(0.3f)));
    startFeeding();
    vortan->put_BrelScanEnabled(1);
    preview();
    EXPECT_EQ(scanner.device().scanCount, 1);

    int pages = 0;
    const platform::RasterPrinter printer({{85, 110}, {10, 10}}, countingPagesUpTo(5, pages));
    EXPECT_EQ(vortan->Print(printer.handle()), S_OK);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(scanner->feeder.sheets.size(), 3u);
}

TEST_F(Feeder, PrintsItsSheetsAsOneDocument)
{
    using enum platform::SpoolerCall;
    startFeeding();
    std::vector<platform::SpoolerCall> calls;
    std::vector<Image> pages;
    const platform::RasterPrinter printer({{850, 1100}, {100, 100}}, [&](auto call, const auto& page) {
        calls.push_back(call);
        if (call == kEndPage)
            pages.push_back(pictureOf(page));
        return platform::kSpoolerDone;
    });
    vortan->Print(printer.handle());
    EXPECT_THAT(calls, ElementsAre(kStartDocument, kStartPage, kEndPage, kStartPage, kEndPage, kStartPage, kEndPage,
                                   kEndDocument));
    EXPECT_THAT(errors(), IsEmpty());

    // The red and the blue sheet, at their true size in the middle of the page.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(darkBox(pages[0]), (tagRECT{325, 400, 525, 700}));
    EXPECT_EQ(darkBox(pages[2]), darkBox(pages[0]));
    EXPECT_GT(pages[2].at(425, 550, 2), pages[0].at(425, 550, 2));
}

// Printing goes on from sheet to sheet only while each page takes one from the tray. A page that a preview kept takes
// none, so sheets put in afterwards must not make it print for ever.
TEST_F(Feeder, AKeptPageIsPrintedOnceThoughSheetsWaitInTheTray)
{
    startFeeding();
    preview();
    loadSheets();
    int pages = 0;
    const platform::RasterPrinter printer({{85, 110}, {10, 10}}, countingPagesUpTo(5, pages));
    EXPECT_EQ(vortan->Print(printer.handle()), S_OK);
    EXPECT_EQ(pages, 1);
    EXPECT_THAT(errors(), IsEmpty());
    EXPECT_EQ(scanner->feeder.sheets.size(), 3u);
}

TEST_F(Feeder, SheetsWithMorePixelsThanThePageAreScaledDownBeforeTheFirst)
{
    startFeeding();
    vortan->put_FinalResolution(600);  // a sheet of 2 x 3 inches is 1200 x 1800 pixels
    std::vector<Image> pages;
    const platform::RasterPrinter printer({{850, 1100}, {100, 100}}, [&](auto call, const auto& page) {
        if (call == platform::SpoolerCall::kEndPage)
            pages.push_back(pictureOf(page));
        return platform::kSpoolerDone;
    });
    vortan->Print(printer.handle());
    EXPECT_THAT(errors(), IsEmpty());
    EXPECT_NEAR(get(&IVortan::get_PercentScale), 1100 * 100.0 / 1800, 0.01);

    // Printed at their true size: 2 x 3 inches at 61 percent. The green sheet is not dark in green.
    ASSERT_EQ(pages.size(), 3u);
    for (const Image& page : {pages[0], pages[2]}) {
        const tagRECT box = darkBox(page);
        EXPECT_NEAR(box.right - box.left, 200 * 1100 / 1800.0, 1);
        EXPECT_NEAR(box.bottom - box.top, 300 * 1100 / 1800.0, 1);
    }
}

TEST_F(Feeder, APrintThatCannotStartOrFinishOrIsCancelledIsReportedAndNeverCommitted)
{
    using enum platform::SpoolerCall;
    struct Case {
        const char* name;
        platform::SpoolerCall failing;  // the spooler says so
        int32_t answer;
        bool cancelOnSecondSheet;
        VN_ERROR error;
        std::vector<platform::SpoolerCall> calls;
    };
    const Case cases[] = {
        {"no document", kStartDocument, platform::kSpoolerOutOfDisk, false, kDiskFull, {kStartDocument}},
        {"no end",
         kEndDocument,
         platform::kSpoolerOutOfMemory,
         false,
         kMemoryError,
         {kStartDocument, kStartPage, kEndPage, kStartPage, kEndPage, kStartPage, kEndPage, kEndDocument}},
        {"cancelled",
         kEndDocument,
         platform::kSpoolerDone,
         true,
         kUserCancel,
         {kStartDocument, kStartPage, kEndPage, kStartPage, kEndPage, kAbortDocument}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        loadSheets();
        startFeeding();
        std::vector<platform::SpoolerCall> calls;
        const platform::RasterPrinter printer({{850, 1100}, {100, 100}}, [&](auto call, const auto&) {
            calls.push_back(call);
            return call == each.failing ? each.answer : platform::kSpoolerDone;
        });
        sink->react = [&](const Event& event) {
            const bool onSecondSheet = std::ranges::count(calls, kStartPage) == 2;
            return each.cancelOnSecondSheet && onSecondSheet && event.percent > 0 ? kCancelJob : S_OK;
        };
        EXPECT_EQ(vortan->Print(printer.handle()), S_OK);
        EXPECT_EQ(calls, each.calls);
        EXPECT_THAT(errors(), ElementsAre(each.error));
        sink->react = nullptr;
        release();
    }
}

TEST_F(Feeder, AtBestQualityEachPhotoIsPreviewedAndFedOnce)
{
    scanner->feeder.type = simulated::Feeder::kForPhotos;
    scanner->feeder.holdsSheet = true;
    startFeeding();
    vortan->put_BestQualityAPFEnabled(1);
    for (const char* colors : {"rrrr", "gggg"}) {
        EXPECT_EQ(quarterColors(save()), colors);
        EXPECT_EQ(quarterColors(received()), colors);
    }
}

TEST_F(Scanner, TheFeederCannotBeSwitchedToWhatIsNotThere)
{
    scanner->feeder.available = false;
    start();
    EXPECT_EQ(vortan->put_ADFEnabled(1), S_FALSE);

    scanner->feeder.available = true;
    scanner->scannerType = VN_SCROLL_FED;
    start();
    EXPECT_EQ(vortan->put_ADFEnabled(0), S_FALSE);
}

TEST_F(Scanner, TextsTravelBothWays)
{
    start();
    EXPECT_EQ(text(&IVortan3::get_HWModelString), scanner->identity.model);
    EXPECT_EQ(text(&IVortan3::get_HWFirmwareVersion), scanner->identity.firmware);
    EXPECT_EQ(text(&IVortan::get_DeviceName), scanner->identity.deviceName);
    vortan->put_HWLCDString(platform::Bstr(u"Scanning").get());
    EXPECT_EQ(text(&IVortan::get_HWLCDString), u"Scanning");

    for (const std::u16string& name : {scanner->identity.deviceName, std::u16string(u"another")}) {
        create();
        vortan->put_DeviceName(platform::Bstr(name).get());
        vortan->Startup();
        EXPECT_EQ(get(&IVortan::get_LastError), name == scanner->identity.deviceName ? kNoError : kMissingScannerError);
    }
}

TEST_F(Scanner, OnANetworkTheSinkDecidesWhetherToWait)
{
    struct Case {
        int32_t status;
        HRESULT answer;
        LONG wiaScan;
        HRESULT result;
        VN_ERROR error;
        std::vector<LONG> requests;
    };
    constexpr LONG kAsk = VN_MESSAGE_SHOW_NETWORK_DLG, kReady = VN_MESSAGE_SETPREFERENCES;
    const Case cases[] = {
        {VN_S_NETWORK_SCAN_WAITING, VN_S_NETWORK_CANCEL, 0, 0x00040004, kUserCancel, {kAsk}},
        {VN_S_NETWORK_SCAN_WAITING, VN_E_NETWORK_ERROR, 0, HRESULT(0x80040005), kScannerCommunicationsError, {kAsk}},
        {VN_S_NETWORK_SCAN_WAITING, VN_S_NETWORK_SCAN, 0, S_OK, kNoError, {kAsk, kReady}},
        {VN_S_NETWORK_SCAN_WAITING, S_OK, 0, S_OK, kNoError, {kAsk, kReady}},
        {VN_S_NETWORK_SCAN_WAITING, VN_S_NETWORK_CANCEL, 1, S_OK, kNoError, {kReady}},
        {VN_S_NETWORK_SCAN, VN_S_NETWORK_CANCEL, 0, S_OK, kNoError, {kReady}},
        {VN_S_NETWORK_CANCEL, VN_S_NETWORK_SCAN, 0, HRESULT(0x80040005), kNoError, {}},
    };
    scanner->version = 3;
    scanner->identity.connection = kPellamNetworkConnection;
    for (const Case& each : cases) {
        SCOPED_TRACE(&each - cases);
        scanner->networkStatus = each.status;
        create();
        sink->react = [&](const Event& event) { return event.kind == Event::kMessage ? each.answer : S_OK; };
        vortan->put_WIAScan(each.wiaScan);
        EXPECT_EQ(vortan->Startup(), each.result);
        EXPECT_EQ(get(&IVortan::get_LastError), each.error);
        EXPECT_EQ(sink->codes(Event::kMessage), each.requests);

        // One who declined is asked again, but only by `Startup` itself.
        if (each.result == kNetworkScanCancelled) {
            get(&IVortan::get_ImageType);
            EXPECT_EQ(vortan->Startup(), kNetworkScanCancelled);
            EXPECT_THAT(sink->codes(Event::kMessage), ElementsAre(kAsk, kAsk));
        }
    }
}

TEST_F(Scanner, AFaultInASaveReachesTheSinkLeavesNoFileAndTheNextScanWorks)
{
    scanner->bed = plainScene({0.03f, 0.6f, 0.03f});
    for (const char* call : {"StartScan", "BeginRead", "ReadData"}) {
        for (const UI_FILE_FORMAT format : {UI_BMP, UI_TIFF}) {
            SCOPED_TRACE(std::string(call) + " " + std::to_string(format));
            start();
            scanner.script().add({call, PELLAM_E_ADF_JAM, 1, simulated::Fault::Reach::kRestOfScan});
            EXPECT_EQ(saveAs("saved", format), S_OK);
            EXPECT_THAT(errors(), Contains(kADFJam));
            EXPECT_THAT(folder.list(), IsEmpty());

            vortan->ClearError();
            EXPECT_EQ(quarterColors(save(format)), "gggg");
            platform::removeFile(folder / "saved");
        }
    }
    release();
    EXPECT_EQ(scanner.device().references, 0);
}

TEST_F(Scanner, EachPhotoOnTheBedKeepsItsAreaAndItsSettings)
{
    scanner->bed = plainScene({0.6f, 0.03f, 0.03f}).fill({0.03f, 0.03f, 0.6f}, 0, 450, 600, 900);
    start();
    preview();
    photos->put_MultiPhotoEnabled(1);
    photos->AddPhoto({20, 20, 120, 120});
    vortan->put_FinalResolution(100);
    photos->AddPhoto({});
    photos->AddPhoto({50, 200, 200, 300});
    vortan->put_FinalResolution(300);
    settle();

    LONG count = 0;
    tagRECT* rectangles = nullptr;
    ASSERT_EQ(photos->GetAllPhotos(&count, &rectangles), S_OK);
    const platform::TaskPtr<tagRECT> owner(rectangles);
    ASSERT_EQ(count, 2);
    EXPECT_NEAR(rectangles[1].top, 200, 1);
    EXPECT_EQ(get(&IMultiPhoto::get_CurrentPhoto), 1);

    photos->put_CurrentPhoto(0);
    EXPECT_EQ(get(&IVortan::get_FinalResolution), 100);
    EXPECT_EQ(quarterColors(save()), "rrrr");
    photos->put_CurrentPhoto(1);
    EXPECT_EQ(quarterColors(save()), "bbbb");

    vortan->ClearSelection();
    EXPECT_EQ(get(&IMultiPhoto::get_NumberOfPhotos), 1);
}

}  // namespace
}  // namespace dravix::test
