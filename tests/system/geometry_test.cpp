// What the caller selects is what is saved, at the size, resolution and orientation asked for.
#include <algorithm>
#include <cmath>

#include "system/support/session_test.h"

namespace dravix::test {
namespace {

using ::testing::IsEmpty;

// In bed units.
constexpr LONG kPageWidth = 600, kPageHeight = 900;
// 120 wide and 90 high, and off the middle of the page, so that a wrong turn or mirroring shows in
// its size or place.
constexpr tagRECT kMark{150, 300, 270, 390};
// Leaves 60 units to the left of the mark, above and below it, but 120 to the right, so a mirrored
// cut would not pass for a right one.
constexpr tagRECT kAroundMark{90, 240, 390, 450};

// The two files show the same page at 300 and at 100 dpi; the bed and the feeder belong to the
// simulated scanner.
enum class Source { kFile, kCoarseFile, kBed, kFeeder };
constexpr Source kPreviewedSources[] = {Source::kFile, Source::kBed, Source::kFeeder};

// Takes the tolerance first. Each edge is compared by itself, so a size may be off by twice the
// tolerance.
MATCHER_P2(IsWithin, tolerance, expected, "is within " + testing::PrintToString(tolerance) + " of the rectangle")
{
    *result_listener << testing::PrintToString(expected);
    return std::max({std::abs(arg.left - expected.left), std::abs(arg.top - expected.top),
                     std::abs(arg.right - expected.right), std::abs(arg.bottom - expected.bottom)}) <= tolerance;
}

tagRECT boundsOf(const Image& picture) { return {0, 0, picture.width(), picture.height()}; }
tagRECT grown(const tagRECT& box, LONG by) { return {box.left - by, box.top - by, box.right + by, box.bottom + by}; }

Image markedPage(int dpi)
{
    // Bed units per pixel, which must come out whole: 1 at 300 dpi, 3 at 100 dpi. The edges of the
    // mark are multiples of 3, so the coarse page holds it exactly, from column 50 up to 90.
    const int step = 300 / dpi;
    Image page = Image::rgb(kPageWidth / step, kPageHeight / step, [&](int column, int row) {
        const int x = column * step, y = row * step;
        const int level = x >= kMark.left && x < kMark.right && y >= kMark.top && y < kMark.bottom ? 0 : kMaxSample;
        return Rgb{level, level, level};
    });
    // With the resolution recorded, both pages have the same physical size despite their different
    // pixel counts.
    page.format.m_xResolution = page.format.m_yResolution = dpi;
    return page;
}

Image mirrored(const Image& picture)
{
    return Image::rgb(picture.width(), picture.height(),
                      [&](int x, int y) { return picture.rgbAt(picture.width() - 1 - x, y); });
}

// Width and height change places, and the bottom left pixel moves to the top left.
Image turnedClockwise(const Image& picture)
{
    return Image::rgb(picture.height(), picture.width(),
                      [&](int x, int y) { return picture.rgbAt(y, picture.height() - 1 - x); });
}

// Sharpening comes after the turn, and treats the outermost rows and columns differently.
Image withoutEdge(const Image& picture)
{
    // Drops one pixel on each side, so 130 x 170 becomes 128 x 168.
    return Image::rgb(picture.width() - 2, picture.height() - 2,
                      [&](int x, int y) { return picture.rgbAt(x + 1, y + 1); });
}

// Puts one marked page behind any source and checks where the mark ends up in the saved picture.
// selectMark counts its margin in preview pixels and expectSavedMark in bed units, so in the plain
// preview a margin of 10 in the first is 30 in the second. A zoom changes that ratio.
class Geometry : public SessionTest {
protected:
    // A marked page, whose preview has a pixel for every three bed units.
    void startWith(Source source)
    {
        if (source == Source::kFile || source == Source::kCoarseFile) {
            startWithFile(markedPage(source == Source::kFile ? 300 : 100));
        } else {
            scanner->bed = simulated::Scene{kPageWidth, kPageHeight, simulated::Color::grey(1), {}}.fill(
                simulated::Color::grey(0), kMark.left, kMark.top, kMark.right, kMark.bottom);
            scanner->feeder.width = kPageWidth;
            scanner->feeder.height = kPageHeight;
            // Two equal sheets, so that a test which goes on to the next page finds the mark there
            // too.
            scanner->feeder.sheets = {{scanner->bed}, {scanner->bed}};
            // An earlier round of the same test may have started with a file, so the scanner is
            // chosen again.
            scanFromScanner();
            start();
            vortan->put_ADFEnabled(source == Source::kFeeder);
        }
        // The height decides the scale: 900 units in 300 pixels is three to a pixel, and the
        // preview is 200 x 300.
        vortan->put_AllowedRect({0, 0, 300, 300});
    }

