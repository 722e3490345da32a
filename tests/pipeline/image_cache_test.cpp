/*
 * Drives the image cache through the events of a scanning session: previews, outputs, zooms, page
 * turns and errors. The fixture puts a fake source behind the cache, and the tests count its opens
 * to tell whether an image was scanned again or taken from what is held. Rectangles are written
 * top, left, bottom, right and points x, y, in units of 1/300 inch, so an image at 150 dpi has
 * half as many pixels as its rectangle has units. Events must be fired before the pass they
 * concern, since they decide where it takes its image from.
 */
#include "pipeline/cache/image_cache.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

#include "pipeline/cache/straighten.h"
#include "pipeline/scan_control.h"
#include "support/private_environment.h"
#include "support/stage_fixtures.h"

namespace dravix::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Every pixel tells where it is, in bits that survive a page of 8-bit samples.
Image positions(int width, int height, int tag = 0)
{
    // Positions stay distinct up to 255, as 256 * 255 = 65280 is the last multiple that fits a
    // 16-bit sample.
    return Image::rgb(width, height, [=](int x, int y) { return Rgb{256 * x, 256 * y, 256 * tag}; });
}

// Keeps copies of the points that are set, as the selection map does.
class GeometryKeys : public cCollaborator {
public:
    explicit GeometryKeys(cParamRoot* root) : cCollaborator(root)
    {
        provide({kParamScanOffset, kParamCachedScale, kParamCachedValue3, kParamCachedValue4});
    }
    void set(ParamKey key, ParamValue value) override { points[key] = value.asRecord<Tpoint>(); }

    // Holds the latest point for a key. Reading a key that was not set yields Tpoint{}.
    std::map<ParamKey, Tpoint> points;
};

class ImageCacheTest : public testing::Test {
protected:
    ImageCacheTest()
    {
        cache.connect(&source);
        // The bus gets the address of the rectangle, so a test that assigns to scanRect, crop or
        // allowed changes what the cache sees without another put.
        bus.put(kParamScanRect, &scanRect);
        bus.put(kParamAutoCropRect, &crop);
        bus.put(kParamAllowedRect, &allowed);
        for (ParamKey key : {kParamLastError, kParamSkewExtra, kParamScanExtentX, kParamScanExtentY})
            bus.put(key, 0);
        bus.putDouble(kParamPercentScale, 100);
    }

    Image preview()
    {
        bus.put(kParamPreviewValid, true);
        // kParamUnzoomed makes the next pass a whole-bed one; the run has to be started before the
        // pass.
        bus.fire({kParamUnzoomed, kParamRunStarted});
        return runPass(cache);
    }

    Image output()
    {
        bus.fire(kParamPublishScanArea);
        // Pulls 100 lines at a time, so an output is read in a band of its own choosing and not in
        // the one the cache uses to record.
        return runPass(cache, 100);
    }

    void useFeeder()
    {
        bus.put(kParamADFEnabled, true);
        bus.put(kParamHwAdfFlag, false);
    }

    void findSkewedPhoto(const Trect& area, double degrees)
    {
        crop = area;
        bus.put(kParamAutoCropEnabled, true);
        bus.put(kParamAutoStraightenEnabled, true);
        bus.putDouble(kParamAutoSkew, degrees);
    }

    // Previews sheets 1, 2, ... and turns back to the first, as the session does.
    void feed(int sheets, const std::function<Image(int)>& sheet)
    {
        useFeeder();
        bus.fire(kParamClearRecords);
        for (int page = 1; page <= sheets; ++page) {
            source.image = sheet(page);
            preview();
            // Says whether another sheet waits, and must be up to date before the page is turned
            // on the next line. After the last sheet it is false and the page goes back to 1.
            bus.put(kParamADFReady, page < sheets);
            bus.setParam(kParamCurrentPage, page < sheets ? page + 1 : 1);
        }
    }

    static Tpoint sizeOf(const Image& image) { return {image.width(), image.height()}; }

    // Declared first so that it is destroyed last, after the cache that keeps page files in its
    // temporary folder.
    PrivateEnvironment environment;
    Trect scanRect{0, 0, 80, 100};
    Trect crop;
    Trect allowed{10, 10, 410, 410};
    FakeBus bus{{kParamFinalResolution, 300}, {kParamPreviewWidth, 50}, {kParamPreviewHeight, 40}};
    GeometryKeys geometry{bus.root()};
    ImageSource source{bus.root(), positions(100, 80)};
    TnoRescanCache cache{bus.root()};
};

