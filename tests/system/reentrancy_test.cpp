// A caller that does anything at any time: between ticks, in mid-run, and from inside its sink, where it may also let
// the timer tick. Whatever comes of the calls, the engine must come to rest, stay within its memory, and scan properly
// afterwards.
//
// --gtest_random_seed=N tries other sequences.
#include <algorithm>
#include <optional>
#include <random>

#include "heap_limit/heap_limit.h"
#include "platform/file.h"
#include "platform/printer.h"
#include "system/support/session_test.h"

namespace dravix::test {
namespace {

constexpr int kSequences = 6;
constexpr int kCallsPerSequence = 80;
constexpr int kDeepestNesting = 2;

// One picture on the glass, in the film holder and on each sheet that `loadFeeder` puts in the feeder.
class OnePictureEverywhere : public SessionTest {
protected:
    OnePictureEverywhere()
    {
        writeTiff(inputs / "bed.tif", quarters(240, 360));
        scene = simulated::Scene::of(simulated::Picture::load(inputs / "bed.tif"));
        scanner->bed = scene;
        scanner->adapter.holder.lay(scene);
        scanner->feeder.width = scene.width;
        scanner->feeder.height = scene.height;
    }

    void loadFeeder() { scanner->feeder.sheets = {{scene}, {scene}, {scene}}; }

    simulated::Scene scene;
};

class Reentrancy : public OnePictureEverywhere {
protected:
    LONG below(int limit) { return static_cast<LONG>(random() % limit); }

    tagRECT anyRect()
    {
        const LONG left = below(60), top = below(90);
        return {left, top, left + below(60), top + below(90)};
    }

    void callAnyMember()
    {
        tagPOINT point{below(80), below(120)};
        VN_TWAIN_IMAGE_INFO info;
        VN_COLOR_VAL color;
#define CALL(call)           \
    {                        \
#call, [&] { call; } \
    }
        const std::pair<const char*, std::function<void()>> calls[] = {
            CALL(vortan->Preview()),
            CALL(vortan->Zoom()),
            CALL(vortan->UnZoom()),
            CALL(vortan->put_SelectionRect(anyRect())),
            CALL(vortan->ClearSelection()),
            CALL(vortan->Click2Select(&point)),
            CALL(vortan->get_PixelColor(point, &color)),
            CALL(vortan->put_ImageType(below(8))),
            CALL(vortan->put_FinalResolution(50 + below(150))),
            CALL(vortan->put_RotateTo90(below(4))),
            CALL(vortan->put_Mirror(below(2))),
            CALL(vortan->put_Saturation(below(15) / 10.0)),
            CALL(vortan->AutoExpose()),
            CALL(vortan->ResetControls()),
            CALL(vortan->put_DemoireEnabled(below(2))),
            CALL(vortan->put_DeepPixelEnabled(below(2))),
            CALL(vortan->put_BrelScanEnabled(below(2))),
            CALL(vortan->put_PhotoNegativeEnabled(below(2))),
            CALL(vortan->put_AutoCropEnabled(below(2))),
            CALL(vortan->put_AutoStraightenEnabled(below(2))),
            CALL(vortan->put_ADFEnabled(below(4) == 0)),
            CALL(vortan->NextPageADFMultiPagePreview()),
            CALL(vortan->ClearError()),
            CALL(vortan->Startup()),
            CALL(vortan->get_TwainImageInfo(&info)),
            CALL(vortan->SaveToWIA()),
            CALL(saveAs("any", below(2) ? UI_BMP : UI_TIFF)),
            CALL(photos->put_MultiPhotoEnabled(below(2))),
            CALL(photos->AddPhoto(anyRect())),
            CALL(photos->put_CurrentPhoto(below(3))),
            CALL(photos->DeleteCurrentPhoto()),
        };
#undef CALL
        const auto& [name, call] = calls[below(std::size(calls))];
        history += std::string(2 * nesting, ' ') + name + '\n';
        ++nesting;
        call();
        --nesting;
    }

