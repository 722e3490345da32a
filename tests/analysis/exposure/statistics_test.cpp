/*
 * Checks the arithmetic under the exposure stages on its own, without a bus or pictures: the
 * histogram, the list of brightest pixels, the line search, the film balance and the exposure
 * solver. Each test builds its own small input, and the solver gets lambdas in place of real
 * measurements.
 */
#include <gmock/gmock.h>

#include "analysis/exposure/histogram.h"
#include "analysis/exposure/line_search.h"
#include "analysis/exposure/negative/color_balance.h"
#include "analysis/exposure/negative/exposure_solver.h"
#include "analysis/exposure/negative/rgb_max_list.h"

namespace dravix {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::Pointwise;

TEST(ChannelHistogram, AnswersInLevelsAndBearsBeingEmpty)
{
    Thistogram histogram;
    EXPECT_EQ(histogram.lowPercentileScaled(0.1), 0);
    EXPECT_EQ(histogram.highPercentileScaled(0.1), 65520);
    EXPECT_EQ(histogram.meanScaled(), 0);
    EXPECT_EQ(histogram.cumulativePercentAt(30000), 0);

    // Bins are 16 levels wide and answer with their lower edge, so 1600 and 1615 share a bin and
    // 65535 is reported as 65520.
    for (uint16_t level : {15, 1600, 1615, 65535})
        histogram.add(level);
    EXPECT_EQ(histogram.lowPercentileScaled(25), 0);
    EXPECT_EQ(histogram.lowPercentileScaled(26), 1600);
    EXPECT_EQ(histogram.highPercentileScaled(25), 65520);
    EXPECT_EQ(histogram.highPercentileScaled(26), 1600);
    EXPECT_EQ(histogram.meanScaled(), (1600 + 1600 + 65520) / 4);
    EXPECT_EQ(histogram.cumulativePercentAt(1591), 25);
    // A level is rounded to the nearest bin: 1592 / 16 = 99.5 goes up to bin 100, which holds two
    // of the four samples, while 1591 stays below it.
    EXPECT_EQ(histogram.cumulativePercentAt(1592), 75);
    EXPECT_EQ(histogram.cumulativePercentAt(65536), 100);
}

TEST(BrightestPixels, KeepsTheTenBrightestAndTheEarlierOfEquals)
{
    TrgbMaxList list;
    list.offer({0, 0, 0});
    EXPECT_THAT(list.mean(), ElementsAre(0, 0, 0));
    list.offer({1, 0, 0});
    list.offer({2, 0, 0});
    // The black pixel does not count, or the mean would be 1.
    EXPECT_THAT(list.mean(), ElementsAre(1.5, 0, 0));
    for (uint16_t red : {12, 3, 4, 11, 5, 6, 10, 7, 8, 9})
        list.offer({red, 0, 0});
    list.offer({0, 3, 0});
    // The reds 3 to 12 average 7.5. Had the late green 3 replaced the equal red 3, red would fall
    // to 7.2.
    EXPECT_THAT(list.mean(), ElementsAre(7.5, 0, 0));
}

TEST(LineSearch, FindsTheVertexOnEitherSideAndStaysPutOnLevelGround)
{
    for (double lowest : {2.3, -1.6}) {
        const auto parabola = [&](const SearchPoint<1>& at) { return (at[0] - lowest) * (at[0] - lowest); };
        EXPECT_NEAR(walkDownhill<1>({0}, {{1}, 1, parabola({0})}, 1, 10, parabola).vertex()[0], lowest, 1e-9);
    }
    // Equal values have no vertex, and a parabola fitted to them would divide by zero.
    EXPECT_EQ(walkDownhill<1>({0}, {{1}, 1, 5}, 0.5, 10, [](auto) { return 5.0; }).vertex()[0], 0.5);
}

TEST(FilmBase, PullsABalanceTheHarderTheFurtherOffItIs)
{
    const PerChannel<double> orange = {60000, 30000, 15000};
    // These are the logarithms of green over each channel of the orange, so this balance already
    // fits the film base and must come back unchanged.
    const Balance base = {-std::log10(2), 0, std::log10(2)};
    EXPECT_THAT(pulledTowardFilmBase(base, orange), Pointwise(DoubleNear(1e-9), base));

    // Too dark to be bare film: 30 percent of the way from no shift at all.
    EXPECT_THAT(pulledTowardFilmBase({0.4, -0.2, -0.2}, {60000, 30000, 8191}),
                Pointwise(DoubleNear(1e-9), Balance{0.12, -0.06, -0.06}));
    // The lack of red (-0.8) and the excess of green (0.4) are cut first, which leaves 0.08, 0.06 and 0.2.
    const double trust = 1 - 3 * std::hypot(0.08, 0.06, 0.2);
    // The trust is about 0.33 here, which leaves 0.066 of the last 0.2.
    EXPECT_THAT(pulledTowardFilmBase({-0.4, 0.2, 0.2}, {}),
                Pointwise(DoubleNear(1e-9), Balance{0.08 * trust, 0.06 * trust, 0.2 * trust}));
}

TEST(ExposureSolver, ASearchThatRunsOutOfStepsIsUndone)
{
    int measurements = 0;
    const Measure alwaysTooLight = [&](double) { return ++measurements, Measurement{.meanLevel = 0.9}; };
    EXPECT_EQ(solveColorExposure(alwaysTooLight), kNormalExposureDensity);
    EXPECT_EQ(measurements, 51);

    // The mean is right from 0.44 on, but the highlights clip whatever is done.
    const Measure clipped = [](double density) { return Measurement{density < 0.44 ? 0.2 : 0.25, 5, 0}; };
    EXPECT_NEAR(solveMonochromeExposure(clipped, clipped), 0.45, 1e-9);
}

}  // namespace
}  // namespace dravix
