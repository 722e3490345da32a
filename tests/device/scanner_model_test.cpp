/*
 * Tries the scanner model against a scripted driver. A test sets the simulated device, connects,
 * puts parameters on the bus and scans, then compares the image, the parameters read back or the
 * driver calls kept in the script's log. A connect() leaves that log empty, whereas tryConnect()
 * keeps the calls of opening in it. What is set on the device or the bus stays for the scans that
 * follow, so the order of the steps within a test matters.
 */
#include "device/driver_link.h"
#include "device_rig.h"

namespace dravix::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

class ScannerModel : public DeviceTest {
protected:
    // What the driver was told to do, without the getters and without repeats.
    std::vector<std::string> commands() const
    {
        std::vector<std::string> names;
        for (const simulated::Call& call : script.log()) {
            // GetScanSize has a getter's name but is a step of the scan, so it stays. Only
            // neighbouring repeats fold into one: three ReadData calls in a row show once, while a
            // call that came back later would show again.
            const bool getter = call.name.starts_with("Get") && call.name != "GetScanSize";
            if (!getter && (names.empty() || names.back() != call.name))
                names.push_back(call.name);
        }
        return names;
    }

    std::u16string text(ParamKey key) const { return bus.getParamPointer<const char16_t>(key); }

    void loadSheet(int32_t height) { scanner->feeder.sheets.push_back({{kWidth, height, {}, {}}}); }
};

TEST_F(ScannerModel, TakesTheDriverThroughAScanInOrder)
{
    ASSERT_EQ(tryConnect(), kNoError);
    bus.listen(kParamScanStarted);
    bargainer.area = {3, 10, 18, 110};
    const Image image = scan();
    // Letting go of the source closes the driver, so it has to come before commands() is read, or
    // Close would not be there.
    source.reset();

    EXPECT_THAT(commands(), ElementsAre("Open", "SetLampTimeout", "StartScan", "SetGeometry", "NegotiateDataType",
                                        "SetSharpenLevel", "GetScanSize", "HasDeviceLut", "SetDeviceLut", "BeginRead",
                                        "ReadData", "EndScan", "Close"));
    const auto reads = script.callsOf("ReadData");
    ASSERT_THAT(reads, SizeIs(3));
    EXPECT_THAT(reads[0].arguments, ElementsAre(2, 7 * 300, 300));
    EXPECT_THAT(reads[2].arguments, ElementsAre(0, 300, 300));
    EXPECT_EQ(std::ranges::count(bus.heard, kParamScanStarted), 1);
    EXPECT_EQ(image.format.m_area, bargainer.area);
    EXPECT_EQ(image.format.m_xResolution, 300);
    // The first pixel is x 10, y 3 of the bed: red is 10 * 257 = 0x0A0A and blue is 3 * 3001 =
    // 0x232B, and an 8-bit scan keeps the high byte.
    EXPECT_EQ(image.rgbAt(0, 0), (Rgb{0x0A00, 0xF800, 0x2300}));
}

TEST_F(ScannerModel, SendsAsMuchOfTheStartRecordAsTheDriverKnows)
{
    scanner->feeder.duplexSoftwareControl = true;
    scanner->adapter.holder.lay(scanner->bed);
    bus.put(kParamPreviewMode, true);
    bus.put(kParamRunKind, kRunKindAnalysis);
    bus.put(kParamPhotoNegativeEnabled, true);
    const std::pair<int, std::vector<int64_t>> cases[] = {
        {4, {1, 0, 1, 0, 0}}, {9, {1, 0, 1, 0, 0, 1}}, {10, {1, 0, 1, 0, 0, 1, 0x2345}}};
    for (const auto& [version, record] : cases) {
        connect(version);
        loadSheet(kHeight);
        bus.setParam(kParamADFEnabled, true);
        bus.setParam(kParamUseADFDuplex, true);
        // The template number goes out in 16 bits: 0x12345 reaches the driver as 0x2345, and no
        // earlier than version 10.
        bus.setParam(kParamBrelTemplateNumber, 0x12345);
        scan();
        EXPECT_EQ(lastArguments("StartScan"), record) << version;
    }

    bus.put(kParamRunKind, kRunKindSized);
    bus.setParam(kParamADFEnabled, false);
    bus.setParam(kParamBrelScanEnabled, true);
    bus.setParam(kParamDeepPixelEnabled, true);
    scan();
    EXPECT_THAT(lastArguments("StartScan"), ElementsAre(0, 1, 0, 1, 1, 0, 0x2345));
}