    void runSequence()
    {
        sink->react = [&](const Event& event) {
            environment.clock.advance(below(600));
            if (nesting < kDeepestNesting && below(40) == 0)
                callAnyMember();
            // As a dialog's message loop would.
            if (below(80) == 0)
                tick();
            return event.kind == Event::kImage && below(400) == 0 ? kCancelJob : S_OK;
        };
        for (int call = 0; call < kCallsPerSequence; ++call) {
            callAnyMember();
            if (below(2))
                tick();
            sink->events.clear();
        }
        sink->react = nullptr;
        settle();
    }

    void returnToPlainScanning()
    {
        vortan->put_ADFEnabled(0);
        vortan->put_BrelScanEnabled(0);
        photos->DeleteAllPhotos();
        photos->put_MultiPhotoEnabled(0);
        vortan->put_AutoCropEnabled(0);
        vortan->put_AutoStraightenEnabled(0);
        vortan->put_ImageType(VN_COLOR);
        vortan->ClearError();
        settle();
    }

    // Runs the sequences of calls that `seed` chooses, and checks that the engine scans properly after each.
    void tryCalls(int seed)
    {
        for (int sequence = 0; sequence < kSequences; ++sequence) {
            random.seed(seed * kSequences + sequence);
            history.clear();
            loadFeeder();
            sequence == kSequences - 1 ? startWithFile(quarters(240, 360)) : start();
            vortan->put_AllowedRect({0, 0, 80, 120});
            vortan->put_PercentScaleDefault(100);
            runSequence();

            SCOPED_TRACE("sequence " + std::to_string(sequence) + ":\n" + history);
            returnToPlainScanning();
            sink->events.clear();
            preview();
            ASSERT_THAT(errors(), ::testing::IsEmpty());
            ASSERT_FALSE(sink->lastImageFile().empty()) << ::testing::PrintToString(sink->codes(Event::kImage));
            EXPECT_EQ(quarterColors(received()), "rgby");
            EXPECT_EQ(quarterColors(save()), "rgby");
        }
    }

