// Final images: files, transfers and printed pages.
#include <algorithm>

#include "platform/file.h"
#include "platform/printer.h"
#include "system/support/session_test.h"

namespace dravix::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Output = SessionTest;

// The image events from the opening of the progress window on, but for the start of the scan.
std::vector<LONG> jobEvents(const RecordingSink& sink)
{
    std::vector<LONG> codes = sink.codes(Event::kImage);
    std::erase(codes, VN_IMAGECALLBACK_SCAN_STARTED);
    // Starts at the first opening of the window, so a test that looks at a second job must clear
    // the events before it. Without an opening the result is empty.
    return {std::ranges::find(codes, VN_IMAGECALLBACK_CREATE_THERM), codes.end()};
}

TEST_F(Output, FilesAndTheTransferHoldTheSamePixels)
{
    startWithFile();
    vortan->put_FinalResolution(300);
    const Image bitmap = save(UI_BMP);
    // A save to a file opens and closes the progress window but sends no pixels to the sink.
    EXPECT_THAT(jobEvents(*sink.get()), ElementsAre(VN_IMAGECALLBACK_CREATE_THERM, VN_IMAGECALLBACK_DISPOSE_THERM));
    // The picture measures 2 by 3 inches, which at 300 pixels an inch makes 600 by 900. The sizes
    // expected in the other tests follow from the same measure.
    EXPECT_EQ(bitmap.width(), 600);
    EXPECT_EQ(bitmap.height(), 900);
    EXPECT_EQ(bitmap.format.m_xResolution, 300);
    EXPECT_EQ(quarterColors(bitmap), "rgby");
    // LZW loses nothing, so the pixels must match byte for byte.
    EXPECT_TRUE(save(UI_TIFFLZW).bytes == bitmap.bytes);

    // Otherwise jobEvents would begin at the window of the first save.
    sink->events.clear();
    EXPECT_EQ(vortan->SaveToWIA(), S_OK);
    EXPECT_THAT(jobEvents(*sink.get()), ElementsAre(VN_IMAGECALLBACK_CREATE_THERM, VN_IMAGECALLBACK_DIB_HEADER,
                                                    VN_IMAGECALLBACK_DIB_BUFFER, VN_IMAGECALLBACK_DISPOSE_THERM));
    EXPECT_TRUE(received().bytes == bitmap.bytes);
}

TEST_F(Output, IsTheSelectedAreaFromTheScannerAndFromAFile)
{
    writeTiff(inputs / "bed.tif", quarters());
    // The scanner gets the same picture that the file holds, so both rounds share one set of
    // expected numbers.
    scanner->bed = simulated::Scene::of(simulated::Picture::load(inputs / "bed.tif"));

    for (const bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile);
        fromFile ? startWithFile() : start();
        preview();
        // In pixels of the preview, as left, top, right and bottom: 120 wide and 100 high.
        vortan->put_SelectionRect({80, 100, 200, 200});
        vortan->put_FinalResolution(300);
        const Image image = save();

        // The page is 900 pixels high in the final image and 332 in the preview, so a preview
        // pixel covers about 2.71 final ones. The selection should come out near 325 by 271, and
        // one preview pixel is as exact as it can be.
        constexpr double kPreviewPixel = 900.0 / 332;
        EXPECT_NEAR(image.width(), 120 * kPreviewPixel, kPreviewPixel);
        EXPECT_NEAR(image.height(), 100 * kPreviewPixel, kPreviewPixel);
        // The size alone would not show that the right area was taken, so the red quarter at the
        // top left is measured too: along row 5 until green takes over, and down column 5 until
        // blue does.
        int redWidth = 0, redHeight = 0;
        while (redWidth < image.width() && image.at(redWidth, 5, 0) > image.at(redWidth, 5, 1))
            ++redWidth;
        while (redHeight < image.height() && image.at(5, redHeight, 0) > image.at(5, redHeight, 2))
            ++redHeight;
        // Red ends at 300 across and 450 down in the whole picture. The selection skips about 217
        // and 271 of these, which leaves about 83 and 179.
        EXPECT_NEAR(redWidth, 300 - 80 * kPreviewPixel, kPreviewPixel);
        EXPECT_NEAR(redHeight, 450 - 100 * kPreviewPixel, kPreviewPixel);
    }
}

