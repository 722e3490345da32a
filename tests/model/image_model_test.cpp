/*
 * Drives the image model from outside, through the parameter bus: a test sets parameters, fires
 * request keys and reads the outcome from the bus or the saved file. The fixture joins a scratch
 * folder, a bus and the model, and points the file source at a small TIFF. A preview advances with
 * idle ticks, so a test asks for it, lets ticks pass and then checks the state. Watches record
 * what a key does meanwhile, and their reactions act from inside a run, where they cancel, throw,
 * move the clock or fire further requests. Selections and saves need a start-up or preview request
 * before them.
 */
#include "model/image_model.h"

#include <gmock/gmock.h>

#include "codecs/bytes.h"
#include "codecs/tiff/tiff_dump.h"
#include "pipeline/registry_keys.h"
#include "platform/text.h"
#include "support/private_environment.h"
#include "support/stage_fixtures.h"

namespace dravix {
namespace {

using namespace test;
using testing::ElementsAre;

// Notes the values that a key takes, and reacts to each.
struct Watch : cCollaborator {
    Watch(const cCollaborator& bus, ParamKey key, std::function<void()> reaction = {})
        : cCollaborator(bus.root()), react(std::move(reaction))
    {
        listen(key);
    }
    // The notice is recorded before the reaction runs, so a reaction that throws or fires further
    // keys leaves the record up to date.
    void changed(ParamKey key) override
    {
        // Only neighbours are compared: 0, 0, 100 is kept as two values, but 0, 100, 0 as three.
        if (values.empty() || values.back() != getParam(key))
            values.push_back(getParam(key));
        // Repeated values count here too, so this can exceed the number of values kept.
        ++times;
        if (react)
            react();
    }

    std::function<void()> react;
    std::vector<int32_t> values;  // without repeats
    int times = 0;
};

// The model on a bare bus, with a grey file of 120 by 180 pixels at 300 dpi as its source.
struct Model : testing::Test {
    Model()
    {
        TiffDump file;
        file.open(folder / "in.tif", {120, 180, 1, 8, 300, 300});
        file.append(std::span<const uint8_t>(std::vector<uint8_t>(120 * 180, 90)));
        // The model member exists before this body runs, yet it takes up the path only later. That
        // is why a test can still name another file before its first start-up.
        kFileSourceKey.setNumber("ScanFromFile", 1);
        kFileSourceKey.setText("ScanFilePath", folder / "in.tif");
    }

    void askForPreview() { bus.fire({kParamStartup, kParamAnalysisRectDirty, kParamPreview}); }
    // The number of ticks is fixed, so a run that did not end would reach the checks that follow
    // while still busy, and fail them.
    void settle()
    {
        for (int step = 0; step < 10; ++step)
            bus.fire(kParamIdleTick);
    }
    // Copies the draw rectangle as it stands at the call, so the callers fire a start-up first.
    // Both selection keys get the same rectangle.
    void selectAll()
    {
        for (ParamKey key : {kParamSelectionBounds, kParamSelectionRect})
            bus.setParamRect(key, bus.getParamRect(kParamDrawRect));
    }
    // The selection and the format are in place before the request. The scan area is published
    // ahead of the save within the same call, so that the save is asked for with the current
    // selection.
    void save(UI_FILE_FORMAT format)
    {
        selectAll();
        bus.setParam(kParamFileFormat, format);
        bus.fire({kParamPublishScanArea, kParamSaveRequest});
    }
    bool saved() const { return !readFile(folder / "out").empty(); }