    std::mt19937 random;
    std::string history;
    int nesting = 0;
};

TEST_F(Reentrancy, AnySequenceOfCallsLeavesAnEngineThatScans) { tryCalls(GTEST_FLAG_GET(random_seed)); }

// Seeds that once went wrong, each in a session of its own, as the state left by earlier sequences steers later ones.
TEST_F(Reentrancy, FeedingThatGoesOnFromAZoomedPageScansEverySheet) { tryCalls(35); }

TEST_F(Reentrancy, AFeederSwitchedOffWhileItsSheetsArePreviewedLeavesTheFlatbedToTheNextPreview) { tryCalls(49); }

TEST_F(Reentrancy, AFeederSwitchedOffInTheMiddleOfASetOfPagesLeavesTheNextPreviewToTheFlatbed) { tryCalls(126); }

// A sink that switches to film from an event sent while a photo's settings are recalled, inside a step.
TEST_F(Reentrancy, AMediumChosenFromAnEventInsideAStepLeavesTheStagesOnTheCallStackAlone) { tryCalls(95); }

// A sink that saves from an event sent inside a step, while a print stage is sending it.
TEST_F(Reentrancy, ASaveAskedForFromInsideAStepLeavesTheStageThatSentTheEventAlone) { tryCalls(2562); }

// A sink that asks for a final image from an event sent inside a step, where no job can start. Each member answers as
// it does while the engine is busy, and hands nothing over.
using OutputAskedForInsideAStep = SessionTest;

TEST_F(OutputAskedForInsideAStep, IsRefusedAsWhileBusyLeavesNothingBehindAndTheEngineScansOn)
{
    std::vector<platform::SpoolerCall> spooled;
    const platform::RasterPrinter printer({{400, 500}, {100, 100}}, [&](auto call, auto) {
        spooled.push_back(call);
        return platform::kSpoolerDone;
    });
    VN_TWAIN_IMAGE_INFO info;
    tagLOGPALETTE* palette = nullptr;
    const std::pair<const char*, std::function<HRESULT()>> members[] = {
        {"SaveToFile, BMP", [&] { return saveAs("refused.bmp", UI_BMP); }},
        {"SaveToFile, TIFF", [&] { return saveAs("refused.tif", UI_TIFF); }},
        {"SaveToWIA", [&] { return vortan->SaveToWIA(); }},
        {"PreviewToWIA", [&] { return vortan->PreviewToWIA(); }},
        {"Print", [&] { return vortan->Print(printer.handle()); }},
        {"TwainImageInfo", [&] { return vortan->get_TwainImageInfo(&info); }},
        {"PaletteDataAlloc", [&] { return vortan->PaletteDataAlloc(&palette); }},
    };
    for (const auto& [name, member] : members) {
        SCOPED_TRACE(name);
        startWithFile(quarters(240, 360));
        vortan->put_AllowedRect({0, 0, 80, 120});
        vortan->put_PercentScaleDefault(100);

        // The last progress of a run comes inside the step that ends it, with the engine idle.
        std::optional<HRESULT> answer;
        bool handedOver = false;
        sink->react = [&](const Event& event) {
            if (!answer && event.isImage(VN_IMAGECALLBACK_PERCENT_THERM) && !get(&IVortan::get_IsBusy)) {
                const size_t before = sink->events.size();
                answer = member();
                handedOver = std::any_of(sink->events.begin() + before, sink->events.end(),
                                         [](const Event& sent) { return sent.kind == Event::kImage; });
            }
            return S_OK;
        };
        preview();
        sink->react = nullptr;
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, S_FALSE);
        EXPECT_FALSE(handedOver);
        EXPECT_THAT(folder.list(), ::testing::IsEmpty());
        EXPECT_THAT(spooled, ::testing::IsEmpty());
        EXPECT_EQ(palette, nullptr);
        EXPECT_THAT(errors(), ::testing::IsEmpty());

        sink->events.clear();
        preview();
        ASSERT_FALSE(sink->lastImageFile().empty());
        EXPECT_EQ(quarterColors(received()), "rgby");
        EXPECT_EQ(quarterColors(save()), "rgby");
        platform::removeFile(folder / "saved");
    }
}

// With an automatic crop the description comes from the settings alone, so it is given inside a step too.
TEST_F(OutputAskedForInsideAStep, AnAutomaticCropIsDescribedWithoutAJob)
{
    startWithFile(quarters(240, 360));
    vortan->put_AllowedRect({0, 0, 80, 120});
    vortan->put_FinalResolution(150);
    vortan->put_AutoCropEnabled(1);
    VN_TWAIN_IMAGE_INFO info{};
    std::optional<HRESULT> answer;
    sink->react = [&](const Event& event) {
        if (!answer && event.isImage(VN_IMAGECALLBACK_PERCENT_THERM) && !get(&IVortan::get_IsBusy))
            answer = vortan->get_TwainImageInfo(&info);
        return S_OK;
    };
    preview();
    sink->react = nullptr;
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, S_OK);
    EXPECT_EQ(info.Resolution, 150);
    EXPECT_EQ(info.ScalingFactor, 1.0);
}

// The last chain is closed while the tone stages of a new medium are being made, from the engine's notices or a sink's.
TEST_F(Reentrancy, ARunCalledOffWhileANewMediumsStagesAreMadeIsClosedOnceItsChainIsWhole)
{
    for (int seed : {881, 1487, 3170, 3653, 3886, 4275}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        tryCalls(seed);
    }
}

enum class Medium { kPrint, kSlide, kNegative };

class MediumChange : public OnePictureEverywhere {
protected:
    MediumChange() { loadFeeder(); }

    void startIn(Medium medium)
    {
        start();
        vortan->put_AllowedRect({0, 0, 80, 120});
        vortan->put_PercentScaleDefault(100);
        choose(medium);
        preview();
    }

    void choose(Medium medium)
    {
        vortan->put_BrelScanEnabled(medium != Medium::kPrint);
        vortan->put_PhotoNegativeEnabled(medium == Medium::kNegative);
    }

    bool busy() const { return get(&IVortan::get_IsBusy) != 0; }

    // The last progress of a run comes inside the step that ends it, with the engine idle.
    bool endsARun(const Event& event) const { return event.isImage(VN_IMAGECALLBACK_PERCENT_THERM) && !busy(); }

