// The device-side stages and the decompressor, judged by what a scan of a ramp comes out as.
#include "device_rig.h"

namespace dravix::test {
namespace {

using testing::ElementsAre;

// Each test first sets what the simulated device can do, then what the software asks for through
// the bargainer and the bus, and then scans. The bed holds a ramp whose red is x * 257 and whose
// blue rises by 3001 a line, so the right value of a pixel can be worked out by hand.
class DeviceStages : public DeviceTest {
protected:
    void setTables(int32_t entries, int32_t maxValue, int32_t entryBytes)
    {
        electronics.tableEntries = entries;
        electronics.tableMaxValue = maxValue;
        electronics.tableEntryBytes = entryBytes;
    }

    // Bargains for the red channel in one bit, as the threshold stage does.
    void wantBilevel(PixelType type, uint8_t level)
    {
        source->setDataType(type);
        bus.put(kParamMatrixMode, TdataTypeRecord::kRed);
        bus.put(kParamBlackWhiteThreshold, level << 8);
        bargainer.onCompression = [](TcompressionControl& control) {
            control.m_requestedType = kPixelGrey8Coded;
            control.m_accepted = true;
        };
        bargainer.onControl = [level](TscanControl& control) {
            // onControl is called for controls of other kinds too, so the cast picks out the
            // threshold and the rest pass by untouched. Filling the matrix with one level makes
            // all its cells cut at the same place.
            if (auto* threshold = dynamic_cast<ThalfControl*>(&control))
                threshold->m_matrix.fill(level);
            return Offer::kPassOn;
        };
    }

    static int blackPixels(const Image& image)
    {
        int count = 0;
        for (const uint8_t byte : image.line(0))
            count += 8 - std::popcount(byte);
        return count;
    }

