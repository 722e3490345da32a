// Previews on the timer: what the sinks hear, how they cancel, and what waits while the engine is busy.
#include <algorithm>

#include "system/support/session_test.h"

namespace dravix::test {
namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;
using ::testing::Not;

using Preview = SessionTest;

// The reaction answers every event with this code, not just the first, so a test that wants a
// later preview to succeed must take it off the sink first.
std::function<HRESULT(const Event&)> cancelAt(LONG message)
{
    return [message](const Event& event) { return event.isImage(message) ? kCancelJob : S_OK; };
}

TEST_F(Preview, SendsHeaderBandsAndEndAtTheSizeOfTheDrawRect)
{
    startWithFile();
    vortan->put_AllowedRect({0, 0, 203, 400});
    // Cleared so that the checks before settle() see just what the Preview() call itself sends:
    // the lamp warm-up, with the header left to the timer.
    sink->events.clear();
    vortan->Preview();
    EXPECT_THAT(sink->codes(Event::kImage), Contains(VN_IMAGECALLBACK_LAMP_WARMUP));
    EXPECT_THAT(sink->codes(Event::kImage), Not(Contains(VN_IMAGECALLBACK_DIB_HEADER)));
    settle();

    const std::vector<LONG> codes = sink->codes(Event::kImage);
    // The search wants these three side by side, so the picture must come whole in one band with
    // no progress or other image message between its header and its end.
    const LONG wholeImage[] = {VN_IMAGECALLBACK_DIB_HEADER, VN_IMAGECALLBACK_DIB_BUFFER, VN_IMAGECALLBACK_TERM};
    EXPECT_FALSE(std::ranges::search(codes, wholeImage).empty()) << ::testing::PrintToString(codes);
    for (const Event& event : sink->events)
        EXPECT_TRUE(event.percent >= 0 && event.percent <= 100) << event.percent;

    const Image image = received();
    const tagRECT drawn = get(&IVortan::get_DrawRect);
    // The width is what limits the fit here: at 203 across, the picture needs less than the
    // allowed 400 down. The pixel of slack is for rounding.
    EXPECT_NEAR(image.width(), 203, 1);
    EXPECT_NEAR(image.width(), drawn.right - drawn.left, 1);
    EXPECT_NEAR(image.height(), drawn.bottom - drawn.top, 1);
    EXPECT_EQ(quarterColors(image), "rgby");
    EXPECT_THAT(errors(), IsEmpty());
}

// Fitted into the preview area with its shape kept, a strip would be one or two pixels across, fewer than the stages
// work on; it is shown three across instead.
TEST_F(Preview, ALongThinStripIsShownThreePixelsAcross)
{
    const struct {
        int width, height;
        LONG across;
        // Points at the side of the rectangle that closes the strip's thin direction: bottom for
        // the wide strip, right for the tall one. Comparing that side alone with 3 also requires
        // the rectangle to begin at 0 in that direction.
        LONG tagRECT::*acrossEnd;
    } strips[] = {{3000, 20, 3, &tagRECT::bottom}, {20, 3000, 3, &tagRECT::right}};
    for (const auto& strip : strips) {
        SCOPED_TRACE(testing::Message() << strip.width << " x " << strip.height);
        startWithFile(quarters(strip.width, strip.height));
        preview();
        EXPECT_THAT(errors(), IsEmpty());
        const tagRECT drawn = get(&IVortan::get_DrawRect);
        EXPECT_EQ(drawn.*strip.acrossEnd, strip.across);
        const Image image = received();
        EXPECT_EQ(image.width(), drawn.right - drawn.left);
        EXPECT_EQ(image.height(), drawn.bottom - drawn.top);
        EXPECT_EQ(quarterColors(image), "rgby");

        // The output keeps the strip's shape.
        const Image saved = save();
        // Multiplied crosswise to compare the shapes exactly in whole numbers. For the 3000 x 20
        // strip, a save of 3000 x 20 gives 60000 on both sides, while 3000 x 21 would give 60000
        // against 63000.
        EXPECT_EQ(saved.width() * strip.height, saved.height() * strip.width);
        EXPECT_EQ(quarterColors(saved), "rgby");
        EXPECT_THAT(errors(), IsEmpty());
    }
}

TEST_F(Preview, HeaderStartAndProgressCanCancelItButBandsCannot)
{
    for (const LONG message : {VN_IMAGECALLBACK_DIB_HEADER, VN_IMAGECALLBACK_SCAN_STARTED,
                               VN_IMAGECALLBACK_PERCENT_THERM, VN_IMAGECALLBACK_DIB_BUFFER}) {
        SCOPED_TRACE(message);
        // A new session for each message, so that the error one cancel leaves behind cannot be
        // taken for the next one's.
        start();
        sink->react = cancelAt(message);
        preview();
        EXPECT_EQ(get(&IVortan::get_LastError), message == VN_IMAGECALLBACK_DIB_BUFFER ? kNoError : kUserCancel);

        // The same session goes on without a restart: a cancel must leave nothing behind that
        // stops the next preview or keeps its error alive.
        sink->react = nullptr;
        sink->events.clear();
        preview();
        EXPECT_THAT(errors(), IsEmpty());
        EXPECT_GT(received().height(), 300);
    }
}

TEST_F(Preview, TheLastSinkDecidesOnTheHeaderButAnyOnProgress)
{
    for (const LONG message : {VN_IMAGECALLBACK_DIB_HEADER, VN_IMAGECALLBACK_PERCENT_THERM}) {
        startWithFile();
        LONG cookie = 0;
        // Connected after the fixture's sink, so this one is the last. It has no reaction set, so
        // its answer lets the header pass although the first sink cancels there; on progress the
        // first sink's cancel is enough.
        vortan->ConnectEvents(platform::makeComObject<RecordingSink>(vortan.get()).get(), &cookie);
        sink->react = cancelAt(message);
        preview();
        EXPECT_EQ(get(&IVortan::get_LastError), message == VN_IMAGECALLBACK_DIB_HEADER ? kNoError : kUserCancel);
    }
}

TEST_F(Preview, OnlyTheLastCommandGivenWhileBusyLands)
{
    startWithFile();
    startSlowPreview();
    // S_OK here means accepted, not done. The resolution put next takes this command's place,
    // which is why the image type is still colour at the end.
    EXPECT_EQ(vortan->put_ImageType(VN_GRAYSCALE), S_OK);
    EXPECT_EQ(vortan->put_FinalResolution(150), S_OK);
    // A save is refused while busy rather than kept for later: S_FALSE, no file afterwards, and
    // the waiting resolution is not displaced.
    EXPECT_EQ(saveAs("early.bmp"), S_FALSE);
    EXPECT_EQ(get(&IVortan::get_FinalResolution), 300);

    settle();
    EXPECT_EQ(get(&IVortan::get_FinalResolution), 150);
    EXPECT_EQ(get(&IVortan::get_ImageType), VN_COLOR);
    EXPECT_THAT(folder.list(), IsEmpty());
}

TEST_F(Preview, EachDeferredCommandWaitsAndThenRunsOnce)
{
    struct Case {
        std::function<void()> command;
        HRESULT (STDMETHODCALLTYPE IVortan::*getter)(LONG*);
        LONG expected;
    };
    const Case cases[] = {
        {[&] { vortan->RotateClockwise(); }, &IVortan::get_RotateTo90, VN_ROTATETO_90},
        {[&] { vortan->RotateCounterClockwise(); }, &IVortan::get_RotateTo90, VN_ROTATETO_270},
        {[&] { vortan->put_Mirror(1); }, &IVortan::get_Mirror, 1},
        {[&] { vortan->put_InvertColors(1); }, &IVortan::get_InvertColors, 1},
        {[&] { vortan->put_ImageType(VN_BWBITMAP); }, &IVortan::get_ImageType, VN_BWBITMAP},
        {[&] {
             vortan->put_SelectionRect({10, 10, 90, 90}), vortan->Zoom();
         },
         &IVortan::get_CanUnZoom, 1},
    };
    for (const Case& each : cases) {
        // The case's index, by pointer difference. It holds only because the loop binds a
        // reference into the array; a copy would have an unrelated address.
        SCOPED_TRACE(&each - cases);
        start();
        startSlowPreview();
        each.command();
        // Given twice to show that the waiting command is replaced, not added to: two clockwise
        // turns carried out would end at 180 degrees, not the expected 90.
        each.command();
        // Every setting in the table reads 0 in a new session, so this one check shows for all
        // cases that nothing has changed yet.
        EXPECT_EQ(get(each.getter), 0);
        settle();
        EXPECT_EQ(get(each.getter), each.expected);
    }
}

// A mirror is told like a turn: the put returns before the preview has been made again.
TEST_F(Preview, AMirrorIsShownOnTheTimerAfterThePutReturns)
{
    startWithFile();
    preview();
    const auto before = sink->bands();
    EXPECT_EQ(vortan->put_Mirror(1), S_OK);
    EXPECT_EQ(sink->bands(), before);
    // The setting already reads as new while the picture is still the old one; only the bands wait
    // for the timer.
    EXPECT_EQ(get(&IVortan::get_Mirror), 1);

    settle();
    EXPECT_GT(sink->bands(), before);
    // The letters go left to right, upper row first, so a mirror swaps them within each pair: "rg"
    // and "by" become "gr" and "yb".
    EXPECT_EQ(quarterColors(received()), "gryb");
}

TEST_F(Preview, ASinkCannotRebuildTheChainThatIsCallingIt)
{
    startWithFile();
    std::vector<HRESULT> results;
    sink->react = [&](const Event& event) {
        // Only the first band tries the calls; once the results are stored, later bands pass
        // untouched and the preview can finish.
        if (event.isImage(VN_IMAGECALLBACK_DIB_BUFFER) && results.empty()) {
            VN_TWAIN_IMAGE_INFO info;
            tagLOGPALETTE* palette = nullptr;
            results = {vortan->Print(1),
                       vortan->SaveToWIA(),
                       vortan->PreviewToWIA(),
                       vortan->get_TwainImageInfo(&info),
                       vortan->PaletteDataAlloc(&palette),
                       photos->put_CurrentPhoto(0),
                       saveAs("nested.bmp")};
        }
        return S_OK;
    };
    preview();
    // The size is checked too, because Each alone would also pass on an empty list, that is, if no
    // band had ever come.
    EXPECT_THAT(results, ::testing::AllOf(::testing::SizeIs(7), Each(S_FALSE)));
    EXPECT_EQ(quarterColors(received()), "rgby");

    // Between ticks an output job simply ends the preview.
    startSlowPreview();
    // The same call that was refused inside a band succeeds here, since no sink is being called.
    // It finishes before it returns, so the output can be examined without settling.
    EXPECT_EQ(vortan->SaveToWIA(), S_OK);
    EXPECT_EQ(received().width(), 600);
}

// The timer goes on ticking while a sink holds a call open, as a dialog's own message loop does; only a tick inside
// the run's own band is idle.
TEST_F(Preview, GoesOnWhileASinkRunsAModalLoopInsideACall)
{
    // Bounds the loop below, so that a preview that never finishes fails the test instead of
    // hanging it.
    constexpr int kMostTicks = 20;
    startWithFile();
    startSlowPreview();
    int bandDepth = 0, deepestBand = 0;
    sink->react = [&](const Event& event) {
        if (event.kind == Event::kMessage && event.code == VN_MESSAGE_SET_AUTO_ROTATE_PREF) {
            for (int ticks = 0; ticks < kMostTicks && get(&IVortan::get_IsBusy); ++ticks)
                tick();
        } else if (event.isImage(VN_IMAGECALLBACK_DIB_BUFFER)) {
            // If the tick below sent another band, this same reaction would be entered again
            // before the depth is taken back, and the deepest value would reach 2.
            deepestBand = std::max(deepestBand, ++bandDepth);
            tick();
            --bandDepth;
        }
        return S_OK;
    };
    // Nothing settles after this point, so the end of the image found below must have come from
    // ticks run inside the next call.
    sink->events.clear();
    get(&IVortan4::get_AutoRotateScanFromAPF);
    sink->react = nullptr;

    EXPECT_FALSE(get(&IVortan::get_IsBusy));
    ASSERT_THAT(sink->codes(Event::kImage), Contains(VN_IMAGECALLBACK_TERM));
    EXPECT_EQ(deepestBand, 1);
    EXPECT_EQ(quarterColors(received()), "rgby");
    EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(Preview, ASinkMayChangeASettingThatCancelsTheRunCallingIt)
{
    startWithFile();
    preview();
    int changes = 0;
    sink->react = [&](const Event& event) {
        // Counts bands only, as the count is not reached for other events. The first three set
        // 1.1, 1.2 and 1.3, a new value each time; the fourth changes nothing, so the run can
        // reach its end.
        if (event.isImage(VN_IMAGECALLBACK_DIB_BUFFER) && ++changes <= 3)
            vortan->put_Saturation(1.0 + changes * 0.1);
        return S_OK;
    };
    vortan->put_Saturation(0.9);
    settle();
    EXPECT_GT(changes, 3);
    EXPECT_EQ(quarterColors(received()), "rgby");
    EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(Preview, NoticesAreBatchedInOrderAndASinksOwnJoinTheBatch)
{
    startWithFile();
    preview();
    sink->events.clear();
    sink->react = [&](const Event& event) {
        if (event.kind == Event::kSelectionRect) {
            sink->react = nullptr;
            vortan->put_Saturation(1.2);
            vortan->put_TrackingRect(0);
        }
        return S_OK;
    };
    vortan->put_SelectionRect({20, 20, 200, 150});

    std::vector<Event::Kind> kinds;
    for (const Event& event : sink->events)
        kinds.push_back(event.kind);
    // The first two notices answer the selection put above. The sink's own two calls, made during
    // the second, add the last two behind them. The match is exact, so an extra or repeated notice
    // fails.
    EXPECT_THAT(kinds, ElementsAre(Event::kDimensions, Event::kSelectionRect, Event::kDimensions, Event::kControls));
}

TEST_F(Preview, WhileTheCallerDragsTheEngineRestsAndReportsOnlyDimensions)
{
    startWithFile();
    preview();
    vortan->put_TrackingRect(1);
    sink->events.clear();
    vortan->put_SelectionRect({20, 20, 200, 150});
    vortan->put_Saturation(1.2);
    settle();
    // Exactly one event for two puts and the ticks after them: the saturation change is taken
    // without a notice or a band until tracking ends.
    EXPECT_THAT(sink->events, ElementsAre(::testing::Field(&Event::kind, Event::kDimensions)));

    vortan->put_TrackingRect(0);
    settle();
    EXPECT_THAT(sink->codes(Event::kImage), Contains(VN_IMAGECALLBACK_DIB_BUFFER));
}

TEST_F(Preview, TheSelectionIsTheWholePreviewUntilTheCallerMakesOne)
{
    startWithFile();
    const tagRECT whole = get(&IVortan::get_DrawRect);
    EXPECT_EQ(get(&IVortan::get_SelectionRect), whole);
    preview();
    EXPECT_EQ(get(&IVortan::get_SelectionRect), get(&IVortan::get_DrawRect)) << "the picture covers the bed";
    vortan->ClearSelection();
    // Cleared is not the same as untouched: before any selection the whole preview is reported,
    // after clearing an empty rectangle.
    EXPECT_EQ(get(&IVortan::get_SelectionRect), tagRECT{});
    EXPECT_FALSE(get(&IVortan::get_SelectionMade));

    vortan->SelectAll();
    EXPECT_TRUE(get(&IVortan::get_SelectionMade));
    vortan->put_SelectionRect({20, 30, 200, 150});
    EXPECT_EQ(get(&IVortan::get_SelectionRect), (tagRECT{20, 30, 200, 150}));

    // 900 bed units to 332 preview pixels.
    const tagRECT onBed = get(&IVortan::get_ScannerSelectionRect);
    // Whole-number division gives 81 for the top and 542 for the right. One preview pixel covers
    // about 2.7 bed units, so the slack of 3 is roughly one pixel.
    EXPECT_NEAR(onBed.top, 30 * 900 / 332, 3);
    EXPECT_NEAR(onBed.right, 200 * 900 / 332, 3);

    vortan->put_ScannerSelectionRect({});
    EXPECT_FALSE(get(&IVortan::get_SelectionMade));
    EXPECT_EQ(get(&IVortan::get_ScannerSelectionRect), tagRECT{});
}

TEST_F(Preview, ALockedScannerSelectionSurvivesIt)
{
    scanner->bed = simulated::sampleBed();
    start();
    const tagRECT allowed = get(&IVortan::get_AllowedRect);
    vortan->put_ScannerSelectionRect({300, 600, 1500, 1800});
    vortan->put_AllowedRect({0, 0, -1, -1});
    // A rectangle that ends before it begins does not replace the allowed area.
    EXPECT_EQ(get(&IVortan::get_AllowedRect), allowed);
    preview();

    const tagRECT kept = get(&IVortan::get_ScannerSelectionRect);
    EXPECT_NEAR(kept.left, 300, 12);
    EXPECT_NEAR(kept.bottom, 1800, 12);
    EXPECT_FALSE(get(&IVortan::get_Click2SelectEnabled));
}

TEST_F(Preview, ZoomsIntoTheSelectionAndBackOut)
{
    startWithFile();
    preview();
    // Lies within the green quarter: in a preview 332 pixels high the right half begins near 111
    // and the lower half at 166.
    vortan->put_SelectionRect({120, 10, 210, 150});
    vortan->Zoom();
    settle();
    EXPECT_EQ(quarterColors(received()), "gggg");
    EXPECT_TRUE(get(&IVortan::get_CanUnZoom));

    vortan->UnZoom();
    // Settled before the next call, because a command given while the engine is busy can take the
    // place of one still waiting.
    settle();
    vortan->ClearSelection();
    settle();
    EXPECT_EQ(quarterColors(received()), "rgby");
    EXPECT_FALSE(get(&IVortan::get_CanUnZoom));
}

TEST_F(Preview, ForImageAcquisitionRunsInsideTheCallAndLeavesTheTimerStopped)
{
    startWithFile();
    vortan->put_AllowedRect({0, 0, 200, 300});
    EXPECT_EQ(vortan->PreviewToWIA(), S_OK);
    EXPECT_EQ(quarterColors(received()), "rgby");

    sink->events.clear();
    preview();
    // After a successful run inside the call, an ordinary preview gets no ticks and so never
    // reaches its header.
    EXPECT_THAT(sink->codes(Event::kImage), Not(Contains(VN_IMAGECALLBACK_DIB_HEADER)));

    sink->react = cancelAt(VN_IMAGECALLBACK_DIB_HEADER);
    EXPECT_EQ(vortan->PreviewToWIA(), S_FALSE);
    // Taken off before the last preview, which would otherwise be cancelled at its header as well.
    // A cancelled run, unlike a finished one, leaves the timer working.
    sink->react = nullptr;
    sink->events.clear();
    preview();
    EXPECT_THAT(sink->codes(Event::kImage), IsSupersetOf({VN_IMAGECALLBACK_DIB_HEADER, VN_IMAGECALLBACK_DIB_BUFFER}));
}

}  // namespace
}  // namespace dravix::test
