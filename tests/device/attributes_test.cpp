/*
 * Connects the scanner model to a simulated driver and reads the driver's calibration back through
 * keys of the parameter bus. The tests put recognisable numbers into `calibration`, call
 * connect(), and then look at the value behind a key, at the keys that the bus heard, or at the
 * driver calls in the script's log. Settings such as feeder, depth and film decide which block
 * supplies a value. Calibration has to be filled in before the model fetches it, because a block
 * may be kept; connect() starts again with a new source and an empty log.
 */
#include "device_rig.h"
#include "pipeline/bed_region.h"

namespace dravix::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::SizeIs;

class Attributes : public DeviceTest {
protected:
    // Values from `first` on, in the block's own order.
    static TlinearCaps10 countingFrom(double first)
    {
        return {{1,
                 {first, first + 1, first + 2},
                 {first + 3, first + 4, first + 5},
                 {first + 6, first + 7, first + 8},
                 first + 9},
                1};
    }

    // Relies on the keys from `first` to `last` having consecutive numbers; `last` is included.
    std::vector<double> reals(ParamKey first, ParamKey last) const
    {
        std::vector<double> values;
        for (int32_t key = first; key <= last; ++key)
            values.push_back(bus.getParamDouble(ParamKey(key)));
        return values;
    }

    std::vector<int32_t> dustKernels() const
    {
        std::vector<int32_t> sizes;
        // The rules come as a bare pointer and a separate count, so both keys have to be read
        // under the same settings.
        const std::span rules(bus.getParamPointer<const TdustRuleRecord>(kParamDustRules),
                              bus.getParam(kParamDustRuleCount));
        for (const TdustRuleRecord& rule : rules)
            sizes.push_back(rule.m_kernelSize);
        return sizes;
    }

    double firstOf(ParamKey key) const { return *bus.getParamPointer<const double>(key); }

    simulated::Calibration& calibration = scanner->calibration;
};

TEST_F(Attributes, TheFirstVersionGetsTheDefaults)
{
    // The weights, sharpening, dust rules and softening set here differ from what is expected
    // below, so a pass shows that a version 1 driver is not their source.
    calibration.grayWeights.m_weights[0] = calibration.filter.m_sharpGain[0] = 9;
    calibration.printLinear = countingFrom(10);
    calibration.dustRules = {{0, 99, 1, 1}};
    calibration.soften.m_amount[0] = 40;
    connect(1);

    EXPECT_THAT((bus.getParamRecord<std::array<double, 3>>(kParamLumaWeights)), ElementsAre(0.30, 0.59, 0.11));
    EXPECT_THAT(reals(kParamPrintBlackGrey, kParamPrintGammaGrey), ElementsAre(0, 1, 1));
    EXPECT_THAT(reals(kParamSmoothRebuild, kParamSharpThreshold4),
                ElementsAre(0, 1, 5, .5, 1, 1.5, 2, 2.5, 4, 4, 5, 5, 5));
    EXPECT_EQ(bus.getParam(kParamSoftenRed), 0);
    EXPECT_EQ(bus.getParam(kParamStreakRuleCount), 1);
    EXPECT_THAT(dustKernels(), ElementsAre(3, 5, 7, 9));

    // The print curve does come from the driver, even in version 1, once the feeder is on:
    // countingFrom(10) starts with a black of 10.
    bus.setParam(kParamADFEnabled, true);
    EXPECT_EQ(bus.getParamDouble(kParamPrintBlackRed), 10);
    EXPECT_EQ(bus.getParam(kParamPrintLinearMode), 0);

    bus.setParam(kParamBrelScanEnabled, true);
    bus.put(kParamBrelTemplateType, kTemplateLargeFormat);
    EXPECT_THAT(dustKernels(), ElementsAre(5, 9));
    EXPECT_EQ(bus.getParamDouble(kParamSharp5Limit), 70);
    bus.setParam(kParamPhotoNegativeEnabled, true);
    // The large-format template is still set, so negatives take precedence over it.
    EXPECT_THAT(dustKernels(), ElementsAre(7, 11));
}