TEST_F(ImageCacheTest, LaterPassesNeedNoScanUntilAnErrorOtherThanACancel)
{
    source.mostLinesAtOnce = 3;
    EXPECT_EQ(preview().bytes, source.image.bytes);
    // A cancel leaves the recording valid, so the next pass is served from it; the write error
    // further down drops it and costs a second open.
    bus.setParam(kParamLastError, kUserCancel);
    EXPECT_EQ(runPass(cache).bytes, source.image.bytes);
    EXPECT_EQ(source.opens, 1);

    TpixelSample sample{.x = 99, .y = 79};
    ASSERT_TRUE(cache.probePixel(sample));
    EXPECT_THAT(sample.toned, ElementsAre(99 * 256, 79 * 256, 0));
    // The image is 100 pixels wide, so column 99 is the last that can be probed.
    sample.x = 100;
    EXPECT_FALSE(cache.probePixel(sample));

    bus.setParam(kParamLastError, kFileWriteError);
    EXPECT_FALSE(bus.getParamBool(kParamCacheValid));
    EXPECT_EQ(runPass(cache).bytes, source.image.bytes);
    EXPECT_EQ(source.opens, 2);
}

TEST_F(ImageCacheTest, AnInterruptedRecordingIsMadeAgain)
{
    // The source breaks off after 20 of 80 lines. Those lines must not pass for a whole image
    // later, so the cache stays invalid and the next pass opens the source again.
    source.endsAfter = 20;
    source.failure = kUserCancel;
    bus.fire(kParamUnzoomed);
    Image partial;
    EXPECT_EQ(tryPass(cache, partial), kUserCancel);
    EXPECT_FALSE(bus.getParamBool(kParamCacheValid));

    source.endsAfter = INT32_MAX;
    EXPECT_EQ(runPass(cache).bytes, source.image.bytes);
    EXPECT_EQ(source.opens, 2);
}

TEST_F(ImageCacheTest, AShortPageIsHeldAtItsTrueSize)
{
    EXPECT_EQ(bus.getParam(kParamCacheWidth), 0);
    source.image.format.m_xResolution = source.image.format.m_yResolution = 150;
    // The format promises 80 lines but 30 arrive, without an error. At 150 dpi a pixel is two
    // units, so the cache reports 200 by 60.
    source.endsAfter = 30;
    EXPECT_EQ(preview().height(), 30);
    EXPECT_EQ(bus.getParam(kParamCacheWidth), 200);
    EXPECT_EQ(bus.getParam(kParamCacheHeight), 60);
    EXPECT_EQ(runPass(cache).bytes, positions(100, 30).bytes);
}

TEST_F(ImageCacheTest, AnImageBeyondTheAddressSpaceIsRefused)
{
    // A line of 300,000,000 pixels is 1.8 billion bytes, which still fits 32 bits; times INT32_MAX
    // lines that is about 3.9e18 bytes, which fits 64 bits but no address space. The refusal
    // therefore has to come from the allocation, and close() must work after it.
    source.image.format.setWidth(300'000'000);
    source.image.format.setHeight(INT32_MAX);
    bus.fire(kParamUnzoomed);
    EXPECT_EQ(cache.open(), kMemoryError);
    EXPECT_EQ(cache.close(), kNoError);
}

TEST_F(ImageCacheTest, AFlatbedOutputIsScannedAnewAndMayBeThresholdedByTheDevice)
{
    ThalfControl threshold;
    preview();
    EXPECT_EQ(cache.offerControl(threshold), Offer::kStop);
    // A different image in the source shows that the output is a new scan and not the held
    // preview. With data coming from the device again, the threshold control may go on to it.
    source.image = positions(30, 20, 7);
    EXPECT_EQ(output().bytes, source.image.bytes);
    EXPECT_EQ(cache.offerControl(threshold), Offer::kPassOn);
}

