// The whole engine on scanners of many makes, and on one that fails wherever it can.
#include <algorithm>
#include <climits>
#include <sstream>
#include <tuple>

#include "heap_limit/heap_limit.h"
#include "platform/file.h"
#include "system/support/session_test.h"

namespace dravix::test {
namespace {

using simulated::Color;
using simulated::Description;
using simulated::Fault;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr int kLevel = 257;
constexpr int kFewLevels = 2;

class Device : public SessionTest {
protected:
    // One by one and a half inches, in four colours.
    Device()
    {
        scanner->bed = simulated::Scene{300, 450, {0.5f, 0.5f, 0.04f}, {}}
                           .fill({0.5f, 0.04f, 0.04f}, 0, 0, 150, 225)
                           .fill({0.04f, 0.5f, 0.04f}, 150, 0, 300, 225)
                           .fill({0.04f, 0.04f, 0.5f}, 0, 225, 150, 450);
    }

    simulated::Script& script = scanner.script();
};

TEST_F(Device, ASelectionIsTheSameAreaOfTheBedAsOfAFile)
{
    const Image page = Image::rgb(900, 1200, [](int x, int y) {
        const int level = x >= 200 && x < 330 && y >= 150 && y < 320 ? 0 : kMaxSample;
        return Rgb{level, level, level};
    });
    writeTiff(inputs / "page.tif", page);
    scanner->bed = simulated::Scene::of(simulated::Picture::load(inputs / "page.tif"));
    const auto saveSelection = [&] {
        vortan->put_AllowedRect({0, 0, 300, 400});
        preview();
        vortan->put_SelectionRect({20, 20, 200, 150});
        vortan->put_FinalResolution(300);
        return save();
    };
    start();
    const Image fromBed = saveSelection();
    startWithFile(page);
    const Image fromFile = saveSelection();

    for (const Image& picture : {fromBed, fromFile}) {
        EXPECT_EQ(picture.width(), 540);
        EXPECT_EQ(picture.height(), 390);
        EXPECT_EQ(darkBox(picture), (tagRECT{140, 90, 270, 260}));
    }
}

TEST_F(Device, EveryMakeOfScannerGivesTheSamePicture)
{
    const std::pair<const char*, void (*)(Description&)> makes[] = {
        {"first version", [](Description& make) { make.version = 1; }},
        {"short reads", [](Description& make) { make.electronics.linesPerRead = 1; }},
        {"own matrix", [](Description& make) { make.electronics.hasMatrix = true; }},
        {"no tables", [](Description& make) { make.electronics.hasTables = false; }},
        {"sRGB", [](Description& make) { make.calibration.defaults.m_srgb = 1; }},
        {"12 bits", [](Description& make) { make.electronics.bitDepth = 12; }},
        {"coarse optics",
         [](Description& make) { make.optics.opticalResolution = make.optics.highestResolution = 150; }},
        {"fine optics", [](Description& make) { make.optics.lowestResolution = 600; }},
        {"listed resolutions",
         [](Description& make) {
             make.optics.resolutions = {75, 300, 600};
         }},
    };
    const Description plain = scanner.description();
    for (const LONG deep : {0, 1}) {
        const auto scan = [&] {
            start();
            vortan->put_DeepPixelEnabled(deep);
            preview();
            vortan->put_FinalResolution(200);
            vortan->put_Saturation(0.7);
            return save();
        };
        scanner.description() = plain;
        const Image expected = scan();
        ASSERT_EQ(quarterColors(expected), "rgby");
        for (const auto& [name, change] : makes) {
            SCOPED_TRACE(testing::Message() << name << ", deep " << deep);
            change(scanner.description() = plain);
            const Image picture = scan();
            ASSERT_EQ(picture.width(), 200);
            ASSERT_EQ(picture.height(), 300);
            for (int channel = 0; channel < 3; ++channel) {
                EXPECT_NEAR(picture.at(90, 140, channel), expected.at(90, 140, channel), 3 * kLevel);
                EXPECT_NEAR(picture.at(110, 160, channel), expected.at(110, 160, channel), 3 * kLevel);
            }
        }
    }
}

TEST_F(Device, ABitmapIsThresholdedByTheDeviceWhenItCanAndAlikeWhenItCannot)
{
    const simulated::Picture ramp(256, 256, 300, [](int x, int) { return toPixel(Color::grey(float(x) / 256)); });
    scanner->bed = simulated::Scene::of(ramp);
    for (const int bits : {1, 8}) {
        scanner->electronics.depths = {bits, 8};
        start();
        vortan->put_ImageType(VN_BWBITMAP);
        preview();
        vortan->put_FinalResolution(300);
        vortan->put_BlackWhiteThreshold(32768);
        const Image bitmap = save();
        EXPECT_EQ(script.callsOf("ReadData").back().arguments[2], bitmap.width() * bits / 8);
        EXPECT_EQ(darkBox(bitmap).left, 0) << bits;
        EXPECT_NEAR(darkBox(bitmap).right, 128, 1) << bits;
    }
}

TEST_F(Device, AScanThatEndsEarlyIsSavedAsFarAsItCame)
{
    for (const UI_FILE_FORMAT format : {UI_BMP, UI_TIFF}) {
        scanner->electronics.endsAtLine = 200;
        start();
        vortan->put_FinalResolution(300);
        const Image picture = save(format);
        EXPECT_EQ(picture.height(), 200);
        EXPECT_EQ(quarterColors(picture), "rgrg");
    }
}

TEST_F(Device, AShortSheetKeepsItsShapeHoweverTheFeederFindsItsEnd)
{
    using simulated::Feeder;
    const std::pair<const char*, Feeder> feeders[] = {
        {"full length", {.height = 450, .sheets = {}}},
        {"detected", {.sheets = {}, .detectsEndOfPage = true}},
        {"measured", {.sheets = {}, .measuresSheet = true}},
        {"measured photo", {.type = Feeder::kForPhotos, .sheets = {}, .measuresSheet = true}},
        {"measured duplex",
         {.sheets = {}, .measuresSheet = true, .duplexAvailable = true, .duplexSoftwareControl = true}},
    };
    for (const auto& [name, feeder] : feeders) {
        for (const bool previewed : {false, true}) {
            SCOPED_TRACE(testing::Message() << name << ", previewed " << previewed);
            scanner->feeder = feeder;
            scanner->feeder.width = scanner->bed.width;
            scanner->feeder.height = std::min(feeder.height, 1200);
            scanner->feeder.sheets = {{scanner->bed}};
            start();
            vortan->put_ADFEnabled(1);
            vortan.query<IADFDuplexSWControl>()->put_UseADFDuplex(feeder.duplexAvailable);
            if (previewed) {
                preview();
                EXPECT_NEAR(received().height(), received().width() * 1.5, 3);
                EXPECT_EQ(quarterColors(received()), "rgby");
            }
            // The page analysis of a preview trims a fed photo by a twentieth of an inch.
            const int trim = previewed && feeder.type == Feeder::kForPhotos ? 10 : 0;
            const Image page = save();
            EXPECT_NEAR(page.width(), 200 - trim, 2);
            EXPECT_NEAR(page.height(), 300 - trim, 2);
            EXPECT_EQ(quarterColors(page), "rgby");
        }
    }
}

class FailingDevice : public Device, public testing::WithParamInterface<std::pair<HRESULT, VN_ERROR>> {
protected:
    // Runs the job once for each driver call in it, failing the device from that call on.
    void sweep(const std::function<void()>& job, const std::function<Image()>& result)
    {
        scanner->electronics.linesPerRead = 150;
        start();
        script.clearLog();
        job();
        const std::vector<simulated::Call> calls = script.log();
        const Image expected = result();
        const auto name = &simulated::Call::name;
        const auto end = std::ranges::find(calls.rbegin(), calls.rend(), "ReadData", name).base();

        for (auto call = calls.begin(); call != end; ++call) {
            // Of a call that is made over and over, the first and the last stand for all.
            if (std::ranges::find(calls.begin(), call, call->name, name) != call &&
                std::ranges::find(call + 1, end, call->name, name) != end)
                continue;
            SCOPED_TRACE(testing::Message() << call->name << ", call " << call - calls.begin());
            platform::removeFile(folder / "saved");
            start();
            script.add({"", GetParam().first, static_cast<int>(call - calls.begin()) + 1, Fault::Reach::kRestOfScan});
            job();
            // Ending the scan before, as a job does first, also ends the trouble, and the job may then go on. Either
            // way no failure passes for a result: what the job shows unreported is the page, laid out as ever.
            if (std::ranges::find(call, end, "EndScan", name) == end || !errors().empty()) {
                EXPECT_THAT(errors(), Contains(GetParam().second));
                EXPECT_THAT(folder.list(), IsEmpty());
            } else {
                const Image shown = result();
                EXPECT_EQ(quarterColors(shown), quarterColors(expected));
                EXPECT_EQ(shown.width(), expected.width());
                EXPECT_EQ(shown.height(), expected.height());
                platform::removeFile(folder / "saved");
            }

            vortan->ClearError();
            job();
            EXPECT_TRUE(result().bytes == expected.bytes);
            release();
            ASSERT_EQ(scanner.device().references, 0);
            ASSERT_THAT(environment.temporary.list(), IsEmpty());
        }
    }
};

TEST_P(FailingDevice, InAPreview)
{
    sweep([&] { preview(); }, [&] { return received(); });
}

TEST_P(FailingDevice, InASave)
{
    for (const UI_FILE_FORMAT format : {UI_BMP, UI_TIFF})
        sweep([&] { saveAs("saved", format); }, [&] { return readPicture(folder / "saved"); });
}

INSTANTIATE_TEST_SUITE_P(AtEveryCall, FailingDevice,
                         testing::Values(std::pair{PELLAM_E_ADF_JAM, kADFJam},
                                         std::pair{PELLAM_E_CANCELLED, kUserCancel},
                                         std::pair{PELLAM_E_NO_SCANNER, kMissingScannerError}));

TEST_F(Device, ASessionSurvivesTheFailureOfAnyCallOfItsStart)
{
    start();
    const auto calls = static_cast<int>(script.log().size());
    for (int call = 1; call <= calls; ++call) {
        const std::string failing = script.log()[call - 1].name;
        SCOPED_TRACE(failing);
        create();
        script.add({"", PELLAM_E_NO_SCANNER, call});
        vortan->Startup();
        vortan->ClearError();
        preview();
        EXPECT_EQ(quarterColors(received()), "rgby");
        release();
        ASSERT_EQ(scanner.device().references, 0);
    }
}

// What the engine does when a driver call fails once, for the errors that a scanner gives most.
class FailingOnce : public Device, public testing::WithParamInterface<std::pair<HRESULT, VN_ERROR>> {
protected:
    // A plain run's: the bed at its preview size in `AllowedRect`, and at 200 dpi.
    void expectPlainPreview() const
    {
        EXPECT_EQ(received().width(), 221);
        EXPECT_EQ(received().height(), 332);
        EXPECT_EQ(quarterColors(received()), "rgby");
    }

