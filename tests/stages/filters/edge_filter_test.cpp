/*
 * Measures how smoothing and sharpening act on a single raised pixel or a step, in the encoded
 * units in which both filters work. Helpers turn encoded heights into linear images and turn the
 * results back, so the expected figures are the filters' own corrections. Both fixtures switch
 * their filter on through the bus, and later changes there must reach the same stage object on its
 * next pass.
 */
#include "filter_fixtures.h"
#include "stages/filters/edge_sharpen.h"
#include "stages/filters/kernels/perceptual.h"
#include "stages/filters/noise_reduction.h"

namespace dravix::test {
namespace {

// The figures below are in gamma-encoded units. Here one of them is two linear ones, so they survive the round trip.
constexpr int kGround = 45000;
// Heights in the tests are counted in these levels, so 12 levels are 3072 encoded units.
constexpr int kLevel = 256;

int linear(int encoded) { return fromPerceptual()[encoded]; }
// Undoes linear() and reads the first channel, so a result of 0 means the pixel is at ground
// height.
int aboveGround(const Image& image, int x, int y) { return toPerceptual()[image.at(x, y)] - kGround; }
Image bump(int height) { return dot(linear(kGround), linear(kGround + height)); }

class NoiseReductionTest : public testing::Test {
protected:
    NoiseReductionTest() { bus.setParam(kParamNoiseReductionEnabled, true); }

    FakeBus bus;
    TbiselSmooth5 smooth{bus.root()};
};

TEST_F(NoiseReductionTest, FlattensABumpAndKeepsAnEdge)
{
    const Image flattened = filtered(smooth, bump(kLevel));
    // The bump of 256 loses 224, eight times the 28 that its diagonal neighbour gains, and keeps
    // 32. Two pixels away nothing changes.
    EXPECT_EQ(aboveGround(flattened, 4, 4), 32);
    EXPECT_EQ(aboveGround(flattened, 5, 3), 28);
    EXPECT_EQ(aboveGround(flattened, 4, 6), 0);

    // Three directions cross a step: 136 each at 12 levels, and nothing from 36 on.
    EXPECT_EQ(aboveGround(filtered(smooth, step(linear(kGround), linear(kGround + 12 * kLevel))), 3, 0), 3 * 136);
    // Column 3 is the last one before the step, where any blur across it would show.
    EXPECT_EQ(aboveGround(filtered(smooth, step(linear(kGround), linear(kGround + 36 * kLevel))), 3, 0), 0);
}

TEST_F(NoiseReductionTest, FlatAreasOfAnySizeStayFlat)
{
    for (const auto& [width, height] : {std::pair{1, 1}, {2, 2}, {6, 1}, {6, 2}, {6, 7}}) {
        for (int value : {0, 777, 30001, 65280, 65535}) {
            const Image result = filtered(smooth, step(value, value, width, height));
            // Conversion to encoded units and back may shift a value by up to 2, but it must shift
            // all pixels alike, at the borders and in images smaller than the kernel too.
            EXPECT_NEAR(result.at(0, 0), value, 2);
            EXPECT_EQ(result.bytes, step(result.at(0, 0), result.at(0, 0), width, height).bytes);
        }
    }
}

TEST_F(NoiseReductionTest, FollowsTheScannerAndTheSwitchFromJobToJob)
{
    expectChannelsFilteredApart(smooth, noise(20, 6, 30000, 34000));
    bus.putDouble(kParamSmoothGain, 0.5);
    // Half the gain halves the loss: 256 - 112 = 144 instead of 32.
    EXPECT_EQ(aboveGround(filtered(smooth, bump(kLevel)), 4, 4), kLevel - 4 * 28);
    bus.setParam(kParamNoiseReductionEnabled, false);
    EXPECT_TRUE(leavesAlone(smooth, bump(kLevel)));
}

class EdgeSharpenTest : public testing::Test {
protected:
    EdgeSharpenTest() { bus.setParam(kParamSharpenLevel, VN_SHARPEN_MEDIUM); }

    // What each of the four directions adds to a bump of so many levels.
    int steepening(int levels)
    {
        // Takes the bump's own height off the result and splits the rest evenly. At 5 levels from
        // a file the centre rises by 852, which gives 213.
        return (aboveGround(filtered(sharpen, bump(levels * kLevel)), 4, 4) - levels * kLevel) / 4;
    }

    FakeBus bus{{kParamSharpenForce, true}};
    TbiselSharp5 sharpen{bus.root()};
};

TEST_F(EdgeSharpenTest, SteepensBeyondTheThresholdUpToTheLimit)
{
    bus.put(kParamFromFileSource, true);
    EXPECT_EQ(steepening(2), 0);
    EXPECT_EQ(steepening(5), 213);
    // The centre ends near 60644, below the largest sample, so this figure is not a product of
    // clipping.
    EXPECT_EQ(steepening(30), 1991);

    bus.put(kParamBrelScanEnabled, true);
    EXPECT_EQ(steepening(5), 0);
    // While sharpening is forced, level none does not switch the stage off: a bump of 5 levels
    // still gains 28 in each direction.
    bus.setParam(kParamSharpenLevel, VN_SHARPEN_NONE);
    EXPECT_EQ(steepening(5), 28);
}

TEST_F(EdgeSharpenTest, TakesItsValuesFromTheScannerUnlessThatSharpens)
{
    bus.putDouble(kParamSharpGain2, 2.0);
    bus.putDouble(kParamSharpThreshold2, 1.0);
    // At medium level the values ending in 2 are the ones in force, and they are picked up without
    // building the stage again.
    EXPECT_EQ(steepening(5), 512);
    bus.putDouble(kParamSharp5Limit, 9.0);
    EXPECT_EQ(steepening(5), 256);

    // Two pixels are too narrow for the kernel, so the image passes through even though sharpening
    // is forced.
    const Image grain = noise(2, 3);
    EXPECT_TRUE(leavesAlone(sharpen, grain));
    bus.put(kParamSharpenForce, false);
    EXPECT_TRUE(leavesAlone(sharpen, bump(5 * kLevel)));
}

}  // namespace
}  // namespace dravix::test