    // From the last progress of a run, inside the step that ends it, where the chain is left as it is: the next run's
    // start makes the new medium's stages as it builds its chain. `onChange` comes right before the change, and
    // `afterChange` hears every later event.
    void chooseInsideAStep(Medium medium, const std::function<void()>& onChange,
                           const std::function<void(const Event&)>& afterChange = {})
    {
        bool changed = false;
        sink->react = [&](const Event& event) {
            if (changed && afterChange) {
                afterChange(event);
            } else if (!changed && endsARun(event)) {
                changed = true;
                onChange();
                choose(medium);
                vortan->Preview();
            }
            return S_OK;
        };
        requestPreview();
        settle();
        sink->react = nullptr;
        ASSERT_TRUE(changed);
    }

    void expectPlainScanning()
    {
        vortan->put_ADFEnabled(0);
        vortan->put_RotateTo90(0);
        choose(Medium::kPrint);
        vortan->ClearError();
        settle();
        sink->events.clear();
        preview();
        EXPECT_THAT(errors(), ::testing::IsEmpty());
        EXPECT_EQ(quarterColors(received()), "rgby");
        EXPECT_EQ(quarterColors(save()), "rgby");
        platform::removeFile(folder / "saved");
    }
};

// What a sink does from an event that it is sent while a run's chain is being built: a turn calls the run off, and a
// switch to the feeder waits for the run's end.
enum class SinkCall { kFeeder, kTurn };

struct MediumSwitch {
    Medium from, to;
    SinkCall call;
};

// A run whose tone stages change medium as it starts: the sink switches the medium from an event sent inside a step,
// where the chain is left as it is, so the next run's start replaces the stages of the chain that it has just closed.
// The new stages send notices as they are made, and from one of them the sink turns the picture, which calls that run
// off: it is closed once its chain is whole, and nothing of it is opened afterwards, neither an image nor a sheet of
// the feeder. Or the sink switches the feeder on, which waits: the run goes on to its end, whole, and takes no sheet.
class MediumChangedAsARunStarts : public MediumChange, public ::testing::WithParamInterface<MediumSwitch> {
protected:
    void callFromSink(SinkCall call)
    {
        if (call == SinkCall::kFeeder)
            vortan->put_ADFEnabled(1);
        else
            vortan->put_RotateTo90(1);
    }
};

TEST_P(MediumChangedAsARunStarts, SendsNothingOfTheRunCalledOffAndLeavesAnEngineThatPreviewsAndSaves)
{
    const auto [from, to, call] = GetParam();
    startIn(from);

    std::optional<size_t> calledAt;
    chooseInsideAStep(
        to, [] {},
        [&](const Event& event) {
            if (!calledAt && event.kind == Event::kControls && busy()) {
                calledAt = sink->events.size();
                callFromSink(call);
            }
        });
    ASSERT_TRUE(calledAt);
    // What the call is followed by: H a header, B a run of bands, E the end of an image.
    std::string images;
    for (auto event = sink->events.begin() + *calledAt; event != sink->events.end(); ++event) {
        const char mark = event->isImage(VN_IMAGECALLBACK_DIB_HEADER)   ? 'H'
                          : event->isImage(VN_IMAGECALLBACK_DIB_BUFFER) ? 'B'
                          : event->isImage(VN_IMAGECALLBACK_TERM)       ? 'E'
                                                                        : '\0';
        if (mark && (images.empty() || images.back() != mark))
            images += mark;
    }
    EXPECT_THAT(images, ::testing::Not(::testing::HasSubstr("HE")));
    if (call == SinkCall::kFeeder) {
        EXPECT_THAT(images, ::testing::StartsWith("HBE"));
        EXPECT_EQ(scanner->feeder.sheets.size(), 3u);
        EXPECT_TRUE(get(&IVortan2::get_ADFEnabled));
    } else {
        EXPECT_EQ(3 - scanner->feeder.sheets.size(), std::ranges::count(images, 'H')) << images;
    }

    expectPlainScanning();
}