    void expectPlainSave()
    {
        vortan->put_FinalResolution(200);
        const Image picture = save();
        EXPECT_EQ(picture.width(), 200);
        EXPECT_EQ(picture.height(), 300);
        EXPECT_EQ(quarterColors(picture), "rgby");
    }

    void failNext(const char* call) { script.add({call, GetParam().first}); }

    size_t picturesReceived() const
    {
        return std::ranges::count_if(sink->events,
                                     [](const Event& event) { return event.isImage(VN_IMAGECALLBACK_DIB_BUFFER); });
    }
};

// Without the device's limits, no stage can fill in the area, and the scan would be of what an earlier one left.
TEST_P(FailingOnce, AGeometryTheDeviceDidNotGiveIsToldAndTheJobAskedAgainIsWhole)
{
    const std::pair<const char*, std::function<void()>> moments[] = {
        {"first preview", [] {}},
        {"preview after another", [&] { preview(); }},
        {"zoomed out",
         [&] {
             preview();
             vortan->put_SelectionRect({20, 30, 120, 200});
             vortan->Zoom();
             settle();
             vortan->ClearSelection();
             vortan->UnZoom();
             settle();
         }},
    };
    for (const auto& [name, before] : moments) {
        SCOPED_TRACE(name);
        start();
        before();
        failNext("GetGeometry");
        const size_t pictures = picturesReceived();
        preview();
        EXPECT_THAT(errors(), ElementsAre(GetParam().second));
        EXPECT_EQ(picturesReceived(), pictures);

        vortan->ClearError();
        preview();
        expectPlainPreview();
        expectPlainSave();
    }

    // In a save after a preview.
    platform::removeFile(folder / "saved");
    start();
    preview();
    failNext("GetGeometry");
    vortan->put_FinalResolution(200);
    EXPECT_EQ(saveAs("saved"), S_OK);
    EXPECT_THAT(errors(), ElementsAre(GetParam().second));
    EXPECT_THAT(folder.list(), IsEmpty());
    vortan->ClearError();
    expectPlainSave();
}

// A device that cannot say how the network stands has not been cancelled by it: it starts as a ready one.
TEST_P(FailingOnce, ANetworkStatusTheDeviceDidNotGiveLeavesAPlainStart)
{
    create();
    failNext("GetNetworkDeviceStatus");
    EXPECT_EQ(vortan->Startup(), S_OK);
    EXPECT_THAT(errors(), IsEmpty());
    EXPECT_EQ(sink->codes(Event::kMessage), std::vector<LONG>{VN_MESSAGE_SETPREFERENCES});
    preview();
    expectPlainPreview();
    expectPlainSave();
    EXPECT_THAT(errors(), IsEmpty());
}

// A bed keeps its size and a flatbed can always scan again, so what the device said before stands in for an answer
// that it fails to give.
TEST_P(FailingOnce, ABedSizeOrARescanTheDeviceDidNotGiveIsAsItWasBefore)
{
    const auto zoom = [&] {
        vortan->put_SelectionRect({20, 30, 120, 200});
        vortan->Zoom();
        settle();
    };
    start();
    preview();
    zoom();
    const Image plainZoom = received();
    for (const char* call : {"GetBedWidth", "GetBedHeight", "GetAdfFlag"}) {
        SCOPED_TRACE(call);
        start();
        failNext(call);
        preview();
        expectPlainPreview();
        failNext(call);
        zoom();
        EXPECT_EQ(received().width(), plainZoom.width());
        EXPECT_EQ(received().height(), plainZoom.height());
        EXPECT_EQ(quarterColors(received()), quarterColors(plainZoom));
        EXPECT_THAT(errors(), IsEmpty());
    }
}

// Taken as the driver's zero, a document feeder would pass for a photo feeder, whose bed the page analysis reads
// otherwise.
TEST_P(FailingOnce, AFeederTypeTheDeviceDidNotGiveIsAsItWasBefore)
{
    scanner->bed = simulated::sampleBed();
    const auto save50 = [&] {
        vortan->put_FinalResolution(50);
        return save();
    };
    start();
    script.clearLog();
    preview();
    const Image plainPreview = received();
    // Each time that the first preview asks.
    const auto asked = static_cast<int>(script.callsOf("GetAdfType").size());
    const Image plainSave = save50();
    ASSERT_GT(asked, 1);
    for (int use = 1; use <= asked; ++use) {
        SCOPED_TRACE(use);
        start();
        script.add({"GetAdfType", GetParam().first, use});
        preview();
        EXPECT_TRUE(received().bytes == plainPreview.bytes);
        EXPECT_TRUE(save50().bytes == plainSave.bytes);
        EXPECT_THAT(errors(), IsEmpty());
    }
}

// Taken to have none, a device with curves of its own for deep pixels would have its deep scans toned by the others for
// the whole session.
TEST_P(FailingOnce, ADeviceThatFailsToSayItHasCurvesForDeepPixelsIsTold)
{
    simulated::Calibration& calibration = scanner.description().calibration;
    calibration.deepVariants = true;
    calibration.printLinearDeep.m_gain[1] = 0.8;
    const auto deepSave = [&] {
        preview();
        vortan->put_DeepPixelEnabled(1);
        preview();
        vortan->put_FinalResolution(200);
        return save();
    };
    start();
    const Image plain = deepSave();
    create();
    failNext("GetDeepVariants");
    vortan->Startup();
    EXPECT_THAT(errors(), ElementsAre(GetParam().second));
    vortan->ClearError();
    sink->events.clear();
    EXPECT_TRUE(deepSave().bytes == plain.bytes);
    EXPECT_THAT(errors(), IsEmpty());
}

TEST_P(FailingOnce, ADeviceThatDoesNotSayItScansInColourIsNotTakenForAGreyOne)
{
    create();
    failNext("GetSourceIsColor");
    vortan->Startup();
    preview();
    expectPlainPreview();
    expectPlainSave();

    // A grey device gives the pictures that it gives when it says so.
    scanner->electronics.color = false;
    std::vector<Image> pictures;
    for (const Fault::Reach reach : {Fault::Reach::kOnce, Fault::Reach::kEveryUse}) {
        create();
        script.clearFaults();
        script.add({"GetSourceIsColor", GetParam().first, 1, reach});
        vortan->Startup();
        preview();
        pictures.push_back(received());
        pictures.push_back(save());
    }
    script.clearFaults();
    start();
    preview();
    EXPECT_TRUE(received().bytes == pictures[0].bytes && received().bytes == pictures[2].bytes);
    const Image saved = save();
    EXPECT_TRUE(saved.bytes == pictures[1].bytes && saved.bytes == pictures[3].bytes);
    EXPECT_THAT(errors(), IsEmpty());
}

// A scan of the flatbed in place of the film asked for is not passed for it.
TEST_P(FailingOnce, AnAdapterThatFailsToSwitchOnIsToldAndOneThatFailsToSayIfItIsReadyIsTried)
{
    scanner->adapter.holder.lay(simulated::Scene{300, 450, {0.04f, 0.04f, 0.5f}, {}});
    start();
    failNext("SetBrelEnabled");
    vortan->put_BrelScanEnabled(1);
    EXPECT_EQ(get(&IVortan::get_BrelScanEnabled), 0);
    preview();
    EXPECT_THAT(errors(), ElementsAre(GetParam().second));
    vortan->ClearError();
    sink->events.clear();

    failNext("GetBrelReady");
    vortan->put_BrelScanEnabled(1);
    EXPECT_EQ(get(&IVortan::get_BrelScanEnabled), 1);
    preview();
    EXPECT_EQ(quarterColors(received()), "bbbb");
    EXPECT_THAT(errors(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(WithEachError, FailingOnce,
                         testing::Values(std::pair{PELLAM_E_NO_SCANNER, kMissingScannerError},
                                         std::pair{PELLAM_E_COMMUNICATIONS, kScannerCommunicationsError},
                                         std::pair{E_OUTOFMEMORY, kMemoryError}));

// A scanner that fails once on its way up or in the first preview, and then works. The caller is told, or the run goes
// on as though the call had answered. Either way, once what was told has been cleared and the preview asked for again,
// the preview and an output with nothing selected show the whole bed, as after a start that went well.
class RecoveringDevice : public Device {
protected:
    struct Outcome {
        bool told = false;
        Image preview, saved, printed;
        tagRECT selection{};
        LONG selectionMade = 0;
    };

    // Each output after a start-up and a first preview of its own, at `resolution` unless the session chooses.
    Outcome startPreviewAndOutput(const std::function<void()>& startUp, LONG resolution = 0)
    {
        Outcome outcome;
        for (const bool printing : {false, true}) {
            create();
            script.clearLog();
            startUp();
            outcome.told = outcome.told || !errors().empty();
            vortan->ClearError();
            sink->events.clear();
            preview();
            if (!errors().empty()) {
                outcome.told = true;
                vortan->ClearError();
                sink->events.clear();
                preview();
            }
            if (resolution)
                vortan->put_FinalResolution(resolution);
            if (printing) {
                outcome.printed = print();
                EXPECT_THAT(errors(), IsEmpty());
                continue;
            }
            outcome.preview = received();
            outcome.selection = get(&IVortan::get_SelectionRect);
            outcome.selectionMade = get(&IVortan::get_SelectionMade);
            outcome.saved = save();
        }
        return outcome;
    }

    // What is printed on a page of 4 x 5 inches, cut from the white paper.
    Image print()
    {
        std::optional<Image> page;
        const platform::RasterPrinter printer({{400, 500}, {100, 100}}, [&](auto call, const auto& raster) {
            if (call == platform::SpoolerCall::kEndPage)
                page = pictureOf(raster);
            return platform::kSpoolerDone;
        });
        EXPECT_EQ(vortan->Print(printer.handle()), S_OK);
        if (!page)
            return {};
        tagRECT box{page->width(), page->height(), 0, 0};
        for (int y = 0; y < page->height(); ++y) {
            for (int x = 0; x < page->width(); ++x) {
                if (page->rgbAt(x, y) != Rgb{kMaxSample, kMaxSample, kMaxSample})
                    box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                           std::max<LONG>(box.bottom, y + 1)};
            }
        }
        return Image::rgb(std::max<int>(0, box.right - box.left), std::max<int>(0, box.bottom - box.top),
                          [&](int x, int y) { return page->rgbAt(box.left + x, box.top + y); });
    }

    // What an outcome shows otherwise than a start that went well; empty when nothing. Told, its pictures may be a
    // level or two apart from those of the plain start; untold, the failure changes nothing.
    static std::string flawsOf(const Outcome& outcome, const Outcome& plain)
    {
        std::ostringstream flaws;
        if (outcome.preview.width() != plain.preview.width() || outcome.preview.height() != plain.preview.height())
            flaws << "preview laid out " << outcome.preview.width() << " x " << outcome.preview.height() << "; ";
        if (!(outcome.selection == plain.selection) || outcome.selectionMade != plain.selectionMade)
            flaws << "selection " << testing::PrintToString(outcome.selection) << " made " << outcome.selectionMade
                  << "; ";
        for (const auto& [what, image, expected] : {std::tuple{"preview", &outcome.preview, &plain.preview},
                                                    {"save", &outcome.saved, &plain.saved},
                                                    {"print", &outcome.printed, &plain.printed}}) {
            const int apart = levelsApart(*image, *expected);
            if (apart > (outcome.told ? kFewLevels : 0))
                flaws << what << ' ' << image->width() << " x " << image->height() << ", "
                      << (apart == INT_MAX ? std::string("not the size") : std::to_string(apart) + " levels apart")
                      << (outcome.told ? "" : " untold") << "; ";
        }
        return flaws.str();
    }

    // The most that two pictures differ by in any sample, in 8-bit levels; INT_MAX when their sizes differ.
    static int levelsApart(const Image& picture, const Image& expected)
    {
        if (picture.width() != expected.width() || picture.height() != expected.height() || picture.bytes.empty())
            return INT_MAX;
        int most = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                for (int channel = 0; channel < 3; ++channel)
                    most = std::max(most, std::abs(picture.at(x, y, channel) - expected.at(x, y, channel)));
            }
        }
        return most / kLevel;
    }

    // Its size, its colours and a digest of its samples.
    static std::string shown(const Image& picture)
    {
        if (picture.bytes.empty())
            return "nothing; ";
        const std::string_view bytes(reinterpret_cast<const char*>(picture.bytes.data()), picture.bytes.size());
        return testing::PrintToString(picture.width()) + " x " + testing::PrintToString(picture.height()) + " " +
               quarterColors(picture) + " #" + testing::PrintToString(std::hash<std::string_view>{}(bytes)) + "; ";
    }

    // Runs `row` for each call of `calls` failing once with each of a few errors, and answers the number of rows. Of a
    // call that is made over and over, the first and the last stand for all.
    int forEachFailingCall(const std::vector<simulated::Call>& calls,
                           const std::function<void(const Fault& fault)>& row)
    {
        const auto name = &simulated::Call::name;
        int rows = 0;
        for (auto call = calls.begin(); call != calls.end(); ++call) {
            if (std::ranges::find(calls.begin(), call, call->name, name) != call &&
                std::ranges::find(call + 1, calls.end(), call->name, name) != calls.end())
                continue;
            for (const HRESULT error : {PELLAM_E_NO_SCANNER, PELLAM_E_COMMUNICATIONS, E_OUTOFMEMORY}) {
                SCOPED_TRACE(testing::Message()
                             << call->name << ", call " << call - calls.begin() << ", error " << std::hex << error);
                row({"", error, static_cast<int>(call - calls.begin()) + 1});
                ++rows;
            }
        }
        return rows;
    }

    Outcome plainRun()
    {
        const Outcome plain = startPreviewAndOutput([&] { vortan->Startup(); });
        EXPECT_FALSE(plain.told);
        // The allowed area of 254 x 332 pixels, filled in the bed's shape.
        EXPECT_EQ(plain.preview.width(), 221);
        EXPECT_EQ(plain.preview.height(), 332);
        EXPECT_EQ(plain.saved.width(), 200);
        EXPECT_EQ(plain.saved.height(), 300);
        return plain;
    }
};

// On the sample photos, whose tones run from black to white, so that a failure that shifts any tone shows.
TEST_F(RecoveringDevice, FromAnyCallOfTheStartUpOrTheFirstPreviewFailingOnce)
{
    constexpr LONG kResolution = 50;
    scanner->bed = simulated::sampleBed();
    const Outcome plain = startPreviewAndOutput([&] { vortan->Startup(); }, kResolution);
    EXPECT_FALSE(plain.told);
    // The lake, the photo that the preview chooses.
    EXPECT_EQ(plain.saved.width(), 317);
    EXPECT_EQ(plain.saved.height(), 224);
    create();
    script.clearLog();
    vortan->Startup();
    preview();
    const std::vector<simulated::Call> calls = script.log();

    const int rows = forEachFailingCall(calls, [&](const Fault& fault) {
        const Outcome outcome = startPreviewAndOutput(
            [&] {
                script.add(fault);
                vortan->Startup();
            },
            kResolution);
        EXPECT_EQ(flawsOf(outcome, plain), "");
    });
    EXPECT_EQ(rows, 186);
}

TEST_F(RecoveringDevice, AfterTheHeapRefusedEachLargeBlockOfTheStartUp)
{
    const Outcome plain = plainRun();
    int grants = 0;
    for (;; ++grants) {
        SCOPED_TRACE(grants);
        int refusals = 0;
        const Outcome outcome = startPreviewAndOutput([&] {
            HeapLimit heap(30'000);
            heap.grantsLeft = grants;
            vortan->Startup();
            refusals = heap.refusals;
        });
        if (refusals == 0)
            break;
        EXPECT_TRUE(outcome.told);
        EXPECT_EQ(flawsOf(outcome, plain), "");
    }
    EXPECT_GT(grants, 0);
}

// Whatever comes first after a start-up that failed finds the bed as it would after one that went well.
TEST_F(RecoveringDevice, WhateverComesFirstFindsTheBedWhole)
{
    const auto previewAndSave = [&] {
        preview();
        return shown(received()) + shown(save());
    };
    const std::pair<const char*, std::function<std::string()>> ways[] = {
        {"save", [&] { return shown(save()); }},
        {"print", [&] { return shown(print()); }},
        {"acquisition",
         [&] {
             EXPECT_EQ(vortan->SaveToWIA(), S_OK);
             return shown(received());
         }},
        {"acquisition preview",
         [&] {
             vortan->put_AllowedRect(get(&IVortan::get_AllowedRect));
             EXPECT_EQ(vortan->PreviewToWIA(), S_OK);
             return shown(received());
         }},
        {"image information",
         [&] {
             const VN_TWAIN_IMAGE_INFO info = get(&IVortan::get_TwainImageInfo);
             return testing::PrintToString(info.Layout) + " at " + testing::PrintToString(info.Resolution);
         }},
        {"selection",
         [&] {
             preview();
             return testing::PrintToString(get(&IVortan::get_SelectionRect)) + " made " +
                    testing::PrintToString(get(&IVortan::get_SelectionMade)) + " on the bed " +
                    testing::PrintToString(get(&IVortan::get_ScannerSelectionRect));
         }},
        {"zoom",
         [&] {
             preview();
             EXPECT_EQ(vortan->Zoom(), S_OK);
             settle();
             return shown(received()) + shown(save());
         }},
        {"feeder",
         [&] {
             preview();
             EXPECT_EQ(vortan->put_ADFEnabled(1), S_OK);
             return previewAndSave();
         }},
        {"film adapter",
         [&] {
             preview();
             EXPECT_EQ(vortan->put_BrelScanEnabled(1), S_OK);
             return previewAndSave();
         }},
        {"scroll-fed", previewAndSave},
    };
    const simulated::Scene bed = scanner->bed;
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        std::string results[2];
        for (const bool failing : {false, true}) {
            scanner->scannerType = name == std::string_view("scroll-fed") ? VN_SCROLL_FED : VN_FLATBED;
            scanner->feeder.width = bed.width;
            scanner->feeder.height = bed.height;
            scanner->feeder.sheets = {{bed}, {bed}};
            scanner->adapter.holder.lay(bed);
            create();
            if (failing)
                script.add({"Open", PELLAM_E_COMMUNICATIONS});
            vortan->Startup();
            EXPECT_EQ(errors().empty(), !failing);
            vortan->ClearError();
            sink->events.clear();
            results[failing] = way();
            EXPECT_THAT(errors(), IsEmpty());
        }
        EXPECT_EQ(results[1], results[0]);
    }
}

// A zoom or a print after a preview, with one call failing: untold, or told and asked for again after a new preview, it
// is as ever.
TEST_F(RecoveringDevice, FromAnyCallOfAZoomOrAPrintFailingOnce)
{
    const auto zoom = [&] {
        vortan->put_SelectionRect({20, 30, 120, 200});
        EXPECT_EQ(vortan->Zoom(), S_OK);
        settle();
        return sink->lastImageFile().empty() ? Image{} : received();
    };
    const std::pair<const char*, std::function<Image()>> jobs[] = {{"zoom", zoom}, {"print", [&] { return print(); }}};
    for (const auto& [name, job] : jobs) {
        SCOPED_TRACE(name);
        start();
        preview();
        script.clearLog();
        const std::string plain = shown(job());
        EXPECT_THAT(errors(), IsEmpty());
        const std::vector<simulated::Call> calls = script.log();
        forEachFailingCall(calls, [&](const Fault& fault) {
            start();
            preview();
            sink->events.clear();
            script.add(fault);
            std::string result = shown(job());
            if (!errors().empty()) {
                vortan->ClearError();
                sink->events.clear();
                preview();
                result = shown(job());
                EXPECT_THAT(errors(), IsEmpty());
            }
            EXPECT_EQ(result, plain);
        });
    }
}

// A zoom whose scan fails, or that a sink cancels, changes nothing: the preview on show is still the one before it, and
// so is the selection drawn there. Asked for again as a user asks, with no new preview between, the zoom and a save of
// it are those of a zoom that never failed.
class ZoomAskedAgain : public RecoveringDevice {
protected:
    static constexpr tagRECT kDrawn{20, 30, 120, 200};