TEST_F(ImageCacheTest, AFeederOutputAndZoomAreCutFromTheHeldPage)
{
    useFeeder();
    source.image.format.m_xResolution = source.image.format.m_yResolution = 150;
    preview();

    // At 150 dpi the units are halved: columns 20 to 50 and rows from 10 to the page's end at 80
    // leave 30 by 70 pixels, so the last one, (29, 69), is (49, 79) on the page.
    scanRect = {20, 40, 400, 100};  // overhangs the bottom
    const Image saved = output();
    EXPECT_EQ(sizeOf(saved), (Tpoint{30, 70}));
    EXPECT_EQ(saved.rgbAt(29, 69), source.image.rgbAt(49, 79));

    // A new run shows the whole page again, and a zoom then cuts the same area as the output did,
    // all from one open.
    bus.fire(kParamRunStarted);
    EXPECT_EQ(sizeOf(runPass(cache)), (Tpoint{100, 80}));
    bus.fire(kParamZoomed);
    EXPECT_EQ(runPass(cache).bytes, saved.bytes);
    EXPECT_EQ(source.opens, 1);
}

// The scalers are asked for the whole selection, and would stretch what lies on the file to fill it.
TEST_F(ImageCacheTest, ASelectionReachingPastAFileKeepsItsSizeAndIsWhiteBeyondIt)
{
    bus.put(kParamFromFileSource, true);
    bus.put(kParamHwAdfFlag, false);
    preview();
    // The area is 40 wide and 110 high and starts 10 rows above the file. The file ends at column
    // 100, so 20 columns hold image, and its 80 rows fill rows 10 to 89; the rest is white.
    scanRect = {-10, 80, 100, 120};
    EXPECT_EQ(
        output().bytes,
        Image::rgb(40, 110, [](int x, int y) {
            return x < 20 && y >= 10 && y < 90 ? Rgb{256 * (80 + x), 256 * (y - 10), 0} : Rgb{0xFFFF, 0xFFFF, 0xFFFF};
        }).bytes);
}

TEST_F(ImageCacheTest, AZoomIntoAFileShowsTheZoomedArea)
{
    bus.put(kParamFromFileSource, true);
    preview();
    // At one pixel per unit the area is 40 by 30 pixels, with its corner at column 20, row 10.
    scanRect = {10, 20, 40, 60};
    bus.fire(kParamZoomed);
    const Image zoomed = runPass(cache);
    EXPECT_EQ(sizeOf(zoomed), (Tpoint{40, 30}));
    EXPECT_EQ(zoomed.rgbAt(0, 0), source.image.rgbAt(20, 10));
}

TEST_F(ImageCacheTest, RecordsAtOpenInBandsOfAnInchOrATenth)
{
    // An inch is 300 lines at 300 dpi and a tenth of an inch is 60 lines at 600 dpi; the 800-line
    // page is asked for in one piece.
    const struct {
        int dpi, height, band;
    } cases[] = {{300, 1000, 300}, {600, 1000, 60}, {300, 800, 800}};
    bus.put(kParamAutoCropEnabled, true);
    for (const auto& [dpi, height, band] : cases) {
        source.image = positions(4, height);
        source.image.format.m_yResolution = dpi;
        source.requests.clear();
        bus.fire(kParamClearRecords);
        EXPECT_EQ(output().bytes, source.image.bytes);
        EXPECT_EQ(source.requests.front(), band);
    }

    bus.put(kParamCancel, true);
    bus.fire({kParamClearRecords, kParamPublishScanArea});
    // No pass has run yet. Recording takes place inside open(), so a cancel has to come out of
    // open() itself.
    EXPECT_EQ(cache.open(), kUserCancel);
}