TEST_F(Output, IsTurnedMirroredAndScaledAsThePreviewShows)
{
    struct Case {
        LONG turns, mirror;
        const char* colors;
    };
    // The colours are read from the top left, row by row. A clockwise turn of "rgby" brings the
    // blue quarter from the bottom left to the top left and red to the top right, hence "bryg";
    // the mirror swaps left and right, hence "gryb".
    for (const Case& each : {Case{1, 0, "bryg"}, {2, 0, "ybgr"}, {3, 0, "gyrb"}, {0, 1, "gryb"}}) {
        SCOPED_TRACE(each.colors);
        startWithFile();
        preview();
        for (int turn = 0; turn < each.turns; ++turn) {
            vortan->RotateClockwise();
            settle();
        }
        vortan->put_Mirror(each.mirror);
        vortan->put_FinalResolution(100);
        vortan->put_PercentScale(200);
        settle();
        // The preview must already show the turn and the mirror that the saved image is checked
        // for below.
        EXPECT_EQ(quarterColors(received()), each.colors);

        const Image image = save();
        EXPECT_EQ(quarterColors(image), each.colors);
        // 200 by 300 pixels at this resolution, doubled by the scale, makes 400 by 600; an odd
        // number of turns swaps the sides.
        EXPECT_NEAR(image.width(), each.turns % 2 ? 600 : 400, 2);
    }
}

TEST_F(Output, IsDescribedBeforehand)
{
    startWithFile();
    vortan->put_FinalResolution(150);
    tagLOGPALETTE* palette = nullptr;
    EXPECT_EQ(vortan->PaletteDataAlloc(&palette), S_OK);
    // A colour image has no palette: the call succeeds and hands back null.
    EXPECT_EQ(palette, nullptr);

    vortan->put_ImageType(VN_PALETTE_WEB);
    const VN_TWAIN_IMAGE_INFO info = get(&IVortan::get_TwainImageInfo);
    EXPECT_EQ(info.Layout, (tagRECT{0, 0, 300, 450}));
    EXPECT_EQ(info.Resolution, 150);
    EXPECT_EQ(info.ImageType, VN_PALETTE_WEB);

    vortan->PaletteDataAlloc(&palette);
    // The caller has to free the palette. The owner is set up before the assertion, which leaves
    // the test when it fails.
    const platform::TaskPtr<tagLOGPALETTE> owner(palette);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->palVersion, 0x300);
    const Rgb used = save().rgbAt(10, 10);
    // Palette entries have 8 bits a channel and Rgb has 16. Multiplying by 257 maps 0 to 0 and 255
    // to 65535 exactly, so a saved pixel can be compared for equality with the entry it was drawn
    // from.
    EXPECT_TRUE(std::ranges::any_of(std::span(&palette->palPalEntry[0], palette->palNumEntries), [&](auto entry) {
        return Rgb{entry.peRed * 257, entry.peGreen * 257, entry.peBlue * 257} == used;
    }));

    vortan->put_AutoCropEnabled(1);
    // With automatic cropping the size is not known before the scan, so the layout is empty.
    EXPECT_EQ(get(&IVortan::get_TwainImageInfo).Layout, tagRECT{});
}

TEST_F(Output, ACancelledSaveSucceedsAsACallLeavesNoFileAndTheNextOneWorks)
{
    for (const UI_FILE_FORMAT format : {UI_BMP, UI_TIFF}) {
        startWithFile();
        // Cancels at the first event beyond 30 percent, when the job is well under way.
        sink->react = [](const Event& event) { return event.percent > 30 ? kCancelJob : S_OK; };
        // The call itself succeeds; the cancelling shows in LastError.
        EXPECT_EQ(saveAs("saved", format), S_OK);
        EXPECT_EQ(get(&IVortan::get_LastError), kUserCancel);
        EXPECT_THAT(folder.list(), IsEmpty());

        // The hook would cancel the next save as well.
        sink->react = nullptr;
        vortan->ClearError();
        EXPECT_EQ(quarterColors(save(format)), "rgby");
        // The next format expects an empty folder after its cancelled save.
        platform::removeFile(folder / "saved");
    }
}