TEST_F(ScannerModel, ShortOrOverstatedReadsGiveTheSameImageAndAnEarlyEndItsTrueHeight)
{
    connect();
    const Image whole = scan();
    scanner->electronics.overstatedBytes = 100'000;
    EXPECT_EQ(scan().bytes, whole.bytes);
    scanner->electronics.overstatedBytes = 0;
    scanner->electronics.linesPerRead = 2;
    EXPECT_EQ(scan().bytes, whole.bytes);

    scanner->electronics.endsAtLine = 9;
    EXPECT_EQ(scan().height(), 9);
    EXPECT_EQ(bargainer.getOutputFormat().m_height, 9);
    // The shortened height must not stay for the next scan.
    scanner->electronics.endsAtLine.reset();
    EXPECT_EQ(scan().bytes, whole.bytes);
}

// Each of these would make the lines' byte counts negative or past 32 bits.
TEST_F(ScannerModel, AScanSizeThatNoImageCanHaveIsAFailure)
{
    connect();
    for (const auto& [pixels, lines] : {std::pair{0, kHeight}, {-5, kHeight}, {1 << 29, kHeight}, {kWidth, -1}}) {
        scanner->electronics.statedSize = {pixels, lines};
        EXPECT_EQ(tryScan(), kScannerCommunicationsError) << pixels << " x " << lines;
    }
    scanner->electronics.statedSize.reset();
    EXPECT_EQ(tryScan(), kNoError);
}

TEST_F(ScannerModel, AJamAtAnyStepEndsTheScanWithItsCodeAndTheNextScanWorks)
{
    scanner->electronics.hasMatrix = true;
    connect();
    const Image expected = scan();
    // Once cleared, the log holds a single scan, and its length is the number of driver calls to
    // break. The loop lets a jam begin at each of them in turn. The scan after a jam has to match
    // the first one, so nothing of the broken scan may stay behind.
    script.clearLog();
    scan();
    const auto steps = static_cast<int>(script.log().size());
    for (int step = 1; step <= steps; ++step) {
        script.add({"", PELLAM_E_ADF_JAM, step, simulated::Fault::Reach::kRestOfScan});
        EXPECT_EQ(tryScan(), kADFJam) << step;
        EXPECT_EQ(scan().bytes, expected.bytes) << step;
    }
}

TEST_F(ScannerModel, ACancelFromEitherSideStopsTheScan)
{
    connect();
    script.add({"ReadData", PELLAM_E_CANCELLED, 2});
    EXPECT_EQ(tryScan(), kUserCancel);
    // The driver's cancel raises the parameter on the bus. It is still set when the next scan
    // begins, which therefore stops after one read, but calls EndScan all the same.
    EXPECT_TRUE(bus.getParamBool(kParamCancel));

    script.clearLog();
    EXPECT_EQ(tryScan(), kUserCancel);
    EXPECT_THAT(script.callsOf("ReadData"), SizeIs(1));
    EXPECT_THAT(script.callsOf("EndScan"), SizeIs(1));
}

TEST(DriverErrors, MapToTheEnginesCodes)
{
    // Entry 0 is for 0x80040001, so 0x8004000A, code 10, gives 12. Codes 13 and 25 share the value
    // 25.
    const int byCode[] = {22, 23, 3, 4, 6, 9, 7, 24, 1, 12, 5, 10, 25, 26, 27, 28, 29, 30, 33, 34, 35, 36, 37, 38, 25};
    for (uint32_t code = 1; code <= std::size(byCode); ++code)
        EXPECT_EQ(mapError(HRESULT(0x80040000 + code)), byCode[code - 1]) << code;
    EXPECT_EQ(mapError(S_FALSE), kNoError);
    EXPECT_EQ(mapError(E_OUTOFMEMORY), kMemoryError);
    EXPECT_EQ(mapError(E_INVALIDARG), kProgrammerError);
}

TEST_F(ScannerModel, AFailedFeederQueryIsReportedByTheNextScanOnly)
{
    connect();
    script.add({"GetAdfReady", PELLAM_E_ADF_HATCH_OPEN});
    // The query has no way to return the driver's error, so it answers false and the error is
    // kept. The next scan returns it before it starts the driver, and the one after that is free
    // of it.
    EXPECT_FALSE(bus.getParamBool(kParamADFReady));
    EXPECT_EQ(tryScan(), kScannerADFHatchOpenError);
    EXPECT_THAT(script.callsOf("StartScan"), IsEmpty());
    EXPECT_EQ(tryScan(), kNoError);
}

TEST_F(ScannerModel, ASheetShorterThanTheScanAreaAnnouncesTheNewExtent)
{
    scanner->feeder.measuresSheet = true;
    connect();
    bus.setParam(kParamADFEnabled, true);
    const Trect scanRect{0, 0, 2000, kWidth};
    bus.put(kParamScanRect, &scanRect);
    bus.listen(kParamYExtent);
    // A sheet as high as the 2000 lines of the scan rectangle is no news; one line less is. Both
    // sheets are used up after the loop, so the last scan finds the feeder empty.
    for (const auto& [height, announcements] : {std::pair{2000, 0}, {1999, 1}}) {
        loadSheet(height);
        scan();
        EXPECT_EQ(std::ranges::count(bus.heard, kParamYExtent), announcements);
    }
    EXPECT_EQ(tryScan(), kScannerADFEmpty);
}