TEST_F(Attributes, EachValueOfABlockReachesItsKey)
{
    calibration.printLinear = countingFrom(10);
    calibration.negLinear = countingFrom(20);
    calibration.slideLinear = countingFrom(30);
    calibration.shadowBands = {{1, {1, 2, 3, 4}, {5, 6, 7, 8}, 0}, {}};
    calibration.filter.m_toneChainVariant = 1;
    calibration.bedRegions = {{TbedRegionRecord::kPhotoWindow, {1, 2, 3, 4}}};
    calibration.deviceRect2 = {5, 6, 7, 8};
    scanner->lidLevel = 200;
    scanner->lidLevelWithFeeder = 210;
    connect();

    // The block runs black, gain, gamma, but the print keys run gamma, gain, black. That is why 16
    // comes first here, while the negative keys below follow the block.
    EXPECT_THAT(reals(kParamPrintGammaRed, kParamPrintBlackBlue), ElementsAre(16, 17, 18, 13, 14, 15, 10, 11, 12));
    EXPECT_THAT(reals(kParamNegBlackRed, kParamNegGammaBlue), ElementsAre(20, 21, 22, 23, 24, 25, 26, 27, 28));
    EXPECT_EQ(bus.getParamDouble(kParamSlideGainGreen), 34);
    EXPECT_EQ(bus.getParamDouble(kParamNegativeAnalysisParam), 29);
    EXPECT_EQ(bus.getParam(kParamPrintMatrixShadowLevel), 3);
    EXPECT_EQ(bus.getParam(kParamSlideCurveShadowWidth), 6);
    // These two keys give fixed-point numbers with 16 fractional bits: variant 1 reads as 65536,
    // and the threshold 9830400 is 150.
    EXPECT_EQ(bus.getParam(kParamToneChainVariant), 65536);
    EXPECT_EQ(bus.getParam(kParamSlideDarkThreshold), 9830400);
    EXPECT_EQ(bus.getParamRect(kParamDeviceRect2), (Trect{5, 6, 7, 8}));
    EXPECT_EQ(bus.getParam(kParamLidLevel), 210);
    EXPECT_THAT((bus.getParamRecord<std::array<double, 18>>(kParamInterImageCoefs2)),
                ElementsAre(1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    const auto [flags, left, top, right, bottom] = bus.getParamRecord<TbedRegion>(kParamBedRegions);
    // The record's 1, 2, 3, 4 arrive as top, left, bottom, right, so each pair changes places in a
    // region that starts with left.
    EXPECT_THAT((std::array<int64_t, 5>{flags, left, top, right, bottom}), ElementsAre(2, 2, 1, 4, 3));
}

TEST_F(Attributes, ASettingThatChoosesAnotherVariantFiresItsKeys)
{
    // Each block gets a number of its own, so the value read tells which block it came from.
    calibration.deepVariants = true;
    calibration.printLinearAdf.m_gain[0] = 2;
    calibration.printLinearDeep.m_gain[0] = 3;
    calibration.colorMatrixAdf.m_values[0] = 4;
    calibration.colorMatrixAdfDeep.m_values[0] = 5;
    calibration.colorMatrixDeep.m_values[0] = 6;
    calibration.sharpenDeep.m_strength[2] = 7;
    calibration.sharpenPos.m_strength[2] = 8;
    calibration.sharpenNeg.m_strength[2] = 9;
    calibration.dustRulesPos = {{0, 10, 1, 1}};
    calibration.dustRulesNeg = {{0, 11, 1, 1}};
    calibration.dustRulesLarge = {{0, 12, 1, 1}};
    bus.put(kParamBrelTemplateType, kTemplateNone);
    connect();

    const std::array watched{kParamPrintGainRed, kParamPrintMatrix, kParamSharpStrength2, kParamDustRules};
    for (const ParamKey key : watched)
        bus.listen(key);
    using Values = std::array<double, 4>;
    // The settings add up from step to step. The expected values are print gain, print matrix,
    // sharpening strength and first dust kernel; with feeder and depth both on, the gain 3 is from
    // the deep block and the matrix 5 from the deep feeder block.
    const struct {
        ParamKey setting;
        int value;
        Values expected;
    } steps[] = {
        {kParamADFEnabled, 1, {2, 4, 0, 3}},           {kParamDeepPixelEnabled, 1, {3, 5, 7, 3}},
        {kParamADFEnabled, 0, {3, 6, 7, 3}},           {kParamDeepPixelEnabled, 0, {1, 1, 0, 3}},
        {kParamBrelScanEnabled, 1, {1, 1, 8, 10}},     {kParamBrelTemplateType, kTemplateLargeFormat, {1, 1, 8, 12}},
        {kParamPhotoNegativeEnabled, 1, {1, 1, 9, 11}}};
    Values before{1, 1, 0, 3};
    for (const auto& [setting, value, expected] : steps) {
        SCOPED_TRACE(setting);
        bus.heard.clear();
        bus.setParam(setting, value);
        EXPECT_EQ((Values{bus.getParamDouble(watched[0]), firstOf(watched[1]), double(bus.getParam(watched[2])),
                          double(dustKernels()[0])}),
                  expected);
        for (size_t index = 0; index < watched.size(); ++index) {
            // A key may also fire without a change. Only a change that stays silent is an error,
            // as listeners would keep the old value.
            if (expected[index] != before[index]) {
                EXPECT_THAT(bus.heard, Contains(watched[index]));
            }
        }
        before = expected;
    }

    // A driver without deep blocks has to fall back to the ordinary gain of 1, although
    // printLinearDeep still holds a 3.
    calibration.deepVariants = false;
    connect();
    bus.setParam(kParamDeepPixelEnabled, true);
    EXPECT_EQ(bus.getParamDouble(kParamPrintGainRed), 1);
}

TEST_F(Attributes, AChangeOfDepthFetchesTheCurvesAndSharpeningOfTheNewDepthAtOnce)
{
    calibration.deepVariants = true;
    connect();
    const auto depthBlocksAsked = [&] {
        std::vector<std::string> names;
        for (const simulated::Call& call : script.log()) {
            if (call.name.starts_with("GetPrintLinear") || call.name.starts_with("GetSharpenCaps"))
                names.push_back(call.name);
        }
        // Each check thus sees only the calls made since the one before.
        script.clearLog();
        return names;
    };
    // Nobody listens to the keys that the change fires, so only the change itself asks the driver.
    bus.setParam(kParamDeepPixelEnabled, true);
    // The deep curve is asked for twice, in the places where the lower depth asks for the plain
    // and the feeder curve.
    EXPECT_THAT(depthBlocksAsked(), ElementsAre("GetPrintLinearDeep", "GetPrintLinearDeep", "GetSharpenCapsDeep",
                                                "GetSharpenCapsPos", "GetSharpenCapsNeg"));
    bus.setParam(kParamDeepPixelEnabled, false);
    EXPECT_THAT(depthBlocksAsked(), ElementsAre("GetPrintLinear", "GetPrintLinearAdf", "GetSharpenCaps",
                                                "GetSharpenCapsPos", "GetSharpenCapsNeg"));
    bus.getParam(kParamPrintGainRed);
    bus.getParam(kParamSharpStrength0);
    bus.setParam(kParamADFEnabled, true);
    bus.getParam(kParamPrintGainRed);
    // The change of depth had already fetched both curves, so neither reading them nor turning on
    // the feeder asks again.
    EXPECT_THAT(depthBlocksAsked(), ElementsAre());
}

TEST_F(Attributes, ABlockIsKeptOnceItIsValid)
{
    connect();
    // Spoils the first answer only. The 0 read next must not be kept, so the following read asks
    // again and gets 1.
    script.add({"GetNegLinear"});
    EXPECT_EQ(bus.getParamDouble(kParamNegGainRed), 0);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(bus.getParamDouble(kParamNegGainRed), 1);
        EXPECT_EQ(bus.getParam(kParamBedRegionCount), 0);
        EXPECT_EQ(bus.getParam(kParamStreakRuleCount), 1);
        EXPECT_EQ(firstOf(kParamSlideMatrix), 1);
    }
    EXPECT_THAT(script.callsOf("GetNegLinear"), SizeIs(2));
    // No regions is a valid answer too. If an empty list counted as not fetched, the second round
    // would ask again.
    EXPECT_THAT(script.callsOf("GetBedRegions"), SizeIs(1));
    EXPECT_THAT(script.callsOf("GetStreakRules"), SizeIs(1));
    // Unlike the others, this block is asked for on each read, once a round.
    EXPECT_THAT(script.callsOf("GetSlideMatrix"), SizeIs(2));
}

TEST_F(Attributes, APreviewOfFilmAnnouncesTheSelectionLimitsWhenItEnds)
{
    connect();
    bus.listen(kParamSelectionLimitsChanged);
    for (const bool film : {false, true}) {
        bus.setParam(kParamBrelScanEnabled, film);
        bus.fire({kParamPreview, kParamRunFinished, kParamRunFinished});
        // `heard` is not cleared between the rounds, so the 1 also covers the round without film.
        // The second kParamRunFinished must not announce the limits again.
        EXPECT_EQ(std::ranges::count(bus.heard, kParamSelectionLimitsChanged), film ? 1 : 0);
    }
}

}  // namespace
}  // namespace dravix::test