TEST_F(Output, ASaveWithoutAFormatOrAJpegQualityWritesNothingAndSaysSo)
{
    // The first two cases have a known format and a quality that is not positive; the last two
    // have a positive quality, so that the format alone is at fault.
    for (const auto& [format, quality] : {std::pair<int, int>{UI_JPEG, 0}, {UI_JPEG, -5}, {UI_PNG + 1, 2}, {-1, 2}}) {
        SCOPED_TRACE(format);
        startWithFile();
        vortan->put_JPEGCompressionQuality(quality);
        // As with a cancelled save, the call returns success and the failure arrives as an error.
        EXPECT_EQ(saveAs("saved", static_cast<UI_FILE_FORMAT>(format)), S_OK);
        EXPECT_THAT(errors(), ElementsAre(kProgrammerError));
        EXPECT_THAT(folder.list(), IsEmpty());
        EXPECT_FALSE(get(&IVortan::get_IsBusy));
    }
}

TEST_F(Output, ATransferThatEndsShortIsFilledWithUnpaddedWhiteRows)
{
    // The bed has 100 lines, but the scanner stops after 90, so about 10 rows have to be made up.
    scanner->bed = {.width = 1001, .height = 100, .ground = simulated::Color::grey(0.2f), .things = {}};
    scanner->electronics.endsAtLine = 90;
    start();
    vortan->put_FinalResolution(300);
    vortan->SaveToWIA();

    const auto fillers = std::ranges::count_if(sink->events, [](const Event& event) {
        // 1001 pixels of 3 bytes make 3003. A bitmap row would be padded to 3004, so the odd width
        // tells an unpadded row from a padded one.
        return event.percent == 99 && event.bytes == std::vector<uint8_t>(3003, 0xFF);
    });
    EXPECT_NEAR(fillers, 10, 1);
    // The receiver still gets the full height that it was told to expect.
    EXPECT_EQ(received().height(), 100);
    EXPECT_EQ(sink->codes(Event::kImage).back(), VN_IMAGECALLBACK_DISPOSE_THERM);
}

TEST_F(Output, IsPrintedAtItsTrueSize)
{
    startWithFile();
    const platform::RasterPrinter printer({{400, 500}, {100, 100}}, [](auto, auto) { return platform::kSpoolerDone; });
    EXPECT_EQ(vortan->Print(printer.handle()), S_OK);
    EXPECT_THAT(errors(), IsEmpty());

    const Image page = pictureOf(printer.page());
    // At 100 pixels an inch the picture takes 200 by 300 of the 400 by 500 page. It starts at 100,
    // 100, which leaves 100 pixels free on each side.
    EXPECT_EQ(quarterColors(Image::rgb(200, 300, [&](int x, int y) { return page.rgbAt(100 + x, 100 + y); })), "rgby");
    // Three pixels to the left of the edge at 100 the paper must be white, and three to the right
    // it must not be. The distance leaves room for an edge that is not quite sharp.
    EXPECT_EQ(page.rgbAt(97, 250), (Rgb{65535, 65535, 65535}));
    EXPECT_NE(page.rgbAt(103, 250), page.rgbAt(97, 250));
}

TEST_F(Output, APrinterThatRefusesTheDocumentIsReported)
{
    startWithFile();
    std::vector<platform::SpoolerCall> calls;
    const platform::RasterPrinter printer({{400, 500}, {100, 100}}, [&](auto call, auto) {
        calls.push_back(call);
        // Refuses only the start of the document, with 0, and accepts whatever is called after it.
        return call == platform::SpoolerCall::kStartDocument ? 0 : platform::kSpoolerDone;
    });
    EXPECT_EQ(vortan->Print(printer.handle()), S_OK);
    EXPECT_THAT(errors(), ElementsAre(kBadThingError));
    // After the refusal no page is sent; the document is only aborted.
    EXPECT_THAT(calls, ElementsAre(platform::SpoolerCall::kStartDocument, platform::SpoolerCall::kAbortDocument));
}

}  // namespace
}  // namespace dravix::test