    // What the session has been through before the zoom that fails, and what is drawn for that zoom.
    struct Scenario {
        std::function<void()> before;
        tagRECT drawn = kDrawn;
    };

    ZoomAskedAgain()
    {
        scanner->feeder.width = scanner->bed.width;
        scanner->feeder.height = scanner->bed.height;
    }

    // A preview after `choose` has set the session up.
    Scenario previewed(const std::function<void()>& choose, const tagRECT& drawn = kDrawn)
    {
        return {[this, choose] {
                    choose();
                    preview();
                },
                drawn};
    }

    void zoomInto(const tagRECT& drawn)
    {
        vortan->put_SelectionRect(drawn);
        EXPECT_EQ(vortan->Zoom(), S_OK);
        settle();
    }

    std::string zoomedAndSaved()
    {
        const std::string zoomed = sink->lastImageFile().empty() ? "nothing; " : shown(received());
        vortan->put_FinalResolution(600);
        return zoomed + shown(save());
    }

    // The three ways of asking again: the zoom alone, the rectangle drawn again, and from the whole bed.
    std::vector<std::function<void()>> waysAgain(const tagRECT& drawn)
    {
        return {[&] {
                    EXPECT_EQ(vortan->Zoom(), S_OK);
                    settle();
                },
                [&, drawn] { zoomInto(drawn); },
                [&, drawn] {
                    if (get(&IVortan::get_CanUnZoom)) {
                        EXPECT_EQ(vortan->UnZoom(), S_OK);
                        settle();
                    }
                    zoomInto(drawn);
                }};
    }