using enum Medium;
using enum SinkCall;
INSTANTIATE_TEST_SUITE_P(EachChangeOfMedium, MediumChangedAsARunStarts,
                         ::testing::Values(MediumSwitch{kPrint, kSlide, kFeeder}, MediumSwitch{kPrint, kSlide, kTurn},
                                           MediumSwitch{kSlide, kNegative, kTurn},
                                           MediumSwitch{kNegative, kPrint, kFeeder}));

// Opening the device sends events. Output asked for from the first of them is refused, as inside a step, and a change
// of medium starts up again without a source of its own: had either made one, the chain would lead from a source that
// the one being opened then replaced. Each row opens a session of its own.
enum class CallWhileOpening {
    kSave,
    kHandOver,
    kHandOverPreview,
    kPrintOut,
    kDescribe,
    kPalette,
    kFilm,
    kNegatives,
    kGrey,
    kFeederOn
};

class DeviceOpening : public MediumChange, public ::testing::WithParamInterface<CallWhileOpening> {
protected:
    bool asksForOutput() const { return GetParam() <= CallWhileOpening::kPalette; }

    // Film is refused until the scanner has told whether its adapter is ready, which it does late in the opening.
    bool mayCallNow() const { return GetParam() != CallWhileOpening::kFilm || get(&IVortan::get_BrelReady); }

    HRESULT callMember()
    {
        switch (GetParam()) {
        case CallWhileOpening::kSave: return saveAs("early");
        case CallWhileOpening::kHandOver: return vortan->SaveToWIA();
        case CallWhileOpening::kHandOverPreview: return vortan->PreviewToWIA();
        case CallWhileOpening::kPrintOut: return vortan->Print(printer.handle());
        case CallWhileOpening::kDescribe: return vortan->get_TwainImageInfo(&info);
        case CallWhileOpening::kPalette: return vortan->PaletteDataAlloc(&palette);
        case CallWhileOpening::kFilm: return vortan->put_BrelScanEnabled(1);
        case CallWhileOpening::kNegatives: return vortan->put_PhotoNegativeEnabled(1);
        case CallWhileOpening::kGrey: return vortan->put_ImageType(VN_GRAYSCALE);
        case CallWhileOpening::kFeederOn: return vortan->put_ADFEnabled(1);
        }
        return E_FAIL;
    }

    std::vector<platform::SpoolerCall> spooled;
    const platform::RasterPrinter printer{{{400, 500}, {100, 100}}, [this](auto call, auto) {
                                              spooled.push_back(call);
                                              return platform::kSpoolerDone;
                                          }};
    VN_TWAIN_IMAGE_INFO info{};
    tagLOGPALETTE* palette = nullptr;
};

TEST_P(DeviceOpening, ACallFromAnEventSentMeanwhileMakesNoSecondSource)
{
    create();
    bool reacted = false;
    std::optional<HRESULT> answer;
    bool handedOver = false;
    sink->react = [&](const Event&) {
        if (reacted || !mayCallNow())
            return S_OK;
        reacted = true;
        const size_t before = sink->events.size();
        answer = callMember();
        handedOver = std::any_of(sink->events.begin() + before, sink->events.end(),
                                 [](const Event& sent) { return sent.kind == Event::kImage; });
        return S_OK;
    };
    vortan->Startup();
    sink->react = nullptr;
    ASSERT_TRUE(answer);
    if (asksForOutput()) {
        EXPECT_EQ(*answer, S_FALSE);
        EXPECT_FALSE(handedOver);
    }
    EXPECT_THAT(folder.list(), ::testing::IsEmpty());
    EXPECT_THAT(spooled, ::testing::IsEmpty());
    EXPECT_EQ(palette, nullptr);
    for (const std::string& file : folder.list())
        platform::removeFile(folder / file);
    vortan->put_ImageType(VN_COLOR);
    vortan->put_AllowedRect({0, 0, 80, 120});
    vortan->put_PercentScaleDefault(100);

    expectPlainScanning();
}

constexpr const char* kCallsWhileOpening[] = {
    "SaveToFile",       "SaveToWIA", "PreviewToWIA", "Print", "TwainImageInfo",
    "PaletteDataAlloc", "Film",      "Negatives",    "Grey",  "Feeder"};