TEST_F(ImageCacheTest, WithoutAPreviewTheOutputIsCroppedAndLevel)
{
    // Brightness rises at right angles to a line that is tilted by the skew.
    const double slope = std::tan(2 * std::numbers::pi / 180);
    // The brightest corner is about 51100, below the 65535 at which samples would saturate and
    // flatten the slope.
    source.image = Image::grey(1100, 1600, [&](int x, int y) { return std::lround(2000 + 30 * (y + slope * x)); });
    findSkewedPhoto({50, 50, 1550, 1050}, 2);
    bus.listen(kParamCacheGeometryRestored);

    const Image level = output();
    // A 948 by 1466 rectangle turned by 2 degrees spans about 998.6 by 1498.2 pixels, so it fits
    // in the 1000 by 1500 crop without showing anything from outside it.
    ASSERT_EQ(sizeOf(level), (Tpoint{948, 1466}));
    // The centre of the result is the centre of the crop: (50 + 1050) / 2 = 550 and (50 + 1550) /
    // 2 = 800.
    EXPECT_NEAR(level.at(474, 733), source.image.at(550, 800), 1);
    // Left unturned, the two ends of this row would differ by about 30 * 947 * 0.035, or nearly
    // 1000.
    EXPECT_NEAR(level.at(0, 700), level.at(947, 700), 2);
    EXPECT_NEAR(bus.getParamDouble(kParamScanExtentX), 948 / 300.0, 1e-4);
    EXPECT_EQ(bus.getParam(kParamCacheHeight), 1466);
    EXPECT_EQ(bus.heard.back(), kParamCacheGeometryRestored);
    EXPECT_EQ(geometry.points[kParamScanOffset], Tpoint{});
}