TEST_F(ScannerModel, TheFeederSwitchObeysTheDevice)
{
    const auto afterPutting = [&](ParamKey key, bool value) {
        bus.setParam(key, value);
        return bus.getParamBool(key);
    };
    scanner->feeder.duplexSoftwareControl = true;
    connect();
    bus.listen({kParamHwAdfFlag, kParamDeepPixelActive});
    bus.heard.clear();
    // Duplex is refused while the feeder is off. The refusal announces neither parameter, as the
    // list heard holds just the two that switching the feeder on brings.
    EXPECT_FALSE(afterPutting(kParamUseADFDuplex, true));
    EXPECT_TRUE(afterPutting(kParamADFEnabled, true));
    EXPECT_THAT(bus.heard, ElementsAre(kParamHwAdfFlag, kParamDeepPixelActive));
    EXPECT_EQ(bus.getParamDouble(kParamYExtent), 11.0);
    EXPECT_TRUE(afterPutting(kParamUseADFDuplex, true));

    scanner->scannerType = VN_SCROLL_FED;
    connect();
    EXPECT_TRUE(bus.getParamBool(kParamADFEnabled));
    EXPECT_TRUE(afterPutting(kParamADFEnabled, false));

    scanner->feeder.available = false;
    connect();
    EXPECT_FALSE(afterPutting(kParamADFEnabled, true));
}

TEST_F(ScannerModel, AnAdapterThatCannotBeSwitchedOnIsPutOffAgain)
{
    bus.setParam(kParamBrelScanEnabled, true);
    ASSERT_EQ(tryConnect(), kNoError);
    EXPECT_THAT(lastArguments("SetBrelEnabled"), ElementsAre(1));
    bus.setParam(kParamBrelScanEnabled, false);
    EXPECT_THAT(lastArguments("SetBrelEnabled"), ElementsAre(0));

    script.add({"SetBrelEnabled", PELLAM_E_BREL});
    bus.setParam(kParamBrelScanEnabled, true);
    EXPECT_FALSE(bus.getParamBool(kParamBrelScanEnabled));
    scanner->adapter.ready = false;
    bus.setParam(kParamBrelScanEnabled, true);
    EXPECT_FALSE(bus.getParamBool(kParamBrelScanEnabled));
    // On, off and the try that failed make three: with the adapter not ready, the parameter is put
    // off without a call to the driver.
    EXPECT_THAT(script.callsOf("SetBrelEnabled"), SizeIs(3));
}

TEST_F(ScannerModel, EachLaterAnswerNeedsItsVersion)
{
    scanner->feeder.rotation = 180;
    scanner->feeder.duplexAvailable = scanner->feeder.duplexSoftwareControl = true;
    scanner->networkStatus = VN_S_NETWORK_SCAN_WAITING;
    scanner->calibration.streakModeAdapter = 2;
    scanner->adapter.holder.rotation = 90;
    scanner->adapter.templates[7] = {.slides = {600, 900, {}, {}}, .negatives = {}, .rotation = 270, .mirrored = true};
    const struct {
        // before is the answer with drivers older than version, from is the answer from that
        // version on. The holder's rotation of 90, for one, is what is answered up to version 7;
        // from version 8 it is the template's 270.
        ParamKey key;
        int version, before, from;
    } cases[] = {{kParamHwRotationMode, 3, 0, 180},        {kParamADFDuplexAvailable, 3, 0, 1},
                 {kParamNetworkDeviceStatus, 3, 1, 2},     {kParamStreakModeBrel, 4, 0, 2},
                 {kParamHasADFDuplexSWControl, 5, 0, 1},   {kParamHwRotation, 8, 90, 270},
                 {kParamHWBrelXExtentPixel, 8, 1440, 600}, {kParamHWBrelYExtentPixel, 8, 1560, 900},
                 {kParamTemplateMirror, 10, 0, 1},         {kParamHwAdfFlag, 3, 1, 1}};
    for (int version = 1; version <= simulated::kNewestVersion; ++version) {
        connect(version);
        bus.setParam(kParamBrelTemplateNumber, 7);
        for (const auto& test : cases)
            EXPECT_EQ(bus.getParam(test.key), version < test.version ? test.before : test.from)
                << test.key << " " << version;
    }

    script.add({"GetNetworkDeviceStatus", PELLAM_E_NETWORK_IN_USE});
    script.add({"GetNetworkDeviceStatus", E_FAIL, 2});
    EXPECT_EQ(bus.getParam(kParamNetworkDeviceStatus), kScannerNetworkInUseError);
    EXPECT_EQ(bus.getParam(kParamNetworkDeviceStatus), VN_E_NETWORK_ERROR);
}

