/*
 * Checks the switches for automatic exposure and for the scanned medium, and the gamma curve
 * applied to the image. Requests and settings go in through the bus; grey() sends one level
 * through the stage and shows the curve in force. The gamma tests attach the exposure settings to
 * the same bus, so that automatic exposure and the standard gamma switch can act on the curve.
 */
#include <cmath>

#include "rig.h"
#include "stages/tone/exposure_settings.h"
#include "stages/tone/standard_gamma.h"

namespace dravix::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(ExposureSettings, ARequestServesOnePass)
{
    Rig<TexposureSettings> rig;
    rig.bus.fire({kParamAutoExposurePending, kParamAutoColorPending});
    EXPECT_TRUE(rig.bus.getParamBool(kParamAutoExposurePending));
    rig.bus.put(kParamAutoExposureEnabled, false);
    // Turning automatic exposure off withdraws its waiting request but leaves the one for colour,
    // which the next pass then uses up.
    EXPECT_FALSE(rig.bus.getParamBool(kParamAutoExposurePending));
    EXPECT_TRUE(rig.bus.getParamBool(kParamAutoColorPending));
    EXPECT_EQ(rig.grey(5), 5);
    EXPECT_FALSE(rig.bus.getParamBool(kParamAutoColorPending));
}

TEST(ExposureSettings, AChangeOfMediumRestartsUnlessTheAdapterIsNotReady)
{
    Rig<TexposureSettings> rig;
    rig.bus.listen({kParamStartup, kParamBrelScanChanged, kParamPhotoNegativeChanged});
    const auto heardAfterSetting = [&](ParamKey key) {
        // Earlier messages are dropped, so the returned list holds only what this one setting
        // caused, in order.
        rig.bus.heard.clear();
        rig.bus.setParam(key, true);
        return rig.bus.heard;
    };

    EXPECT_THAT(heardAfterSetting(kParamBrelScanEnabled), ElementsAre(kParamBrelScanChanged));
    // Without a ready adapter the switch falls back to off. The change is still announced, but no
    // restart follows.
    EXPECT_FALSE(rig.bus.getParamBool(kParamBrelScanEnabled));

    rig.bus.put(kParamBrelReady, true);
    EXPECT_THAT(heardAfterSetting(kParamBrelScanEnabled), ElementsAre(kParamBrelScanChanged, kParamStartup));
    EXPECT_THAT(heardAfterSetting(kParamPhotoNegativeEnabled), ElementsAre(kParamPhotoNegativeChanged, kParamStartup));
    // Setting a switch to the value it already has is no change, so nothing is heard.
    EXPECT_THAT(heardAfterSetting(kParamPhotoNegativeEnabled), IsEmpty());
}

struct StandardGamma : testing::Test, Rig<TapplyStandardGamma> {
    static constexpr int kHalf = 32768;
    // 0.5 on the sRGB curve is 0.7354, and 0.7354 * 65535 is about 48192.
    static constexpr int kHalfInSrgb = 48192;

    void expectPowerCurve(double gamma)
    {
        EXPECT_NEAR(bus.getParamDouble(kParamGamma), gamma, 1e-4);
        // The expected level is computed on its own; for 1.8 it is 0.6804 * 65535, about 44590,
        // well apart from the sRGB value.
        EXPECT_NEAR(grey(kHalf), 65535 * std::pow(0.5, 1 / gamma), 1.5);
    }

    TexposureSettings switches{bus.root()};
};

TEST_F(StandardGamma, GammasNearSrgbGiveSrgbAndImpossibleOnesAreIgnored)
{
    EXPECT_EQ(grey(kHalf), kHalfInSrgb);
    bus.setParamDouble(kParamGamma, 2.22);
    expectPowerCurve(2.22);
    // A pure power curve would lift 100 to about 3530. Near black the output may be at most 16
    // times the input.
    EXPECT_LE(grey(100), 1600) << "the toe limits the slope";

    bus.setParamDouble(kParamGamma, 0);
    bus.setParamDouble(kParamGamma, -1);
    expectPowerCurve(2.22);

    // 2.195 is near enough to 2.2 to be replaced by sRGB, while 2.22 above keeps its own power
    // curve.
    bus.setParamDouble(kParamGamma, 2.195);
    EXPECT_EQ(grey(kHalf), kHalfInSrgb);
    bus.setParamDouble(kParamGamma, 1);
    EXPECT_EQ(grey(1234), 1234);
}

TEST_F(StandardGamma, TheSwitchExchangesTheTwoUsualCurvesOnly)
{
    bus.setParam(kParamStandardGammaEnabled, true);
    expectPowerCurve(1.8);
    bus.setParam(kParamStandardGammaEnabled, false);
    EXPECT_EQ(grey(kHalf), kHalfInSrgb);

    bus.setParamDouble(kParamGamma, 1.8);
    bus.setParam(kParamStandardGammaEnabled, true);
    // The switch swaps the curves and does not simply select 1.8: starting from 1.8, turning it on
    // gives sRGB.
    EXPECT_EQ(grey(kHalf), kHalfInSrgb);

    bus.setParamDouble(kParamGamma, 2);
    bus.setParam(kParamStandardGammaEnabled, false);
    bus.setParam(kParamStandardGammaEnabled, true);
    // A gamma of 2 is neither of the two curves, so moving the switch both ways leaves it alone.
    expectPowerCurve(2);
}

TEST_F(StandardGamma, AutomaticExposureAndResetDropTheCallersGamma)
{
    bus.setParamDouble(kParamGamma, 3);
    bus.listen(kParamGamma);
    bus.fire(kParamAutoExposurePending);
    // With the switch off the fallback is sRGB. With it on, the reset below falls back to 1.8
    // instead.
    EXPECT_EQ(grey(kHalf), kHalfInSrgb);
    EXPECT_EQ(timesHeard(kParamGamma), 1);

    bus.setParamDouble(kParamGamma, 3);
    bus.setParam(kParamStandardGammaEnabled, true);
    bus.fire(kParamResetTone);
    expectPowerCurve(1.8);
}

TEST_F(StandardGamma, EachPhotoHasItsOwnCurve)
{
    bus.setParamDouble(kParamGamma, 1.5);
    turnToPhoto(2);
    // A photo not yet touched starts with sRGB and does not inherit the 1.5 of the first one.
    EXPECT_EQ(grey(kHalf), kHalfInSrgb);
    turnToPhoto(1);
    expectPowerCurve(1.5);
}

}  // namespace
}  // namespace dravix::test
