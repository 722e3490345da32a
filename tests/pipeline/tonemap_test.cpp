/*
 * Checks tone maps, tables from an input level to an output level, against closed formulas and
 * against each other. Gamma, clip, inversion and composition are each applied to whole maps,
 * sometimes with the map as its own source, and read back by index. The tolerances allow for
 * integer rounding.
 */
#include "pipeline/tonemap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dravix {
namespace {

TEST(Tonemap, TheSampledGammaStaysCloseToThePower)
{
    Ttonemap map;
    map.setGamma(2.2);
    EXPECT_EQ(map[32768], 47824);
    EXPECT_EQ(map[65535], 65534);  // the last line's truncated slope falls one short of the top
    // The power curve bends most near zero, where straight lines follow it worst, so the
    // comparison starts at 4096.
    for (int i = 4096; i < map.size(); ++i)
        ASSERT_NEAR(map[i], std::pow(i / 65535.0, 1 / 2.2) * 65535, 4) << i;

    Ttonemap applied;
    applied.applyGamma(2.2);
    EXPECT_FALSE(applied.differs(map));
    applied.applyGamma(1 / 2.2);
    EXPECT_NEAR(applied[32768], 32768, 2);
}

TEST(Tonemap, EveryCodeOfTheToeCurveSurvivesTheRoundTrip)
{
    Ttonemap curve;
    curve.setGammaWithToe(2.2, 4.0);
    Ttonemap inverse = curve;
    // Source and destination are the same object, so inversion must not read entries it has
    // already overwritten.
    inverse.invert(inverse);
    EXPECT_NEAR(inverse[32768], 14264, 2);
    EXPECT_NEAR(inverse[65280], 64977, 2);
    // A code's lowest level is the strictest case: for 255 it is 65280, and a result of 65279
    // would already shift down to 254.
    for (int code = 0; code < 256; ++code)
        ASSERT_EQ(curve[inverse[code << 8]] >> 8, code);
}

TEST(Tonemap, InvertsCurvesThatFallOrWander)
{
    const std::vector<std::pair<int, int>> curves[] = {
        {{0, 255}, {255, 0}}, {{0, 10}, {80, 200}, {120, 90}, {255, 240}}, {{0, 250}, {80, 40}, {120, 190}, {255, 5}}};
    for (const auto& points : curves) {
        Ttonemap curve(256), inverse(256);
        for (size_t i = 1; i < points.size(); ++i)
            curve.drawSegment(points[i - 1].first, points[i - 1].second, points[i].first, points[i].second);
        inverse.invert(curve);
        for (int value = 0; value < 256; ++value)
            ASSERT_EQ(inverse[value], curve.inverseLookup(value));
        // The steepest segment climbs 150 over 40 inputs, 3.75 a step, so 100 may not be hit
        // exactly.
        EXPECT_NEAR(curve[inverse[100]], 100, 3);
    }
}

TEST(Tonemap, ClipsComposesAndBearsWildArguments)
{
    Ttonemap clip;
    clip.setClip(1000, 60000);
    // The midpoint gives 29500 / 59000 * 65535 = 32767.5, which is cut to 32767.
    EXPECT_EQ(std::tuple(clip[1000], clip[30500], clip[60000]), std::tuple(0, 32767, 65535));

    Ttonemap twice;
    twice.compose(clip);
    // Composing a map with itself must read the old values throughout.
    twice.compose(twice);
    EXPECT_EQ(twice[30500], clip[32767]);

    // Both ends lie outside the table, so it covers the middle third of the line.
    clip.setClip(-65535, 2 * 65535);
    EXPECT_NEAR(clip[30000], (30000 + 65535) / 3, 3);
    // Nothing is compared; the calls only have to return.
    for (double gamma : {0.0, -1.0, double(NAN)})
        Ttonemap(100).setGamma(gamma);

    // An exact half goes down: 0.5 gives 0 and 0.6 gives 1.
    EXPECT_EQ(Ttonemap::mapLinear(5, 0, 10, 0, 1), 0);
    EXPECT_EQ(Ttonemap::mapLinear(6, 0, 10, 0, 1), 1);
    EXPECT_EQ(Ttonemap::mapLinear(11, 10, 0, 3, 7), 3);
}

TEST(PhotoTonemap, MapsInputDensityToOutputDensity)
{
    const TphotoTonemap::DensityPoint points[] = {{0, 0.1, 0.2}, {0.8, 1.0, 1.2}, {1.6, 2.0, 2.4}};
    TphotoTonemap map(65536, points, 1.0, 1);
    ASSERT_TRUE(map.setDensityCurve(0, 1, 0));
    EXPECT_FALSE(map.setDensityCurve(0, 1, 0));
    EXPECT_NEAR(map[65535], 65535 * std::pow(10, -0.1), 3);
    // Level 6553 is a tenth of full scale, density 1.0, which the middle point pairs with 0.8.
    EXPECT_NEAR(map[6553], 65535 * std::pow(10, -0.8), 3);
    EXPECT_NEAR(map[0], 65535 * std::pow(10, -1.6), 3);
}

}  // namespace
}  // namespace dravix
