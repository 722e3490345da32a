#include "stages/filters/de_echo.h"

#include "dravix/driver.h"
#include "filter_fixtures.h"
#include "support/private_environment.h"

namespace dravix::test {
namespace {

// The filter works on square roots. Those that are multiples of 256 come back exactly.
int squared(int root) { return static_cast<int>(int64_t{root} * root >> 16); }

class DeEchoTest : public testing::Test {
protected:
    DeEchoTest() { bus.put(kParamStreakRules, rules); }

    Image run(Image image, int dpi = 600)
    {
        image.format.m_xResolution = dpi;
        TdeEcho stage(bus.root());
        return filtered(stage, image);
    }

    PrivateEnvironment environment;
    TstreakRuleRecord rules[2] = {{9999, 2, 0, 0, 0}, {9999, 2, 0, 0, 0}};
    FakeBus bus{{kParamStreakMode, 2}, {kParamStreakRuleCount, 2}};
};

TEST_F(DeEchoTest, RestoresDetailAtTheSpacingAndStrengthOfTheResolution)
{
    // A root of 32768 with an impulse of 2560. At the impulse its own residual, 1843.2, weighs 1 and those of its
    // neighbours, -568.32, weigh 3 / 149.48: that makes 1750.14 for each unit of strength.
    const Image line = Image::grey(25, 1, [](int x, int) { return squared(x == 12 ? 35328 : 32768); });
    const struct {
        int mode, dpi, spacing;
        double strength;
    } cases[] = {{1, 75, 1, 0.125}, {1, 301, 1, 1.0}, {2, 600, 1, 2.0}, {2, 1200, 2, 2.0}, {2, 2400, 3, 2.5}};
    for (const auto& [mode, dpi, spacing, strength] : cases) {
        SCOPED_TRACE(dpi);
        bus.put(kParamStreakMode, mode);
        const Image result = run(line, dpi);
        EXPECT_EQ(result.at(12, 0), squared(static_cast<int>(35328 + 1750.14 * strength)));
        EXPECT_LT(result.at(12 + spacing, 0), line.at(0, 0) - 4);
        for (int x = 13; x < 12 + spacing; ++x)
            EXPECT_NEAR(result.at(x, 0), line.at(0, 0), 1);
    }
}

TEST_F(DeEchoTest, KeepsFlatLinesAndTheEndsOfEveryLine)
{
    for (int value : {0, 12345, 65535})
        EXPECT_NEAR(run(step(value, value, 9, 1)).at(4, 0), value - 2, 2);

    const Image grain = noise(9, 2);
    const Image result = run(grain, 1200);
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(result.rgbAt(x, 1) == grain.rgbAt(x, 1), x != 4) << x;
    EXPECT_EQ(run(grain, 2400).bytes, grain.bytes);
}

TEST_F(DeEchoTest, RunsOnlyWhenTheFirstRuleThatReachesTheResolutionSaysSo)
{
    Image grain = noise(20, 3);
    rules[0] = {300, 0, 0, 0, 0};
    grain.format.m_xScale = 150;
    EXPECT_EQ(run(grain, 200).bytes, grain.bytes);
    EXPECT_NE(run(grain, 201).bytes, grain.bytes);

    bus.put(kParamBrelScanEnabled, true);
    EXPECT_EQ(run(grain).bytes, grain.bytes);
    bus.put(kParamStreakModeBrel, 1);
    rules[1].m_maxResolution = 0;
    EXPECT_EQ(run(grain).bytes, grain.bytes);
}

TEST_F(DeEchoTest, RebuildsColourUnderTheRestrictionOfTheIniFile)
{
    // Green is flat, so there is no correction. In the middle pixel red is 6400 too low and blue 6400 too high, which
    // moves their means by 256.
    const auto colour = [](int red, int green, int blue) { return Rgb{squared(red), squared(green), squared(blue)}; };
    const Rgb odd = colour(19200, 32768, 44800);
    const Image image =
        Image::rgb(9, 5, [&](int x, int y) { return x == 4 && y == 2 ? odd : colour(25600, 32768, 38400); });
    const struct {
        const char* restriction;
        int detailField, meanThreshold;
        Rgb expected;
    } cases[] = {
        {"", 1, 0, colour(25344, 32768, 38656)},      // from green's detail
        {"0", 3, 0, colour(31488, 38912, 44800)},     // from blue's
        {"none", 3, 0, colour(31488, 38912, 44800)},  // a word reads as 0
        {"1", 3, 100, colour(19200, 38912, 44800)},   // red is too far from its mean
        {"3", 3, 9999, colour(31488, 32768, 44800)},  // green is not below its mean
        {"9", 3, 9999, colour(31488, 38912, 44800)},  // the usual rule
        {"4", 3, 100, odd},
        {"5", 3, 9999, colour(65535, 65535, 65535)},
    };
    for (const auto& [restriction, detailField, meanThreshold, expected] : cases) {
        SCOPED_TRACE(restriction);
        writeFile(environment.module / "streak.ini", std::string("[Streak]\nUse Restrictions=") + restriction + "\n");
        rules[0] = {9999, 2, detailField, meanThreshold, 0};
        const Rgb result = run(image).rgbAt(4, 2);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(result[channel], expected[channel], 2);
    }
}

}  // namespace
}  // namespace dravix::test