    simulated::Electronics& electronics = scanner->electronics;
};

// One code is worth up to 256 x 2.4 levels at the bright end.
TEST_F(DeviceStages, CodedDataExpandsThroughTheCurveThatTheDeviceUsed)
{
    scanner->adapter.holder.lay(scanner->bed);
    setTables(4096, 4095, 2);
    bargainer.onCompression = [](TcompressionControl& control) { control.m_curve.setGamma(1.8); };
    // The four bits of settings run through all 16 combinations: 10, for one, is 1010 in binary,
    // which turns on the adapter and the tables and leaves the preview and sRGB off.
    for (int settings = 0; settings < 16; ++settings) {
        const bool preview = settings & 1, adapter = settings & 2, srgb = settings & 4, tables = settings & 8;
        scanner->calibration.defaults.m_srgb = srgb;
        electronics.hasTables = tables;
        bus.put(kParamPreviewMode, preview);
        bus.put(kParamBrelScanEnabled, adapter);
        connect();
        EXPECT_LE(worstError(scan()), 600) << settings;
        EXPECT_EQ(source->getOutputFormat().m_type, kPixelRgb8Coded);
    }
}

TEST_F(DeviceStages, AFoldedCurveSpendsTheCodesOnTheShadowsUpToASlopeOfFour)
{
    connect();
    // With no curve bargained a code is just the high byte: 3001 / 256 is 11, which comes back as
    // 2816.
    EXPECT_EQ(scan().at(0, 1, 2), 3001 / 256 * 256);

    // 257 is coded as 4 x 257, which is code 4.
    bargainer.onCompression = [](TcompressionControl& control) { control.m_curve.setGamma(2.2); };
    EXPECT_NEAR(scan().at(1, 0), 256, 1);
    EXPECT_NEAR(scan().at(0, 1, 2), 3001, 105);

    // The range is mapped onto itself with its ends swapped, so the curve falls as the light
    // rises, and the expansion has to turn it back.
    bargainer.onCompression = [](TcompressionControl& control) {
        control.m_curve.setGamma(2.2);
        control.m_curve.remapRange(0, kMaxSample, kMaxSample, 0);
    };
    EXPECT_LE(worstError(scan()), 600);
}

TEST_F(DeviceStages, DeepPixelsArriveExactly)
{
    for (const int bits : {10, 12, 16}) {
        electronics.bitDepth = bits;
        connect();
        bus.setParam(kParamDeepPixelEnabled, true);
        const Image image = scan();
        // The bits that the device does not deliver come out as zeros. At 10 bits, pixel 1 is 257
        // >> 6 = 4, and 4 << 6 = 256.
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(image.at(x, 0), x * 257 >> (16 - bits) << (16 - bits)) << bits;
        EXPECT_LT(worstError(image), 1 << (16 - bits));
    }

    electronics.depths = {8};
    EXPECT_LT(worstError(scan()), 256);
    EXPECT_EQ(source->getOutputFormat().m_type, kPixelRgb8);
}

TEST_F(DeviceStages, OnlyASizedPreviewComesInOneChannel)
{
    connect();
    bus.put(kParamPreviewMode, true);
    bus.put(kParamMatrixMode, TdataTypeRecord::kBlue);
    EXPECT_EQ(scan().format.m_channels, 3);
    bus.put(kParamRunKind, kRunKindSized);
    const Image grey = scan();
    ASSERT_EQ(grey.format.m_channels, 1);
    EXPECT_NEAR(grey.at(0, 10), 30010, 600);
}

TEST_F(DeviceStages, TheDeviceThresholdsOutputScansWhenItCan)
{
    const struct {
        PixelType type;
        int entries, maxValue, entryBytes;
    } cases[] = {{kPixelBilevel, 4096, 4095, 2}, {kPixelBilevel, 256, 255, 1}, {kPixelHalftone, 1024, 255, 1}};
    for (const auto& test : cases) {
        setTables(test.entries, test.maxValue, test.entryBytes);
        connect();
        wantBilevel(test.type, 100);
        const Image image = scan();
        EXPECT_EQ(image.format.m_type, test.type);
        // Red is x * 257, and the last black entry starts at 100 * 256.
        EXPECT_EQ(blackPixels(image), test.entries == 4096 ? 100 : 101) << test.entries;
    }

    bus.put(kParamPreviewMode, true);
    EXPECT_EQ(scan().format.m_type, kPixelRgb16);
}

TEST_F(DeviceStages, WithoutTablesTheSimulatedScannerCutsABitmapAtMidGrey)
{
    electronics.hasTables = false;
    connect();
    // The level of 100 is asked for but has no table to act through. Pixels 0 to 55 lie below
    // 55.5, which makes 56 black ones.
    wantBilevel(kPixelBilevel, 100);
    // Half of the way up a gamma of 2.2 is 55.5 / 255 of the light.
    EXPECT_EQ(blackPixels(scan()), 56);
}

TEST_F(DeviceStages, ARefusedOrUntakenThresholdLeavesPlainGrey)
{
    connect();
    wantBilevel(kPixelBilevel, 100);
    electronics.depths = {8};
    EXPECT_EQ(scan().at(77, 0), 77 * 256);

    electronics.depths = {1, 8};
    // Here the device can do one bit, but nobody fills in the threshold, so the last request to
    // the driver is for 8 bits of red.
    bargainer.onControl = [](TscanControl&) { return Offer::kPassOn; };
    EXPECT_EQ(scan().at(77, 0), 77 * 256);
    EXPECT_THAT(lastArguments("NegotiateDataType"), ElementsAre(TdataTypeRecord::kRed, 8, 0));
}

// A failing driver leaves the request as it was, which reads as a yes; the request at open then settles it.
TEST_F(DeviceStages, AThresholdProbeGoesByTheRecordThatComesBackEvenWhenTheCallFails)
{
    setTables(4096, 4095, 2);
    connect();
    wantBilevel(kPixelBilevel, 100);
    script.add({"NegotiateDataType"});
    const Image image = scan();
    // Shows that the scripted failure was used up; otherwise the checks below would hold without
    // it.
    EXPECT_FALSE(script.faultPending());
    EXPECT_EQ(image.format.m_type, kPixelBilevel);
    EXPECT_EQ(blackPixels(image), 100);
}

TEST_F(DeviceStages, TablesFollowTheDriversFiguresOrAreRefused)
{
    connect();
    for (const auto& [entries, maxValue, entryBytes] : {std::array{256, 255, 1}, {65536, 65535, 2}, {1024, 255, 2}}) {
        // The figures change between scans with no new connect, so they have to be read again for
        // each scan.
        setTables(entries, maxValue, entryBytes);
        EXPECT_LT(worstError(scan()), 256) << entries;
    }
    // In turn: no entries, a negative count, a count that is no power of two, a count past 65536,
    // a largest value too big for two bytes, one too big for one byte, and entries of three bytes.
    for (const auto& [entries, maxValue, entryBytes] : {std::array{0, 255, 1},
                                                        {-4, 255, 1},
                                                        {1000, 255, 1},
                                                        {1 << 17, 255, 1},
                                                        {256, INT32_MAX, 2},
                                                        {256, 4095, 1},
                                                        {256, 255, 3}}) {
        setTables(entries, maxValue, entryBytes);
        EXPECT_EQ(tryScan(), kMemoryError) << entries << " " << maxValue << " " << entryBytes;
    }
    electronics.hasTables = false;
    EXPECT_EQ(tryScan(), kNoError);
}

TEST_F(DeviceStages, TheDeviceAppliesItsOwnMatrixAndThenTheSoftwares)
{
    electronics.hasMatrix = true;
    // The device's matrix swaps red and green, and the software's swaps red and blue. Device
    // first, (r, g, b) becomes (g, r, b) and then (b, r, g); the other way round it would end as
    // (g, b, r).
    scanner->calibration.colorMatrix = {{0, 1, 0, 1, 0, 0, 0, 0, 1}};
    scanner->adapter.holder.lay(scanner->bed);
    bargainer.onControl = [](TscanControl& control) {
        if (auto* matrix = dynamic_cast<TmatrixControl*>(&control))
            matrix->m_matrix.multiply(Tmatrix3({0, 0, 1, 0, 1, 0, 1, 0, 0}));
        return Offer::kPassOn;
    };
    connect();
    bus.setParam(kParamDeepPixelEnabled, true);
    const auto [red, green, blue] = lightAt(50, 5);
    EXPECT_EQ(bus.getParamPointer<double>(kParamPrintMatrix), nullptr);
    // A product that piled up from scan to scan would show in the second round.
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(scan().rgbAt(50, 5), (Rgb{blue, red, green}));

    // On the adapter just the software's swap is left.
    bus.setParam(kParamBrelScanEnabled, true);
    EXPECT_EQ(scan().rgbAt(50, 5), (Rgb{blue, green, red}));
    connect(2);
    EXPECT_NE(bus.getParamPointer<double>(kParamPrintMatrix), nullptr);
}

TEST_F(DeviceStages, TheGeometryBringsTheDevicesLimitsAndItsWishForFilters)
{
    scanner->optics = {50, 600, 1200, {75, 300}, true, true, TconversionMode::kFourTaps};
    bus.put(kParamDescreenEnabled, false);
    for (const auto& [version, conversion] : {std::pair{2, 1}, {3, 2}}) {
        bus.put(kParamConv2400Mode, 0);
        connect(version);
        scan();
        EXPECT_TRUE(bus.getParamBool(kParamDescreenEnabled));
        EXPECT_EQ(bus.getParam(kParamConv2400Mode), conversion);
    }
    const TgeomControl& offered = bargainer.offeredGeometry;
    EXPECT_EQ(offered.m_x.lowestResolution, 50);
    EXPECT_EQ(offered.m_y.highestResolution, 1200);
    EXPECT_THAT(offered.m_y.resolutions, ElementsAre(75, 300));
    EXPECT_TRUE(offered.m_listsResolutions && offered.m_aboveOptical);
}

// The resolution is the driver's word, even when it has none to give: the stages after it look before they divide.
TEST_F(DeviceStages, TheScanCarriesTheResolutionThatTheDriverAnswers)
{
    for (const bool reported : {true, false}) {
        SCOPED_TRACE(reported);
        scanner->optics.reportsResolution = reported;
        connect();
        const Image image = scan();
        EXPECT_EQ(image.format.m_xResolution, reported ? 300 : 0);
        EXPECT_EQ(image.format.m_yResolution, reported ? 300 : 0);
        EXPECT_EQ(image.format.m_area, bargainer.area);
        EXPECT_LE(worstError(image), 600);
    }
}

// A device that scales freely reports the resolution of the pixels asked for as a whole number. A letter bed's 2550
// bed units in 638 pixels come at 75.06 dpi, reported as 75: placed by that figure, the last pixel would end at 2552.
TEST_F(DeviceStages, TheScanCarriesWhatTheRoundedResolutionLeavesOutOnceItMovesTheFarEndHalfAPixel)
{
    // extent is in bed units, 300 to an inch. At 75 dpi a pixel is 4 units, so 638 pixels end at
    // 2552, 2 units or half a pixel past 2550, and the exact 75.06 is expected; 640 pixels end at
    // 2560, 1 unit short of 2561, and the rounded 75 stays.
    struct Case {
        int32_t extent, pixels;
        double resolution;
    };
    const Case cases[] = {
        {2550, 638, 638 * 300.0 / 2550},  // half a pixel over
        {2550, 637, 637 * 300.0 / 2550},  // half a pixel short
        {2550, 241, 241 * 300.0 / 2550},  // three pixels over, at 28
        {2561, 640, 75},                  // a quarter of a pixel short
        {2552, 638, 75},
    };
    bargainer.area = {0, 0, kHeight, 0};
    for (const auto& [extent, pixels, resolution] : cases) {
        SCOPED_TRACE(testing::Message() << pixels << " pixels over " << extent);
        bargainer.area.m_right = extent;
        bargainer.pixels = {pixels, kHeight / 4};
        connect();
        const Image image = scan();
        EXPECT_EQ(image.format.m_width, pixels);
        EXPECT_DOUBLE_EQ(image.format.exactXResolution(), resolution);
        EXPECT_EQ(image.format.exactYResolution(), 75);
    }
}

}  // namespace
}  // namespace dravix::test