    // The order of these members matters: the path is built from the folder, the bus is given
    // pointers to the rectangle and the path, and the model and the error watch hang on the root
    // of the bus. They are destroyed in reverse, so each outlives what was built on it.
    PrivateEnvironment environment;
    ScratchFolder folder;
    platform::Bstr path{platform::toWide(folder / "out")};
    Trect allowed{0, 0, 180, 120};
    FakeBus bus{{{kParamLastError, 0}, {kParamCancel, 0}, {kParamAllowedRect, &allowed}, {kParamFilePath, path.get()}}};
    cImageModel model{bus.root()};
    Watch errors{bus, kParamLastError};
};

TEST_F(Model, APreviewRunsFromStartToFinishWithProgressInBounds)
{
    Watch state(bus, kParamRunState), progress(bus, kParamPercentDone);
    askForPreview();
    settle();
    // A superset leaves room for other states that the run passes through.
    EXPECT_THAT(state.values, testing::IsSupersetOf({kRunPreview, kRunIdle}));
    EXPECT_EQ(std::ranges::max(progress.values), 100);
    EXPECT_GT(progress.values.size(), 5u);
    EXPECT_TRUE(bus.getParamBool(kParamPreviewValid));
    EXPECT_THAT(errors.values, ElementsAre(kNoError));
}

// The preview is said to be as high as the lines that came before the cancel.
TEST_F(Model, ACancelEndsThePreviewAndInvalidatesIt)
{
    int linesBeforeCancel = 0, heightWhenResized = 0;
    // The cancel is set from inside the notice of the first band, while the run is still under
    // way.
    Watch band(bus, kParamDibBuffer, [&] { bus.setParam(kParamCancel, true); }), invalid(bus, kParamDataInvalid);
    Watch resized(bus, kParamPreviewSizeChanged, [&] { heightWhenResized = bus.getParam(kParamPreviewHeight); });
    // Takes the line count at the first progress notice after the cancel. Once it is above zero
    // the second condition keeps it, so later notices cannot overwrite it.
    Watch progress(bus, kParamPercentDone, [&] {
        if (bus.getParamBool(kParamCancel) && linesBeforeCancel == 0)
            linesBeforeCancel = bus.getParam(kParamRunLinesDone);
    });
    askForPreview();
    // Asking for the preview may announce invalid data as well; from here on only the notice that
    // the cancel causes is counted.
    invalid.times = 0;
    settle();
    EXPECT_EQ(band.times, 1);
    EXPECT_EQ(bus.getParam(kParamLastError), kUserCancel);
    EXPECT_EQ(invalid.times, 1);
    EXPECT_FALSE(bus.getParamBool(kParamPreviewValid));
    EXPECT_GT(linesBeforeCancel, 0);
    EXPECT_EQ(resized.times, 1);
    EXPECT_EQ(heightWhenResized, linesBeforeCancel);
}

TEST_F(Model, InsideAPullARunEndsOnlyAfterwardsAndNoOtherJobStarts)
{
    bus.put(kParamSynchronousRun, true);
    // These requests arrive while a band is being delivered. The run must still be busy after
    // them, because the cancel may take effect only when the pull has returned, and neither the
    // start-up nor the other save may take its place.
    Watch band(bus, kParamDibBuffer, [&] {
        bus.fire({kParamCancelRun, kParamRunUntilIdle, kParamIdleTick, kParamStartup, kParamWiaSave});
        EXPECT_FALSE(bus.getParamBool(kParamImageInMemory));
        EXPECT_TRUE(bus.getParamBool(kParamIsBusy));
    });
    askForPreview();
    bus.fire(kParamIdleTick);
    bus.fire(kParamIdleTick);
    // One band shows that the cancel was kept and acted on after the pull, since a preview that
    // went on would deliver more.
    EXPECT_EQ(band.times, 1);
    EXPECT_FALSE(bus.getParamBool(kParamIsBusy));

    // Nor inside a save, which runs to its end in spite of them.
    band.react = nullptr;
    Watch progress(bus, kParamPercentDone, [&] { bus.fire({kParamRunUntilIdle, kParamIdleTick, kParamUnzoomed}); });
    save(UI_BMP);
    EXPECT_EQ(bus.getParam(kParamLastError), kNoError);
    EXPECT_TRUE(saved());
    // Still the single band of the cancelled preview: the unzoom request, which can start a
    // preview at other times, started none during the save.
    EXPECT_EQ(band.times, 1);
}

// Between the steps of a run nothing of the chain is on the call stack, so a start-up links it anew. The run goes on
// through the new links while every stage stays. A stage replaced on the way, the smoothing that the device wants made
// anew or a new medium's tone stages, ends the run, which cannot go on through it.
struct StartUpChange {
    // Becomes the last part of the test's name, so it must be unique and hold no spaces.
    const char* name;
    bool film, smoothingRenewed;
};

// The fixture already derives from the test base, so the parameter interface alone is added to it.
class StartUpBetweenSteps : public Model, public testing::WithParamInterface<StartUpChange> {};

TEST_P(StartUpBetweenSteps, BuildsTheChainAgainAndEndsThePreviewWhenAStageIsReplaced)
{
    const StartUpChange change = GetParam();
    bus.put(kParamBrelScanEnabled, false);
    bus.fire(kParamStartup);
    // The highlight serves as a marker. The print stages hold the 40 as long as they live, so a 0
    // after the second start-up shows that they were replaced.
    bus.setParam(kParamPrintHighlight, 40);
    ASSERT_EQ(bus.getParam(kParamPrintHighlight), 40);
    // The clock jumps with each band, so the preview is still running after the two ticks below,
    // as the assertion requires.
    Watch band(bus, kParamDibBuffer, [&] { environment.clock.advance(1000); });
    askForPreview();
    bus.fire({kParamIdleTick, kParamIdleTick});
    ASSERT_EQ(bus.getParam(kParamRunState), kRunPreview);

    // As the transparency adapter comes on, quietly.
    bus.set(kParamBrelScanEnabled, change.film);
    bus.putDouble(kParamSmoothRebuild, change.smoothingRenewed);
    // Made only now, so it sees the states that the second start-up causes and not the beginning
    // of the preview.
    Watch state(bus, kParamRunState);
    bus.fire(kParamStartup);
    if (change.film || change.smoothingRenewed) {
        EXPECT_THAT(state.values, testing::Contains(kRunIdle));
    } else {
        EXPECT_THAT(state.values, testing::IsEmpty());
        EXPECT_EQ(bus.getParam(kParamRunState), kRunPreview);
    }
    EXPECT_EQ(bus.getParam(kParamPrintHighlight), change.film ? 0 : 40) << "the print stages make way for the slide's";
    band.react = nullptr;
    settle();
    EXPECT_THAT(errors.values, ElementsAre(kNoError));
    // Holds for all three changes: even where the start-up ended the run, the ticks bring a valid
    // preview without a new request from the test.
    EXPECT_TRUE(bus.getParamBool(kParamPreviewValid));
}

INSTANTIATE_TEST_SUITE_P(, StartUpBetweenSteps,
                         testing::Values(StartUpChange{"SameStages", false, false},
                                         StartUpChange{"SmoothingMadeAnew", false, true},
                                         StartUpChange{"NewMedium", true, false}),
                         [](const auto& change) { return change.param.name; });

TEST_F(Model, AnExceptionEndsTheJobWithAnError)
{
    // The exception comes once from the delivery of a band and once from the announcement that the
    // run has started. The watch lives for one pass, so the second pass throws from its own place
    // only.
    for (ParamKey where : {kParamDibBuffer, kParamRunStarted}) {
        Watch thrower(bus, where, [] { throw std::runtime_error("broken"); });
        bus.setParam(kParamLastError, kNoError);
        askForPreview();
        settle();
        EXPECT_EQ(bus.getParam(kParamLastError), kBadThingError);
        EXPECT_FALSE(bus.getParamBool(kParamIsBusy));
    }
}

TEST_F(Model, AMissingSourceIsTriedAgainByTheNextRun)
{
    kFileSourceKey.setText("ScanFilePath", folder / "missing.tif");
    askForPreview();
    EXPECT_EQ(bus.getParam(kParamLastError), kFileOpenError);
    EXPECT_FALSE(bus.getParamBool(kParamImageInMemory));

    kFileSourceKey.setText("ScanFilePath", folder / "in.tif");
    bus.setParam(kParamLastError, kNoError);
    // No second start-up is fired, so the new run itself has to open the source that failed
    // before.
    bus.fire(kParamUnzoomed);
    settle();
    EXPECT_TRUE(bus.getParamBool(kParamPreviewValid));
}

TEST_F(Model, ASaveThatCannotStartSaysWhyOnceAndLeavesTheOldFile)
{
    bus.fire(kParamStartup);
    writeFile(folder / "out", "precious");
    const struct {
        UI_FILE_FORMAT format;
        // The error that stands before the save, and the one expected after it. An earlier paper
        // jam is reported again as the reason, although the format itself is not at fault.
        Status stale, reported;
    } cases[] = {{UI_JPEG, kNoError, kProgrammerError},
                 {UI_FILE_FORMAT(9), kNoError, kProgrammerError},
                 {UI_PNG, kADFJam, kADFJam}};
    for (const auto& c : cases) {
        bus.set(kParamLastError, c.stale);
        errors.times = 0;
        save(c.format);
        // Comparing the count together with the value catches a save that reports its failure
        // twice or not at all.
        EXPECT_EQ(std::pair(errors.times, bus.getParam(kParamLastError)), std::pair(1, int32_t{c.reported}));
        EXPECT_EQ(readFile(folder / "out").size(), 8u);
    }
}

TEST_F(Model, ASaveThatIsCalledOffHalfwayLeavesTheEarlierFileAndTheClipAlarmsOn)
{
    bus.fire(kParamStartup);
    bus.setParam(kParamHighlightClipAlarm, true);
    for (UI_FILE_FORMAT format : {UI_BMP, UI_TIFF}) {
        bus.setParam(kParamLastError, kNoError);
        save(format);
        const std::vector<uint8_t> earlier = readFile(folder / "out");
        EXPECT_FALSE(earlier.empty());

        // Made after the complete save and gone before the next format's, so only the second save
        // of each pass is cancelled, once its first lines are done.
        Watch progress(bus, kParamPercentDone, [&] {
            if (bus.getParam(kParamRunLinesDone) > 0)
                bus.fire(kParamCancelRun);
        });
        save(format);
        EXPECT_EQ(bus.getParam(kParamLastError), kUserCancel);
        EXPECT_TRUE(readFile(folder / "out") == earlier);
        // The listing also proves that the cancelled save leaves no partial file under another
        // name.
        EXPECT_THAT(folder.list(), ElementsAre("in.tif", "out"));
        EXPECT_TRUE(bus.getParamBool(kParamHighlightClipAlarm));
    }
}

// An image lower than the fewest bands a save is split into is still pulled, a line a band.
TEST_F(Model, AnImageOfAFewLinesIsSavedWhole)
{
    {
        TiffDump file;
        file.open(folder / "short.tif", {120, 4, 1, 8, 300, 300});
        file.append(std::span<const uint8_t>(std::vector<uint8_t>(120 * 4, 90)));
    }
    kFileSourceKey.setText("ScanFilePath", folder / "short.tif");
    bus.fire(kParamStartup);
    save(UI_BMP);

    const std::vector<uint8_t> bmp = readFile(folder / "out");
    ASSERT_GE(bmp.size(), 54u);
    // BMP rows are padded to whole groups of four bytes. For 120 pixels of 8 bits, (960 + 31) / 32
    // * 4 gives 120 bytes; with 24 bits it gives 360.
    const uint32_t stride = (load32(&bmp[18]) * load16(&bmp[28]) + 31) / 32 * 4;
    EXPECT_EQ(bus.getParam(kParamLastError), kNoError);
    EXPECT_EQ(static_cast<int32_t>(load32(&bmp[22])), 4);
    // The offset of the pixels at byte 10 takes in the headers and any palette, so the sum holds
    // at either depth.
    EXPECT_EQ(bmp.size(), load32(&bmp[10]) + 4 * stride);
}

TEST_F(Model, AskingForTheFinalFormatDoesNotLoseARunningPreview)
{
    Watch band(bus, kParamDibBuffer, [&] { environment.clock.advance(1000); });
    askForPreview();
    selectAll();
    bus.fire({kParamIdleTick, kParamIdleTick});
    ASSERT_TRUE(bus.getParamBool(kParamIsBusy));
    // Reading this record asks for the format of the final image while the preview's chain is in
    // use.
    EXPECT_EQ(bus.getParamRecord<TimageFormat>(kParamImageInMemory).m_mode, kLayoutDib);

    band.react = nullptr;
    band.times = 0;
    settle();
    // The count was set back to zero, so 180 / 20 = 9 more bands must still come from the preview
    // that was under way.
    EXPECT_GE(band.times, 180 / 20);
}

TEST_F(Model, TheDefaultResolutionFollowsTheImageTypeUntilAnotherIsChosen)
{
    const auto resolutionFor = [&](ImageKind type) {
        bus.setParam(kParamImageType, type);
        return bus.getParam(kParamFinalResolution);
    };
    EXPECT_EQ(resolutionFor(kImageBitmap), 300);
    EXPECT_EQ(resolutionFor(kImageColor), 200);
    bus.setParam(kParamFinalResolution, 150);
    EXPECT_EQ(resolutionFor(kImageBitmap), 150);
    // 300 is the default of the bitmap type in force, so setting it gives up the choice of 150,
    // and grey then brings its own default of 200.
    bus.setParam(kParamFinalResolution, 300);
    EXPECT_EQ(resolutionFor(kImageGrey), 200);
}

TEST_F(Model, AResolutionThatWouldLeaveOnlyAFewPixelsIsRaised)
{
    const struct {
        double pixelsAt300;
        // At 1.5 pixels for 300 dpi, 301 dpi would give about 1.5 pixels; the stored 1204 gives
        // 1.5 * 1204 / 300, about 6. With 3 pixels, 602 gives about 6 as well. A width of 100
        // keeps the 301, and a huge request is held at 999999.
        int asked, stored;
    } cases[] = {{1.5, 301, 1204}, {3, 301, 602}, {0.5, 2, 48}, {100, 301, 301}, {100, INT32_MAX, 999999}};
    // The other direction stays large, so only the horizontal factor can cause the raise.
    bus.putDouble(kParamScaleFactorY, 100);
    for (const auto& c : cases) {
        bus.setParam(kParamImageType, kImageBitmap);
        bus.setParam(kParamFinalResolution, 300);
        bus.putDouble(kParamScaleFactorX, c.pixelsAt300);
        bus.setParam(kParamFinalResolution, c.asked);
        EXPECT_EQ(bus.getParam(kParamFinalResolution), c.stored);
    }

    // A file has the pixels that it has.
    bus.fire(kParamStartup);
    bus.setParam(kParamFinalResolution, 300);
    bus.putDouble(kParamScaleFactorX, 1.5);
    bus.setParam(kParamFinalResolution, 301);
    EXPECT_EQ(bus.getParam(kParamFinalResolution), 301);
}

// 610 by 905 bed units at 200 dpi and 50 percent are 203 by 301 pixels, whichever automatic switches are on: the scale
// is taken once, with or without a preview.
TEST_F(Model, ARestoredCacheTakesTheScaleOnceWhetherOrNotItIsCutOrStraightenedAutomatically)
{
    const struct {
        bool crop, straighten, deskew, autoSkew;
    } cases[] = {{false, false, false, false}, {true, false, false, false}, {false, true, false, false},
                 {false, true, false, true},   {false, false, true, true},  {false, false, false, true}};
    bus.put(kParamCacheWidth, 610);
    bus.put(kParamCacheHeight, 905);
    bus.putDouble(kParamPercentScale, 50);
    const auto restore = [&] {
        bus.fire(kParamCacheGeometryRestored);
        return std::pair(bus.getParam(kParamOutputPixelWidth), bus.getParam(kParamOutputPixelHeight));
    };
    for (const auto& c : cases) {
        bus.setParam(kParamAutoCropEnabled, c.crop);
        bus.setParam(kParamAutoStraightenEnabled, c.straighten);
        bus.setParam(kParamAutoDeskewEnabled, c.deskew);
        bus.put(kParamAutoSkew, c.autoSkew);
        // Each side comes to a third, cut to whole pixels: 610 / 3 = 203.3 and 905 / 3 = 301.7. If
        // the 50 percent were taken twice, the width would be 101.
        EXPECT_EQ(restore(), std::pair(203, 301)) << c.crop << c.straighten << c.deskew << c.autoSkew;
    }

    // Once a preview is valid, the cache's size is taken as it is.
    bus.setParam(kParamAutoCropEnabled, true);
    askForPreview();
    settle();
    bus.setParam(kParamFinalResolution, 200);
    ASSERT_TRUE(bus.getParamBool(kParamPreviewValid));
    ASSERT_EQ(bus.getParam(kParamFinalResolution), 200);
    EXPECT_EQ(restore(), std::pair(203, 301));
}

// The image type stage reduces colour to grey behind the matrix, so a grey type stays grey in either mode.
TEST_F(Model, ANewMediumBringsItsMatrixInItsDefaultModeUntilTheImageTypeIsSetAgain)
{
    {
        TiffDump file;
        file.open(folder / "rgb.tif", {120, 180, 3, 8, 300, 300});
        file.append(std::span<const uint8_t>(std::vector<uint8_t>(120 * 180 * 3, 90)));
    }
    kFileSourceKey.setText("ScanFilePath", folder / "rgb.tif");
    bus.fire(kParamStartup);
    bus.setParam(kParamImageType, kImageGrey);
    ASSERT_EQ(bus.getParam(kParamMatrixMode), VN_NTSC_GRAY_CHANNEL);

    bus.put(kParamBrelScanEnabled, true);
    bus.fire(kParamStartup);
    // The image type is still grey here; the matrix made for the new medium does not take its mode
    // from it.
    EXPECT_EQ(bus.getParam(kParamMatrixMode), VN_RGB_CHANNEL);
    save(UI_BMP);
    const std::vector<uint8_t> bmp = readFile(folder / "out");
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(load16(&bmp[28]), 8) << "bits per pixel";

    // The value is the same as before, but setting it again is enough to bring the matrix back to
    // the grey mode.
    bus.setParam(kParamImageType, kImageGrey);
    EXPECT_EQ(bus.getParam(kParamMatrixMode), VN_NTSC_GRAY_CHANNEL);
}

}  // namespace
}  // namespace dravix