using enum CallWhileOpening;
INSTANTIATE_TEST_SUITE_P(EachMember, DeviceOpening,
                         ::testing::Values(kSave, kHandOver, kHandOverPreview, kPrintOut, kDescribe, kPalette, kFilm,
                                           kNegatives),
                         [](const auto& call) { return kCallsWhileOpening[static_cast<int>(call.param)]; });

// A change of image type or of feeder starts nothing that needs the source, and the source hears of either once it is
// made: no second source could come of them even if the opening let every call through. These hold only that the
// engine scans as ever afterwards.
INSTANTIATE_TEST_SUITE_P(ThatNeedNoSource, DeviceOpening, ::testing::Values(kGrey, kFeederOn),
                         [](const auto& call) { return kCallsWhileOpening[static_cast<int>(call.param)]; });

// The model takes no step before its first start-up, so a preview asked for while the device is first opened waits for
// the opening anyway. A device that failed to open is opened again when the negative switch changes, and by then the
// model steps at every tick: a preview asked for from an event of that opening, with the timer let tick, still starts
// only once the opening is done, from the one source.
TEST_F(MediumChange, APreviewAskedForWhileTheDeviceOpensAgainStartsOnceItIsOpen)
{
    scanner.script().add({"Open", PELLAM_E_NO_SCANNER});
    create();
    vortan->Startup();
    vortan->ClearError();
    vortan->put_AllowedRect({0, 0, 80, 120});
    vortan->put_PercentScaleDefault(100);

    // From the first event sent once the driver is opened again.
    scanner.script().keepLog();
    scanner.script().clearLog();
    bool reacted = false;
    std::optional<HRESULT> answer;
    sink->react = [&](const Event&) {
        if (!reacted && !scanner.script().callsOf("Open").empty()) {
            reacted = true;
            answer = vortan->Preview();
            tick();
        }
        return S_OK;
    };
    vortan->put_PhotoNegativeEnabled(1);
    sink->react = nullptr;
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, S_OK);
    settle();
    EXPECT_FALSE(sink->lastImageFile().empty());

    expectPlainScanning();
}

// Where the medium is changed: the stages are replaced at once, or by the start of the next run.
enum class Where { kTopLevel, kInsideAStep };

struct MediumChangeWithoutMemory {
    Medium from, to;
    Where where;
};

// The new medium's stages are made while the heap refuses one large block after another of what follows the change.
class MediumChangedWithoutMemory : public MediumChange,
                                   public ::testing::WithParamInterface<MediumChangeWithoutMemory> {};

TEST_P(MediumChangedWithoutMemory, LeavesAnEngineThatPreviewsAndSaves)
{
    constexpr size_t kLargestBlock = 30'000;
    const auto [from, to, where] = GetParam();
    for (int grants = 0;; ++grants) {
        SCOPED_TRACE(grants);
        startIn(from);
        std::optional<HeapLimit> heap;
        const auto limitHeap = [&] {
            heap.emplace(kLargestBlock);
            heap->grantsLeft = grants;
        };
        if (where == Where::kTopLevel) {
            limitHeap();
            choose(to);
            vortan->Preview();
            settle();
        } else {
            chooseInsideAStep(to, limitHeap);
        }
        ASSERT_TRUE(heap);
        const int refusals = heap->refusals;
        heap.reset();

        expectPlainScanning();
        if (refusals == 0)
            break;
    }
}

using enum Where;
INSTANTIATE_TEST_SUITE_P(EachChangeOfMedium, MediumChangedWithoutMemory,
                         ::testing::Values(MediumChangeWithoutMemory{kPrint, kSlide, kTopLevel},
                                           MediumChangeWithoutMemory{kSlide, kNegative, kTopLevel},
                                           MediumChangeWithoutMemory{kNegative, kPrint, kTopLevel},
                                           MediumChangeWithoutMemory{kPrint, kSlide, kInsideAStep},
                                           MediumChangeWithoutMemory{kSlide, kNegative, kInsideAStep},
                                           MediumChangeWithoutMemory{kNegative, kPrint, kInsideAStep}));

}  // namespace
}  // namespace dravix::test