    // Each way's zoom and save in a session where nothing fails; the first two ways ask for the same zoom.
    std::vector<std::string> plainRuns(const Scenario& scenario)
    {
        std::vector<std::string> plain;
        const auto ways = waysAgain(scenario.drawn);
        for (size_t way = 0; way < ways.size(); ++way) {
            start();
            scenario.before();
            way < 2 ? zoomInto(scenario.drawn) : ways[way]();
            EXPECT_THAT(errors(), IsEmpty());
            plain.push_back(zoomedAndSaved());
        }
        return plain;
    }

    // Runs `failingZoom`, a zoom into the scenario's rectangle, in a session of its own for each way of asking again.
    // False when the zoom stands.
    bool expectEachWayAgain(const Scenario& scenario, const std::vector<std::string>& plain,
                            const std::function<void()>& failingZoom)
    {
        const auto ways = waysAgain(scenario.drawn);
        for (size_t way = 0; way < ways.size(); ++way) {
            SCOPED_TRACE(testing::Message() << "way " << way);
            start();
            scenario.before();
            const LONG couldUnzoom = get(&IVortan::get_CanUnZoom);
            sink->events.clear();
            failingZoom();
            sink->react = nullptr;
            // Untold, or told only once the zoom had been shown whole, the zoom stands.
            if (errors().empty() || (!sink->lastImageFile().empty() && plain[0].starts_with(shown(received())))) {
                vortan->ClearError();
                EXPECT_EQ(zoomedAndSaved(), plain[0]);
                return false;
            }
            EXPECT_EQ(get(&IVortan::get_LastError), errors().back());
            EXPECT_EQ(get(&IVortan::get_SelectionRect), scenario.drawn);
            EXPECT_EQ(get(&IVortan::get_CanUnZoom), couldUnzoom);
            vortan->ClearError();
            sink->events.clear();
            ways[way]();
            EXPECT_THAT(errors(), IsEmpty());
            EXPECT_EQ(zoomedAndSaved(), plain[way]);
        }
        return true;
    }