// Each bed, and each film template, keeps the size that the driver gave for it; one it never gave stays unknown.
TEST_F(ScannerModel, ABedSizeTheDriverFailsToGiveAgainIsTheOneItGaveForThatBed)
{
    scanner->adapter.templates[7] = {.slides = {600, 900, {}, {}}, .negatives = {}};
    connect();
    EXPECT_EQ(bus.getParam(kParamHWBrelXExtentPixel), 1440);
    EXPECT_EQ(bus.getParam(kParamXExtentPixel), kWidth);
    // From here on the driver gives no width. What it gave for the bed and the holder is answered
    // from memory, but the widths of the feeder and of template 7 were never given and are 0, not
    // the 1440 of the holder.
    script.add({"GetBedWidth", E_FAIL, 1, simulated::Fault::Reach::kEveryUse});
    EXPECT_EQ(bus.getParam(kParamHWBrelXExtentPixel), 1440);
    EXPECT_EQ(bus.getParam(kParamXExtentPixel), kWidth);
    EXPECT_EQ(bus.getParam(kParamHWADFXExtentPixel), 0);
    bus.setParam(kParamBrelTemplateNumber, 7);
    EXPECT_EQ(bus.getParam(kParamHWBrelXExtentPixel), 0);
    EXPECT_EQ(tryScan(), kNoError);

    // A size of the present bed that was never given is reported by the next scan.
    bus.setParam(kParamBrelScanEnabled, true);
    EXPECT_EQ(bus.getParam(kParamXExtentPixel), 0);
    EXPECT_EQ(tryScan(), kUnknown);
}

TEST_F(ScannerModel, AnswersTheDevicesTexts)
{
    scanner->identity.model = u"Q101";
    scanner->identity.variant = u"K2 and a good deal more";
    connect();
    EXPECT_EQ(text(kParamDeviceGuid), u"{3C59D0E2-7B14-4A6F-8E93-51C20D6AF748}");
    EXPECT_EQ(text(kParamDeviceName), u"Sim");
    EXPECT_EQ(text(kParamHWModelString), u"Q101");
    EXPECT_EQ(text(kParamHwModelString2), u"K2 and a good de");
    EXPECT_EQ(text(kParamHWFirmwareVersion), u"1.0");
    connect(2);
    EXPECT_EQ(text(kParamHwModelString2), u"Q101");
    EXPECT_FALSE(bus.getParamBool(kParamHWFirmwareVersion));
}

TEST_F(ScannerModel, ThePanelTextGoesOutOnceWithAnOutputScan)
{
    connect();
    bus.setParam(kParamHWLCDString, u"Page 1");
    bus.put(kParamPreviewMode, true);
    scan();
    EXPECT_EQ(text(kParamHWLCDString), u"Page 1");
    bus.put(kParamPreviewMode, false);
    scan();
    scan();
    ASSERT_THAT(script.callsOf("SetLcdString"), SizeIs(1));
    EXPECT_EQ(script.callsOf("SetLcdString")[0].text, u"Page 1");
}

TEST_F(ScannerModel, TheIdleActionWaitsForFiveUnbrokenMinutes)
{
    const auto actionsAfter = [&](uint64_t ms) {
        environment.clock.advance(ms);
        source->idlePoll();
        return script.callsOf("PerformIdleAction").size();
    };
    connect();
    scanner->wantsIdleAction = true;
    // A first poll starts the count. A run breaks it, so 400 seconds of preview do not add up, and
    // the poll after the run starts afresh. Five minutes are 300'000 ms, and at exactly that the
    // action still waits; 17 ms later it is due.
    actionsAfter(0);
    bus.put(kParamRunState, kRunPreview);
    EXPECT_EQ(actionsAfter(400'000), 0u);
    bus.put(kParamRunState, kRunIdle);
    EXPECT_EQ(actionsAfter(0), 0u);
    EXPECT_EQ(actionsAfter(300'000), 0u);
    EXPECT_EQ(actionsAfter(17), 1u);
}

TEST_F(ScannerModel, EndingTheSessionClosesOnlyABusyDevice)
{
    connect();
    bus.fire(kParamEndSession);
    EXPECT_THAT(commands(), IsEmpty());
    bus.put(kParamIsBusy, true);
    bus.fire(kParamEndSession);
    EXPECT_THAT(commands(), ElementsAre("EndScan", "Close"));
}

}  // namespace
}  // namespace dravix::test