TEST_F(ImageCacheTest, WhatCannotBeTurnedIsStillCutAndWhole)
{
    // Each case gives a reason to skip the turn, or has no skew at all; the crop must still be
    // applied. In the third, a strip 4 wide and 80 high leans by 80 * sin 5 = 7 pixels, more than
    // its width. In the last, the crop is clipped to the 80 by 100 page.
    const struct {
        const char* what;
        bool autoCrop;
        Trect crop;
        double skew;
        int outputDpi;
        Trect kept;
    } cases[] = {
        {"next to no skew", false, {}, 0.003, 300, {0, 0, 80, 100}},
        {"too fine an output", false, {}, 2, 1201, {0, 0, 80, 100}},
        {"nothing would remain", true, {0, 10, 80, 14}, 5, 300, {0, 10, 80, 14}},
        {"a crop over the edge", true, {60, -10, 200, 30}, 0, 300, {60, 0, 80, 30}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        findSkewedPhoto(test.crop, test.skew);
        bus.put(kParamAutoCropEnabled, test.autoCrop);
        bus.put(kParamFinalResolution, test.outputDpi);
        bus.fire(kParamClearRecords);
        const auto kept = [&](int x, int y) { return source.image.rgbAt(test.kept.m_left + x, test.kept.m_top + y); };
        EXPECT_EQ(output().bytes, Image::rgb(test.kept.width(), test.kept.height(), kept).bytes);
    }
}

TEST(StraightenTest, TheResultNeverExceedsTheTurnedBoxAndIsWhiteBeyondTheArea)
{
    EXPECT_EQ(straightenedSize(999, 1500, 2), (Tpoint{948, 1466}));
    EXPECT_EQ(straightenedSize(999, 100, 0.01), (Tpoint{998, 100}));

    Image source = Image::grey(4, 4, [](int x, int y) { return 10 * y + x; });
    // Starts as a copy of the source, so a white pixel at the edge has been written and was not
    // simply left alone. Even at angle 0 the last column and row count as beyond the area.
    Image turned = source;
    straighten({turned.format, 4, turned.bytes.data()}, {source.format, 4, source.bytes.data()}, {0, 0, 4, 4}, 0);
    EXPECT_EQ(turned.at(2, 2), 22);
    EXPECT_EQ(turned.at(3, 2), kMaxSample);
    EXPECT_EQ(turned.at(2, 3), kMaxSample);
}

TEST_F(ImageCacheTest, ACroppedPreviewTellsTheSelectionMapWhereItLies)
{
    source.image = positions(200, 150);
    source.image.format.m_xResolution = source.image.format.m_yResolution = 75;
    findSkewedPhoto({80, 120, 480, 720}, 3);
    bus.listen({kParamCachedSelection, kParamSpoolReset});
    bus.put(kParamPreviewValid, true);
    bus.fire(kParamUnzoomed);
    bus.heard.clear();
    // The recording pass itself still delivers the uncropped bed. What was found is announced at
    // its end, and the crop shows from the next pass on.
    EXPECT_EQ(runPass(cache).bytes, source.image.bytes);
    EXPECT_THAT(bus.heard, ElementsAre(kParamAutoCropRect, kParamCachedSelection, kParamSpoolReset));

    // 150 x 100 pixels turn within a box of 154 x 108.
    EXPECT_EQ(sizeOf(runPass(cache)), (Tpoint{146, 92}));
    // The size of the crop, 600 by 400 units; at 75 dpi a pixel is four units.
    EXPECT_EQ(geometry.points[kParamCachedValue3], (Tpoint{600, 400}));
    // Half of what the box has over the result: (154 - 146) / 2 pixels are 16 units, and (108 -
    // 92) / 2 pixels are 32.
    EXPECT_EQ(geometry.points[kParamCachedValue4], (Tpoint{16, 32}));
    EXPECT_EQ(geometry.points[kParamCachedScale], (Tpoint{16, 32}));
    EXPECT_EQ(bus.getParamDouble(kParamSkewExtra), 3);
    // The allowed area is 400 by 400, so the width sets the scale: 400 * 92 / 146 gives a height
    // of 252.
    EXPECT_EQ(bus.getParamRect(kParamCachedSelection), (Trect{0, 0, 252, 400}));
    EXPECT_EQ(bus.getParam(kParamPreviewHeight), 252);

    // A save that fails can be tried again on the same area; a zoom is measured on the bed itself.
    bus.setParam(kParamLastError, kDiskFull);
    EXPECT_EQ(geometry.points[kParamScanOffset], (Tpoint{120, 80}));
    bus.fire(kParamZoomed);
    EXPECT_EQ(geometry.points[kParamScanOffset], Tpoint{});
}

TEST_F(ImageCacheTest, AStraightenedFeederPageIsNeitherTurnedTwiceNorStretched)
{
    useFeeder();
    findSkewedPhoto({0, 0, 80, 100}, 3);
    preview();
    // The held feeder page is already level, so no skew may be left for a later stage to apply
    // again.
    EXPECT_EQ(bus.getParamDouble(kParamSkewExtra), 0);

    scanRect = {0, 0, 80, 50};  // the left half of the preview, which shows 96 x 75 pixels
    EXPECT_EQ(sizeOf(output()), (Tpoint{48, 75}));
    EXPECT_NEAR(bus.getParamDouble(kParamScanExtentX), 48 / 300.0, 1e-4);
    EXPECT_NEAR(bus.getParamDouble(kParamScanExtentY), 75 / 300.0, 1e-4);
}

TEST_F(ImageCacheTest, WithoutAutomaticCropWhatWasFoundIsSelected)
{
    bus.put(kParamAutoPageEnabled, true);
    bus.listen(kParamCachedSelection);
    // The preview is 50 by 40 for a bed of 100 by 80, so what was found is halved. The second find
    // is 19 units high, too small to be selected, and the whole preview is selected instead.
    for (const auto& [found, selected] : {std::pair{Trect{20, 10, 60, 90}, Trect{10, 5, 30, 45}},
                                          std::pair{Trect{20, 10, 39, 90}, Trect{0, 0, 40, 50}}}) {
        crop = found;
        preview();
        EXPECT_EQ(bus.heard.back(), kParamCachedSelection);
        EXPECT_EQ(bus.getParamRect(kParamCachedSelection), selected);
        EXPECT_EQ(runPass(cache).bytes, source.image.bytes);
    }
}

TEST_F(ImageCacheTest, SeveralPhotosComeFromOneRecordingUnlessThatIsTooCoarse)
{
    bus.put(kParamMultiPhotoEnabled, true);
    // Without film the shared recording stays at 200 dpi at most, so a 300 dpi output needs a scan
    // of its own, while film at 600 dpi is recorded in full.
    const struct {
        int dpi;
        bool film;
        int cacheDpi, scans;
    } cases[] = {{150, false, 150, 1}, {600, true, 600, 1}, {300, false, 200, 2}};
    for (const auto& [dpi, film, cacheDpi, scans] : cases) {
        bus.put(kParamFinalResolution, dpi);
        bus.put(kParamBrelScanEnabled, film);
        bus.fire(kParamClearRecords);
        source.opens = 0;
        output();
        EXPECT_EQ(bus.getParam(kParamCacheResolution), cacheDpi);
        // The final resolution is replaced while the shared recording is made, and the later
        // output must find the wanted value restored.
        EXPECT_EQ(bus.getParam(kParamFinalResolution), cacheDpi);

        scanRect = {10, 10, 30, 50};
        bus.fire(kParamRunUntilIdle);
        // A photo cut from the recording is as wide as its selection, 40; a new scan delivers the
        // source's full 100 columns.
        EXPECT_EQ(output().width(), scans == 1 ? 40 : 100);
        EXPECT_EQ(source.opens, scans);
        EXPECT_EQ(bus.getParam(kParamFinalResolution), dpi);
    }
}

TEST_F(ImageCacheTest, FeederPagesComeBackFromTheirFile)
{
    // Pages differ in height as well as in tag, so a page recalled with another's geometry would
    // not match.
    const auto sheet = [](int page) { return positions(31, 20 + page, page); };
    feed(3, sheet);
    EXPECT_EQ(bus.getParam(kParamTotalPages), 3);

    bus.listen({kParamStoreRecord, kParamRecallRecord, kParamCacheGeometryRestored});
    for (int page : {3, 2, 1}) {
        bus.heard.clear();
        bus.setParam(kParamCurrentPage, page);
        // The current page has to be stored before the other is recalled, or it would be lost; the
        // geometry is announced last, once the page is in place.
        EXPECT_THAT(bus.heard, ElementsAre(kParamStoreRecord, kParamRecallRecord, kParamCacheGeometryRestored));
        EXPECT_EQ(runPass(cache).bytes, sheet(page).bytes);
    }
    EXPECT_EQ(source.opens, 3);

    // Pages outside 1 to 3 are refused, and the current page stays what it was.
    for (int page : {0, 4}) {
        bus.setParam(kParamCurrentPage, page);
        EXPECT_EQ(bus.getParam(kParamCurrentPage), 1);
    }
}

// A zoom into a fed sheet cuts it from memory; the next sheet must still be scanned, or the tray never empties.
TEST_F(ImageCacheTest, TheSheetAfterAZoomedOneIsScanned)
{
    useFeeder();
    bus.put(kParamADFReady, true);
    bus.fire(kParamClearRecords);
    preview();
    scanRect = {10, 20, 40, 60};
    bus.fire(kParamZoomed);
    EXPECT_EQ(sizeOf(runPass(cache)), (Tpoint{40, 30}));

    bus.setParam(kParamCurrentPage, 2);
    source.image = positions(100, 80, 2);
    EXPECT_EQ(preview().bytes, source.image.bytes);
    EXPECT_EQ(source.opens, 2);
}

TEST_F(ImageCacheTest, PagesKeepTheirLowBytesOnlyWithDeepPixels)
{
    for (const auto& [deep, sample] : {std::pair{true, 0x1234}, std::pair{false, 0x1200}}) {
        // Page 1 has been written out and read back by the time it is compared. Without deep
        // pixels it is kept with 8 bits, and 0x34 is lost.
        bus.put(kParamDeepPixelEnabled, deep);
        feed(2, [](int) { return Image::grey(5, 4, [](int, int) { return 0x1234; }); });
        EXPECT_EQ(runPass(cache).at(4, 3), sample);
    }
}

TEST_F(ImageCacheTest, PagesThatCannotBeReadOrWrittenAreReported)
{
    const std::string path = environment.temporary / "~dravix0000.tif";
    feed(2, [](int page) { return positions(8, 8, page); });
    // Turning to page 2 has to read it from the damaged file. The failure is reported and also
    // drops the held image.
    writeFile(path, "damaged");
    bus.setParam(kParamCurrentPage, 2);
    EXPECT_EQ(bus.getParam(kParamLastError), kFileReadError);
    EXPECT_FALSE(bus.getParamBool(kParamCacheValid));

    // Nobody else can open a file that is open for writing.
    bus.setParam(kParamLastError, kNoError);
    bus.fire(kParamClearRecords);
    // Stays open until the test ends, so that storing page 1 on the turn to page 2 fails.
    const platform::File holder(path, platform::File::Mode::kUpdate);
    preview();
    bus.setParam(kParamCurrentPage, 2);
    EXPECT_EQ(bus.getParam(kParamLastError), kFileWriteError);
}

TEST(PageFileTest, TakesTheFirstFreeNameAndLeavesNothingBehind)
{
    PrivateEnvironment environment;
    {
        const PageFile first;
        const PageFile second;
        EXPECT_THAT(environment.temporary.list(), ElementsAre("~dravix0000.tif", "~dravix0001.tif"));
    }
    EXPECT_THAT(environment.temporary.list(), IsEmpty());
}

}  // namespace
}  // namespace dravix::test