    // Selects the mark as the preview shows it, with this many pixels around it.
    void selectMark(LONG margin)
    {
        // The mark is looked up in the picture last received, so the preview has to settle before
        // darkBox reads it.
        vortan->SelectAll();
        settle();
        vortan->put_SelectionRect(grown(darkBox(received()), margin));
        settle();
    }

    // The saved picture has the mark at its true size in its middle, and this many bed units around it.
    void expectSavedMark(LONG margin, bool sideways = false)
    {
        // A quarter turn swaps the sides of the 120 x 90 mark.
        const LONG width = sideways ? 90 : 120, height = sideways ? 120 : 90;
        // At 300 dpi a saved pixel is one bed unit, so the margins need no conversion below.
        vortan->put_FinalResolution(300);
        const Image picture = save();
        constexpr LONG kPreviewPixel = 3;
        // The selection is drawn in whole preview pixels, so each edge may miss by one of them and
        // the size by two.
        EXPECT_THAT(boundsOf(picture),
                    IsWithin(2 * kPreviewPixel, tagRECT{0, 0, width + 2 * margin, height + 2 * margin}));
        EXPECT_THAT(darkBox(picture),
                    IsWithin(kPreviewPixel, tagRECT{margin, margin, margin + width, margin + height}));
    }
};

TEST_F(Geometry, TheScannerSelectionIsSavedAtAnyResolutionWithOrWithoutAPreview)
{
    for (const Source source : {Source::kFile, Source::kCoarseFile, Source::kBed}) {
        for (const bool previewed : {false, true}) {
            startWith(source);
            if (previewed)
                preview();
            // Given in bed units, the selection must lead to the same cut whether or not there was
            // a preview to draw it on.
            vortan->put_ScannerSelectionRect(kAroundMark);
            for (const LONG dpi : {150, 600, 300}) {
                SCOPED_TRACE(testing::Message() << int(source) << ", previewed " << previewed << ", dpi " << dpi);
                vortan->put_FinalResolution(dpi);
                const Image picture = save();
                // For example, the selection's 300 x 210 units become 150 x 105 pixels at 150 dpi
                // and 600 x 420 at 600.
                const auto pixels = [&](LONG bedUnits) { return bedUnits * dpi / 300; };
                EXPECT_EQ(boundsOf(picture), (tagRECT{0, 0, pixels(300), pixels(210)}));
                EXPECT_EQ(picture.format.m_xResolution, dpi);
                // A pixel of the coarse file covers three bed units, so 6 allows for two of its
                // pixels.
                EXPECT_THAT(darkBox(picture), IsWithin(pixels(source == Source::kCoarseFile ? 6 : 2),
                                                       tagRECT{pixels(60), pixels(60), pixels(180), pixels(150)}));
            }
        }
    }
}

// A scanner that scales freely delivers the pixels asked for and rounds the resolution that it reports for them.
// Previewed whole, this bed comes at about 28.4 dpi across and down, reported as 28: placed by that figure, a mark
// found near its far corner would be cut some 20 bed units to the right of where it lies and 40 below.
TEST_F(Geometry, WhatACoarsePreviewFindsNearTheFarCornerOfTheBedIsCutWhereItLies)
{
    constexpr tagRECT kFarMark{2100, 3300, 2220, 3390};
    scanner->bed = simulated::Scene{2550, 3510, simulated::Color::grey(1), {}}.fill(
        simulated::Color::grey(0), kFarMark.left, kFarMark.top, kFarMark.right, kFarMark.bottom);
    start();
    // Automatic crop makes the preview find the mark by itself, so the selection checked below
    // comes from the coarse picture.
    vortan->put_AutoCropEnabled(1);
    preview();
    // At 28.4 dpi a preview pixel covers about 10.6 bed units, rounded up here.
    constexpr LONG kPreviewPixel = 11;
    EXPECT_THAT(get(&IVortan::get_ScannerSelectionRect), IsWithin(kPreviewPixel, kFarMark));

    vortan->put_FinalResolution(300);
    const tagRECT saved = darkBox(save());
    // A cut in the wrong place would slice off part of the mark, so its full size shows that the
    // cut was right.
    EXPECT_NEAR(saved.right - saved.left, kFarMark.right - kFarMark.left, 2);
    EXPECT_NEAR(saved.bottom - saved.top, kFarMark.bottom - kFarMark.top, 2);
}

// Previewed at 75 dpi, a letter bed comes as 638 pixels across, half a pixel more than its width gives at that figure.
// A photo that reaches its right edge is boxed to the preview's last pixel, and scanned to the bed's last unit.
TEST_F(Geometry, APhotoFlushWithTheRightEdgeOfTheBedIsBoxedAndCutWithinIt)
{
    constexpr LONG kBedWidth = 2550;
    constexpr tagRECT kPhoto{750, 600, kBedWidth, 1800};
    scanner->bed = simulated::Scene{kBedWidth, 3300, simulated::kLidColor, {}}.fill(
        simulated::Color{0.4f, 0.1f, 0.05f}, kPhoto.left, kPhoto.top, kPhoto.right, kPhoto.bottom);
    start();
    vortan->put_AllowedRect({0, 0, 638, 878});
    photos->put_MultiPhotoEnabled(1);
    preview();
    // The test rests on this extra half pixel, so it stops here if the preview has another width.
    ASSERT_EQ(received().width(), 638);
    LONG count = 0;
    tagRECT* boxes = nullptr;
    ASSERT_EQ(photos->GetAllPhotos(&count, &boxes), S_OK);
    // Takes over the array at once, so that it is released even when the next assertion leaves the
    // test.
    const platform::TaskPtr<tagRECT> owner(boxes);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(boxes[0].right, 638);

    // With the log emptied, the last SetGeometry found below belongs to the save and not to the
    // preview.
    scanner.script().clearLog();
    vortan->put_FinalResolution(300);
    const Image saved = save();
    const std::vector<int64_t> cut = scanner.script().callsOf("SetGeometry").back().arguments;
    // Left edge plus width gives the right edge of the scan in bed units, which must be the bed's
    // own and not half a preview pixel beyond it.
    EXPECT_EQ(cut[0] + cut[2], kBedWidth);
    EXPECT_EQ(saved.width(), kBedWidth - cut[0]);
}

// A scanner may threshold a bitmap itself, and then nothing can scale it.
TEST_F(Geometry, TheScaleChangesThePixelsAndNotTheResolution)
{
    for (const VN_IMAGE_TYPE type : {VN_COLOR, VN_BWBITMAP}) {
        for (const bool previewed : {false, true}) {
            startWith(Source::kBed);
            if (previewed)
                preview();
            vortan->put_ImageType(type);
            vortan->put_FinalResolution(200);
            vortan->put_ScannerSelectionRect(kAroundMark);
            for (const LONG percent : {50, 200}) {
                SCOPED_TRACE(testing::Message() << type << ", previewed " << previewed << ", percent " << percent);
                vortan->put_PercentScale(percent);
                const Image picture = save();
                // Unscaled, the selection is 200 x 140 pixels at 200 dpi, so 50 percent gives 100
                // x 70 and 200 percent 400 x 280.
                EXPECT_EQ(boundsOf(picture), (tagRECT{0, 0, 2 * percent, 14 * percent / 10}));
                EXPECT_EQ(picture.format.m_xResolution, 200);
            }
        }
    }
}

TEST_F(Geometry, AnOutputWidthInAnyUnitIsThatOfTheTurnedPicture)
{
    // The same width four times: 1.4 inches, which is 140 pixels at the final resolution of 100.
    const std::pair<UNITS, double> widths[] = {
        {kUnitsInches, 1.4}, {kUnitsCentimeters, 3.556}, {kUnitsPoints, 100.8}, {kUnitsPixels, 140}};
    for (const auto& [units, width] : widths) {
        SCOPED_TRACE(units);
        startWith(Source::kFile);
        vortan->put_FinalResolution(100);
        vortan->put_ScannerSelectionRect(kAroundMark);
        vortan->RotateClockwise();
        // The unit is set first because the width that follows is expressed in it.
        vortan->put_OutputUnits(units);
        vortan->put_OutputWidth(width);
        // Turned, the selection is 70 x 100 pixels at 100 dpi, so a width of 140 means 200
        // percent, and the height follows at 10/7 of the width.
        EXPECT_NEAR(get(&IVortan::get_PercentScale), 200, 0.01);
        EXPECT_NEAR(get(&IVortan::get_OutputHeight), width * 10 / 7, 0.01);
        EXPECT_EQ(boundsOf(save()), (tagRECT{0, 0, 140, 200}));
    }
}

TEST_F(Geometry, EveryOrientationIsAnExactPermutationOfThePlainPicture)
{
    // No side is a whole number of bytes of a bitmap.
    const auto speckle = [](int x, int y) { return (x * x * 31 + y * y * 17 + x * y * 7) % 256 * 257; };
    // Red and green swap the coordinates and blue rises steadily across, so no two orientations
    // look alike. The largest blue is 129 * 500 = 64500, still within 16 bits.
    const Image source = Image::rgb(130, 170, [&](int x, int y) { return Rgb{speckle(y, x), speckle(x, y), x * 500}; });
    for (const VN_IMAGE_TYPE type : {VN_COLOR, VN_GRAYSCALE, VN_BWBITMAP}) {
        startWithFile(source);
        vortan->put_ImageType(type);
        vortan->put_FinalResolution(300);
        // Taken once for each image type, as the picture that the other orientations are worked
        // out from.
        const Image plain = withoutEdge(save());
        for (const bool mirror : {false, true}) {
            vortan->put_Mirror(mirror);
            // The order matters: the picture is mirrored first and then turned. Each pass of the
            // loop below turns the expected picture one step further, in line with the setting.
            Image expected = mirror ? mirrored(plain) : plain;
            for (LONG turns = 0; turns < 4; ++turns, expected = turnedClockwise(expected)) {
                vortan->put_RotateTo90(turns);
                EXPECT_TRUE(withoutEdge(save()).bytes == expected.bytes)
                    << type << ", mirror " << mirror << ", turns " << turns;
            }
            vortan->put_RotateTo90(0);
        }
    }
}

TEST_F(Geometry, ARectangleRoundAMarkInATurnedPreviewSavesThatMark)
{
    startWith(Source::kBed);
    preview();
    for (const bool mirror : {false, true}) {
        for (LONG turns = 0; turns < 4; ++turns) {
            SCOPED_TRACE(testing::Message() << "mirror " << mirror << ", turns " << turns);
            vortan->put_Mirror(mirror);
            vortan->put_RotateTo90(turns);
            selectMark(10);
            // The preview must already have its turned size, since the rectangle is drawn on it.
            EXPECT_EQ(boundsOf(received()), get(&IVortan::get_DrawRect));
            // Ten preview pixels are 30 bed units, and an odd number of turns lays the mark on its
            // side.
            expectSavedMark(30, turns % 2);
        }
    }
}

TEST_F(Geometry, ACancelledTurnLeavesNoTemporaryFile)
{
    startWith(Source::kFile);
    // Listed after the start, so that files which the session itself keeps are not taken for
    // leftovers.
    const std::vector<std::string> before = environment.temporary.list();
    vortan->RotateClockwise();
    sink->react = [](const Event& event) { return event.percent > 30 ? kCancelJob : S_OK; };
    saveAs("saved");
    EXPECT_EQ(get(&IVortan::get_LastError), kUserCancel);
    EXPECT_EQ(environment.temporary.list(), before);
}

TEST_F(Geometry, ASelectionMadeInAZoomIsSavedFromThereAndAfterIt)
{
    for (const Source source : kPreviewedSources) {
        SCOPED_TRACE(int(source));
        startWith(source);
        preview();
        selectMark(10);
        expectSavedMark(30);

        // With a margin of 80, the zoom shows 340 x 310 bed units.
        vortan->Zoom();
        settle();
        EXPECT_EQ(boundsOf(received()), get(&IVortan::get_DrawRect));
        // The width decides here: 340 units in 300 pixels leave 310 * 300 / 340, or about 274, for
        // the height.
        EXPECT_THAT(boundsOf(received()), IsWithin(4, tagRECT{0, 0, 300, 274}));
        // A zoomed pixel is 340 / 300 bed units, so 53 pixels come to about 60 units.
        selectMark(53);
        expectSavedMark(60);

        vortan->UnZoom();
        settle();
        // Back at three units to a pixel, the selection made in the zoom must still save the same
        // 60 units round the mark.
        EXPECT_EQ(boundsOf(received()), (tagRECT{0, 0, 200, 300}));
        expectSavedMark(60);
    }
}

TEST_F(Geometry, AZoomAtTheFootOfAShortSheetStaysOnTheSheet)
{
    // The end of the sheet becomes known in one of two ways, by measuring the sheet or by
    // detecting its end, and both must hold the zoom back.
    for (const bool measured : {false, true}) {
        SCOPED_TRACE(measured);
        scanner->feeder.measuresSheet = measured;
        scanner->feeder.detectsEndOfPage = !measured;
        startWith(Source::kFeeder);
        // Has to follow startWith, which refills the tray. The sheet now ends at 420, while a full
        // zoom margin of 80 below the selection would reach 494.
        scanner->feeder.sheets.front().front.height = kMark.bottom + 30;
        preview();
        const tagRECT wholeSheet = get(&IVortan::get_DrawRect);
        vortan->put_ScannerSelectionRect(grown(kMark, 24));
        vortan->Zoom();
        settle();
        // The zoom is 168 + 160 = 328 units wide in 300 pixels, so 22 pixels are about 24 units.
        selectMark(22);
        expectSavedMark(24);

        vortan->UnZoom();
        settle();
        // Worked out from the picture, since a short sheet may be shown at another scale than
        // three units to a pixel.
        const double bedUnitsPerPixel = double{kPageWidth} / received().width();
        EXPECT_THAT(get(&IVortan::get_SelectionRect),
                    IsWithin(2, grown(darkBox(received()), std::lround(24 / bedUnitsPerPixel))));
        EXPECT_THAT(boundsOf(received()), IsWithin(1, wholeSheet));
    }
}

TEST_F(Geometry, AZoomGoesNoFinerThanTheOptics)
{
    scanner->optics.opticalResolution = 300;
    startWith(Source::kBed);
    vortan->put_AllowedRect({0, 0, 600, 600});
    preview();
    vortan->put_ScannerSelectionRect({150, 300, 450, 600});
    vortan->Zoom();
    settle();
    // The selection with its margin of 80 is 460 units each way. The frame has room for 600
    // pixels, but 300 dpi optics give no more than one pixel to a unit.
    EXPECT_EQ(boundsOf(received()), (tagRECT{0, 0, 460, 460}));
    EXPECT_EQ(darkBox(received()), (tagRECT{80, 80, 200, 170}));
}

// Within its range the device scans at the final resolution; beyond it, at the nearest it can, and the rest is scaled.
TEST_F(Geometry, TheDeviceScansAtTheResolutionItCanReach)
{
    // The highest resolution is brought down as well, so that 2400 dpi is beyond what the device
    // can deliver.
    scanner->optics.opticalResolution = scanner->optics.highestResolution = 1200;
    startWith(Source::kBed);
    vortan->put_ScannerSelectionRect(kAroundMark);
    for (const auto& [dpi, scanned] : {std::pair{600, 600}, {2400, 1200}}) {
        SCOPED_TRACE(dpi);
        vortan->put_FinalResolution(dpi);
        scanner.script().clearLog();
        const Image picture = save();
        const auto pixels = [](LONG bedUnits, LONG resolution) { return bedUnits * resolution / 300; };
        EXPECT_EQ(boundsOf(picture), (tagRECT{0, 0, pixels(300, dpi), pixels(210, dpi)}));
        EXPECT_THAT(darkBox(picture), IsWithin(pixels(2, dpi), tagRECT{pixels(60, dpi), pixels(60, dpi),
                                                                       pixels(180, dpi), pixels(150, dpi)}));

        // Kept in a variable because the search result below points into it.
        const std::vector<simulated::Call> calls = scanner.script().log();
        // Searched from the end, so that it finds the last geometry set for the save.
        const auto asked = std::ranges::find(calls.rbegin(), calls.rend(), "SetGeometry", &simulated::Call::name);
        ASSERT_NE(asked, calls.rend());
        // These are the pixels asked of the device: at 2400 dpi it is asked for 1200 x 840, half
        // of the saved size each way.
        EXPECT_EQ(asked->arguments[4], pixels(300, scanned));
        EXPECT_EQ(asked->arguments[5], pixels(210, scanned));
    }
}

// A tilted photo gives the straightening an angle to take. The scale is taken once, also where an automatic crop or
// straightening sizes the scan before it has a preview, or before the zoomed preview is shown.
TEST_F(Geometry, AZoomedSaveHasTheSizeThatTheEngineReports)
{
    struct Case {
        bool crop, straighten, previewed;
        LONG percent;
    };
    // Written before the bed is laid, as the scene loads the photo back from this file.
    writeTiff(inputs / "photo.tif", quarters(300, 330));
    scanner->bed = simulated::Scene{kPageWidth, kPageHeight, simulated::Color::grey(0.9f), {}}.lay(
        simulated::Picture::load(inputs / "photo.tif"), 300, 450, 5);
    for (const Case& each : {Case{false, false, false, 200},
                             {true, false, false, 200},
                             {true, false, false, 300},
                             {false, true, false, 200},
                             {false, true, false, 300},
                             {false, false, true, 400},
                             {true, false, true, 400},
                             {false, true, true, 400}}) {
        SCOPED_TRACE(testing::Message() << "crop " << each.crop << ", straighten " << each.straighten << ", previewed "
                                        << each.previewed << ", percent " << each.percent);
        start();
        vortan->put_AllowedRect({0, 0, 300, 300});
        vortan->put_AutoCropEnabled(each.crop);
        vortan->put_AutoStraightenEnabled(each.straighten);
        vortan->put_FinalResolution(50);
        if (each.previewed)
            preview();
        vortan->put_PercentScale(each.percent);
        vortan->Zoom();

        // After a preview, the transfer comes at once, before the zoomed preview is shown.
        if (!each.previewed)
            settle();
        // The size is reported in inches here, so 50 dpi turns it into the pixels to expect.
        const double width = get(&IVortan::get_OutputWidth) * 50, height = get(&IVortan::get_OutputHeight) * 50;
        // SaveToWIA hands its picture over through the sink, so it is read from received() and not
        // from a file.
        const Image picture = each.previewed ? (vortan->SaveToWIA(), received()) : save();
        // What is reported of a straightened photo is an estimate, which may miss by a pixel either way.
        EXPECT_NEAR(picture.width(), width, 2);
        EXPECT_NEAR(picture.height(), height, 2);
    }
}

TEST_F(Geometry, PhotosAddedByHandKeepTheirRectangleTurnAndType)
{
    startWithFile();
    vortan->put_AllowedRect({0, 0, 300, 300});
    preview();
    photos->put_MultiPhotoEnabled(1);
    photos->AddPhoto({50, 100, 150, 200});
    vortan->put_FinalResolution(100);
    vortan->RotateClockwise();
    settle();
    photos->AddPhoto({});
    photos->AddPhoto({10, 10, 70, 50});
    vortan->put_RotateTo90(VN_ROTATETO_0);
    settle();
    vortan->put_ImageType(VN_GRAYSCALE);
    settle();

    // The second round goes back to the first photo after the grey one, so a turn or type that
    // leaked between them would show.
    for (int round = 0; round < 2; ++round) {
        photos->put_CurrentPhoto(0);
        const Image first = save();
        // At three bed units to a preview pixel and 100 dpi, a preview pixel is a saved pixel, so
        // the rectangle keeps its 100 x 100.
        EXPECT_EQ(boundsOf(first), (tagRECT{0, 0, 100, 100}));
        EXPECT_EQ(quarterColors(first), "bryg");

        photos->put_CurrentPhoto(1);
        const Image second = save();
        // The 60 x 40 rectangle was drawn while the turn was still in force; with the turn undone,
        // its sides change places.
        EXPECT_EQ(boundsOf(second), (tagRECT{0, 0, 40, 60}));
        // Equal red and blue in the middle of the picture show that it is grey.
        EXPECT_EQ(second.at(20, 30, 0), second.at(20, 30, 2));
    }
    EXPECT_THAT(errors(), IsEmpty());
}

// Before any preview the frame has a pixel for every ten bed units. The first photo is the mark with 30 bed units
// round it, the second a blank patch; in either order, each comes from its own place.
TEST_F(Geometry, PhotosAddedByHandWithoutAPreviewAreEachSavedFromTheirOwnPlace)
{
    for (const Source source : {Source::kFile, Source::kBed}) {
        startWith(source);
        photos->put_MultiPhotoEnabled(1);
        ASSERT_EQ(get(&IVortan::get_DrawRect), (tagRECT{0, 0, 60, 90}));
        // At ten units to a pixel this is {120, 270, 300, 420}, the mark with 30 units on each
        // side.
        photos->AddPhoto({12, 27, 30, 42});
        photos->AddPhoto({2, 2, 14, 10});

        // The marked photo comes first, and its check sets the 300 dpi at which the blank one is
        // expected to be 120 x 80.
        for (const LONG photo : {0, 1, 0}) {
            SCOPED_TRACE(testing::Message() << int(source) << ", photo " << photo);
            photos->put_CurrentPhoto(photo);
            if (photo == 0) {
                expectSavedMark(30);
            } else {
                const Image blank = save();
                EXPECT_EQ(boundsOf(blank), (tagRECT{0, 0, 120, 80}));
                // Without a dark pixel, darkBox gives back an inverted box, with left and top at
                // the picture's size and right and bottom at 0.
                EXPECT_EQ(darkBox(blank), (tagRECT{120, 80, 0, 0}));
            }
        }
        EXPECT_EQ(get(&IMultiPhoto::get_NumberOfPhotos), 2);
        EXPECT_THAT(errors(), IsEmpty());
    }
}

TEST_F(Geometry, TheSelectionFollowsFromTheGlassToAFeederOfAnotherSize)
{
    struct Case {
        tagRECT selection;
        LONG feederHeight;
        tagRECT saved;
    };
    constexpr tagRECT kWholeGlass{0, 0, kPageWidth, kPageHeight};
    // A selection of the whole glass becomes the whole feeder, longer or shorter: 1200 units are
    // 400 pixels at 100 dpi. A smaller one keeps its place and is cut at the feeder's end: from
    // 240 to 300 leaves 60 units, or 20 pixels.
    for (const Case& each : {Case{kWholeGlass, 1200, {0, 0, 200, 400}},
                             {kWholeGlass, 600, {0, 0, 200, 200}},
                             {kAroundMark, 300, {0, 0, 100, 20}}}) {
        startWith(Source::kBed);
        // Set after startWith, which gives the feeder the height of the page.
        scanner->feeder.height = each.feederHeight;
        vortan->put_FinalResolution(100);
        vortan->put_ScannerSelectionRect(each.selection);
        // A save from the glass comes first, so that the selection has been used there before the
        // feeder takes over.
        save();
        vortan->put_ADFEnabled(1);
        EXPECT_EQ(boundsOf(save()), each.saved);
    }
}

TEST_F(Geometry, AFedPageWithoutPhotosCanStillBeSelectedFrom)
{
    startWith(Source::kFeeder);
    photos->put_MultiPhotoEnabled(1);
    preview();
    // With its photos gone and the next page fed, a rectangle drawn by hand must again decide what
    // is saved.
    photos->DeleteAllPhotos();
    vortan->NextPageADFMultiPagePreview();
    selectMark(10);
    expectSavedMark(30);
}

}  // namespace
}  // namespace dravix::test