    // The zoom of `scenario`, failing where `arm` says.
    std::function<void()> zoomFailing(const Scenario& scenario, const std::function<void()>& arm)
    {
        return [&, arm] {
            arm();
            zoomInto(scenario.drawn);
        };
    }

    // For each large block of the zoom in turn, the heap refuses it. Answers how many were refused.
    int expectEachWayAgainWithoutEachBlock(const Scenario& scenario)
    {
        const std::vector<std::string> plain = plainRuns(scenario);
        int grants = 0;
        for (bool refused = true; refused; ++grants) {
            SCOPED_TRACE(testing::Message() << "grants " << grants);
            refused = false;
            expectEachWayAgain(scenario, plain, [&] {
                HeapLimit heap(30'000);
                heap.grantsLeft = grants;
                zoomInto(scenario.drawn);
                refused = refused || heap.refusals > 0;
            });
        }
        return grants - 1;
    }

    // An unzoom whose scan fails, or that a sink cancels, leaves the zoom on show and the selection drawn on it; asked
    // for again, it gives the whole bed and a save of it as an unzoom that never failed.
    void unzoom()
    {
        EXPECT_EQ(vortan->UnZoom(), S_OK);
        settle();
    }

    std::string unzoomedAndSaved()
    {
        const tagRECT selection = get(&IVortan::get_SelectionRect);
        return std::to_string(selection.left) + "," + std::to_string(selection.top) + "," +
               std::to_string(selection.right) + "," + std::to_string(selection.bottom) + "; " + zoomedAndSaved();
    }

    // The kinds of preview that an unzoom returns to.
    std::vector<std::pair<const char*, std::function<void()>>> kinds()
    {
        return {{"glass", [] {}},
                {"feeder",
                 [&] {
                     scanner->feeder.sheets = {{scanner->bed}};
                     vortan->put_ADFEnabled(1);
                 }},
                {"cropped", [&] { vortan->put_AutoCropEnabled(1); }},
                {"straightened", [&] { vortan->put_AutoStraightenEnabled(1); }},
                {"several photos", [&] { photos->put_MultiPhotoEnabled(1); }},
                {"film", [&] {
                     scanner->adapter.holder.lay(scanner->bed);
                     vortan->put_BrelScanEnabled(1);
                 }}};
    }

    std::function<void()> chooseKind = [] {};

    void zoomed()
    {
        start();
        chooseKind();
        preview();
        zoomInto(kDrawn);
        EXPECT_EQ(get(&IVortan::get_CanUnZoom), 1);
        sink->events.clear();
    }

    std::string plainUnzoom()
    {
        zoomed();
        unzoom();
        EXPECT_THAT(errors(), IsEmpty());
        return unzoomedAndSaved();
    }

    // False when the unzoom stands.
    bool expectUnzoomAgain(const std::string& plain, const std::function<void()>& arm)
    {
        return expectUnzoomAgainAfter(plain, [&] {
            arm();
            unzoom();
        });
    }

    bool expectUnzoomAgainAfter(const std::string& plain, const std::function<void()>& failingUnzoom)
    {
        zoomed();
        const tagRECT zoomedSelection = get(&IVortan::get_SelectionRect);
        failingUnzoom();
        sink->react = nullptr;
        if (errors().empty() ||
            (!sink->lastImageFile().empty() && plain.find(shown(received())) != std::string::npos)) {
            vortan->ClearError();
            EXPECT_EQ(unzoomedAndSaved(), plain);
            return false;
        }
        EXPECT_EQ(get(&IVortan::get_SelectionRect), zoomedSelection);
        EXPECT_EQ(get(&IVortan::get_CanUnZoom), 1);
        vortan->ClearError();
        sink->events.clear();
        unzoom();
        EXPECT_THAT(errors(), IsEmpty());
        EXPECT_EQ(unzoomedAndSaved(), plain);
        return true;
    }
};

TEST_F(ZoomAskedAgain, AfterAnyCallOfItFailedOnce)
{
    const Scenario firstZoom{[&] { preview(); }};
    const std::vector<std::string> plain = plainRuns(firstZoom);
    start();
    preview();
    script.clearLog();
    zoomInto(kDrawn);
    const std::vector<simulated::Call> calls = script.log();

    int told = 0;
    const int rows = forEachFailingCall(calls, [&](const Fault& fault) {
        told += expectEachWayAgain(firstZoom, plain, zoomFailing(firstZoom, [&] { script.add(fault); }));
    });
    EXPECT_EQ(rows, 90);
    EXPECT_GT(told, 0);
}

TEST_F(ZoomAskedAgain, AfterTheSinkCancelledItHalfWay)
{
    const Scenario firstZoom{[&] { preview(); }};
    const auto cancelHalfWay = [&] {
        sink->react = [](const Event& event) { return event.percent > 50 ? kCancelJob : S_OK; };
    };
    EXPECT_TRUE(expectEachWayAgain(firstZoom, plainRuns(firstZoom), zoomFailing(firstZoom, cancelHalfWay)));
}

// A zoom into a zoom that fails goes back to the first zoom.
TEST_F(ZoomAskedAgain, AfterAZoomOfAZoomFailed)
{
    const Scenario secondZoom{[&] {
                                  preview();
                                  zoomInto(kDrawn);
                              },
                              {40, 60, 160, 220}};
    const std::vector<std::string> plain = plainRuns(secondZoom);
    for (const char* call : {"StartScan", "ReadData"}) {
        SCOPED_TRACE(call);
        const auto arm = [&] { script.add({call, PELLAM_E_COMMUNICATIONS}); };
        EXPECT_TRUE(expectEachWayAgain(secondZoom, plain, zoomFailing(secondZoom, arm)));
    }
}

TEST_F(ZoomAskedAgain, OfEachKindOfPreviewAfterItFailed)
{
    const std::pair<const char*, std::function<void()>> kinds[] = {
        {"cropped", [&] { vortan->put_AutoCropEnabled(1); }},
        {"straightened", [&] { vortan->put_AutoStraightenEnabled(1); }},
        {"several photos", [&] { photos->put_MultiPhotoEnabled(1); }},
        {"film",
         [&] {
             scanner->adapter.holder.lay(scanner->bed);
             vortan->put_BrelScanEnabled(1);
         }},
    };
    for (const auto& [name, choose] : kinds) {
        SCOPED_TRACE(name);
        const Scenario firstZoom = previewed(choose, {10, 20, 100, 150});
        const std::vector<std::string> plain = plainRuns(firstZoom);
        for (const Fault& fault : {Fault{"StartScan", PELLAM_E_COMMUNICATIONS}, Fault{"ReadData", E_OUTOFMEMORY, 3}}) {
            SCOPED_TRACE(fault.call);
            EXPECT_TRUE(expectEachWayAgain(firstZoom, plain, zoomFailing(firstZoom, [&] { script.add(fault); })));
        }
    }
}

// A fed page cannot be scanned again, and is zoomed within the image held of it: it stays held.
TEST_F(ZoomAskedAgain, WithoutEachLargeBlockOfTheHeap)
{
    const std::pair<const char*, std::function<void()>> sources[] = {
        {"glass", [] {}},
        {"feeder",
         [&] {
             scanner->feeder.sheets = {{scanner->bed}};
             vortan->put_ADFEnabled(1);
         }},
    };
    for (const auto& [name, choose] : sources) {
        SCOPED_TRACE(name);
        EXPECT_GT(expectEachWayAgainWithoutEachBlock(previewed(choose)), 0);
    }
}

TEST_F(ZoomAskedAgain, UnZoomAfterAnyCallOfItFailedOnceOrTheSinkCancelled)
{
    for (const auto& [name, chosen] : kinds()) {
        // The fed page has its rows in the heap test: when ending its scan fails, the save after it fails as well,
        // which is no matter of the unzoom.
        if (std::string_view(name) == "feeder")
            continue;
        SCOPED_TRACE(name);
        chooseKind = chosen;
        const std::string plain = plainUnzoom();
        zoomed();
        script.clearLog();
        unzoom();
        const std::vector<simulated::Call> calls = script.log();

        int told = 0;
        const int rows = forEachFailingCall(
            calls, [&](const Fault& fault) { told += expectUnzoomAgain(plain, [&] { script.add(fault); }); });
        // The whole bed comes from the image held of it, and no call fails before it is on show.
        EXPECT_EQ(rows, 27);
        EXPECT_EQ(told, 0);
        EXPECT_TRUE(expectUnzoomAgain(
            plain, [&] { sink->react = [](const Event& event) { return event.percent > 50 ? kCancelJob : S_OK; }; }));
    }
}

TEST_F(ZoomAskedAgain, UnZoomWithoutEachLargeBlockOfTheHeap)
{
    for (const auto& [name, chosen] : kinds()) {
        SCOPED_TRACE(name);
        chooseKind = chosen;
        const std::string plain = plainUnzoom();
        int refusedRows = 0;
        for (int grants = 0;; ++grants) {
            SCOPED_TRACE(testing::Message() << "grants " << grants);
            bool refused = false;
            expectUnzoomAgainAfter(plain, [&] {
                HeapLimit heap(30'000);
                heap.grantsLeft = grants;
                unzoom();
                refused = heap.refusals > 0;
            });
            if (!refused)
                break;
            ++refusedRows;
        }
        EXPECT_GT(refusedRows, 0);
    }
}

// The preview on show after a zoom that failed is the one that a change of setting redraws.
TEST_F(ZoomAskedAgain, ThenAChangeOfSettingRedrawsThePreviewOnShow)
{
    const auto redrawn = [&] {
        std::string shownNow;
        for (const auto& change : std::initializer_list<std::function<void()>>{
                 [&] { vortan->put_ImageType(VN_GRAYSCALE); }, [&] { vortan->put_Highlight(40); }}) {
            sink->events.clear();
            change();
            settle();
            shownNow += sink->lastImageFile().empty() ? "nothing; " : shown(received());
        }
        return shownNow;
    };
    start();
    preview();
    vortan->put_SelectionRect(kDrawn);
    const std::string plain = redrawn();

    const std::pair<const char*, std::function<void()>> failures[] = {
        {"start",
         [&] {
             script.add({"StartScan", PELLAM_E_COMMUNICATIONS});
         }},
        {"read",
         [&] {
             script.add({"ReadData", E_OUTOFMEMORY, 3});
         }},
        {"cancel", [&] { sink->react = [](const Event& event) { return event.percent > 50 ? kCancelJob : S_OK; }; }},
    };
    for (const auto& [name, fail] : failures) {
        SCOPED_TRACE(name);
        start();
        preview();
        fail();
        zoomInto(kDrawn);
        sink->react = nullptr;
        EXPECT_THAT(errors(), Not(IsEmpty()));
        vortan->ClearError();
        EXPECT_EQ(redrawn(), plain);
    }
}

// A file that stands in for the scanner, named before it is there.
TEST_F(RecoveringDevice, AFileThatComesAfterTheStartUpIsTakenWhole)
{
    std::string results[2];
    for (const bool late : {false, true}) {
        release();
        platform::removeFile(inputs / "page.tif");
        if (!late)
            writeTiff(inputs / "page.tif", quarters());
        scanFromFile(inputs / "page.tif");
        create();
        vortan->Startup();
        EXPECT_EQ(errors().empty(), !late);
        writeTiff(inputs / "page.tif", quarters());
        vortan->ClearError();
        sink->events.clear();
        preview();
        results[late] = shown(received()) + shown(save());
    }
    EXPECT_EQ(results[1], results[0]);
}

}  // namespace
}  // namespace dravix::test
