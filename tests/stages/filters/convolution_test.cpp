/*
 * Pins down two convolution stages by feeding them synthetic images whose results can be worked
 * out by hand. Impulses expose the weights of a kernel, noise shows that channels are handled
 * apart, and a source that ends early shows how lines are pulled. The stages take their settings
 * from a FakeBus, and the same stage object is run again after each change.
 */
#include "filter_fixtures.h"
#include "stages/filters/descreen.h"
#include "stages/filters/line_prefilter.h"

namespace dravix::test {
namespace {

using testing::Each;
using testing::ElementsAre;

TEST(LinePrefilterTest, SpreadsAnImpulseByTheTapsOfItsMode)
{
    FakeBus bus;
    TconvFor2400 prefilter(bus.root());
    // Puts an impulse of 8000 at column 10 of 21 and returns the samples from there outwards. The
    // check for symmetry makes the left half redundant.
    const auto fromTheMiddle = [&](int mode, int ground) {
        bus.setParam(kParamConv2400Mode, mode);
        const std::vector<int> row = rowOf(filtered(prefilter, dot(ground, ground + 8000, 21)), 10);
        EXPECT_TRUE(std::equal(row.begin(), row.end(), row.rbegin()));
        return std::vector(row.begin() + 10, row.begin() + 16);
    };
    // Mode 1 weighs the centre 3/4, its neighbours 1/4 and the next ones -1/8. On a ground of 0
    // the -1000 is clipped; on 5000 it shows as 4000.
    EXPECT_THAT(fromTheMiddle(1, 0), ElementsAre(6000, 2000, 0, 0, 0, 0));
    EXPECT_THAT(fromTheMiddle(1, 5000), ElementsAre(11000, 7000, 4000, 5000, 5000, 5000));
    // Mode 2 has nine taps: 1/2, then three of 1/8 and one of -1/8 on each side, which add up to
    // 1.
    EXPECT_THAT(fromTheMiddle(2, 5000), ElementsAre(9000, 6000, 6000, 6000, 4000, 5000));
    EXPECT_THAT(fromTheMiddle(3, 0), ElementsAre(8000, 0, 0, 0, 0, 0));
}

TEST(LinePrefilterTest, FiltersColourAndCopiesLinesNarrowerThanItsKernel)
{
    FakeBus bus;
    TconvFor2400 prefilter(bus.root());
    for (const auto& [mode, taps] : {std::pair{1, 5}, std::pair{2, 9}}) {
        bus.setParam(kParamConv2400Mode, mode);
        expectChannelsFilteredApart(prefilter, noise(taps, 3));
        // A line exactly as wide as the kernel is filtered, one sample less and it is copied.
        EXPECT_TRUE(leavesAlone(prefilter, noise(taps - 1, 3)));
        EXPECT_TRUE(leavesAlone(prefilter, noise(1, 3)));
    }
}

// The scanner is read a line at a time while the filter is on, so its progress moves with every line.
TEST(LinePrefilterTest, PullsOneLineAtATimeAndDeliversWhatCameBeforeTheEnd)
{
    FakeBus bus;
    TconvFor2400 prefilter(bus.root());
    const auto pass = [&](int mode) {
        bus.setParam(kParamConv2400Mode, mode);
        ImageSource source(bus.root(), dot(0, 8000, 9));
        source.endsAfter = 6;
        prefilter.connect(&source);
        const Image result = runPass(prefilter, 4);
        EXPECT_EQ(result.height(), 6);
        return std::pair(rowOf(result, 4), source.requests);
    };
    const auto [filteredRow, linePulls] = pass(1);
    EXPECT_THAT(filteredRow, ElementsAre(0, 0, 0, 2000, 6000, 2000, 0, 0, 0));
    // Four lines; two and the end; the end alone.
    EXPECT_THAT(linePulls, ElementsAre(1, 1, 1, 1, 1, 1, 1, 1));
    // With the filter off, requests for four lines go through whole: four come, then two, then the
    // end.
    EXPECT_THAT(pass(0).second, ElementsAre(4, 4, 4));
}

TEST(DescreenTest, BlursAScreenToItsMean)
{
    FakeBus bus;
    Tdescreen descreen(bus.root());
    const Image screen = Image::grey(8, 8, [](int x, int y) { return (x + y) % 2 ? 50000 : 10000; });
    EXPECT_TRUE(leavesAlone(descreen, screen));

    bus.setParam(kParamDescreenEnabled, true);
    // The end samples keep their input, 50000 and 10000, as a 3 x 3 kernel has no full window
    // there.
    EXPECT_THAT(rowOf(filtered(descreen, screen), 3),
                ElementsAre(50000, 30000, 30000, 30000, 30000, 30000, 30000, 10000));
    const Image impulse = filtered(descreen, dot(0, 1615, 5));
    // The weights are 1, 2 and 4 sixteenths and fractions are dropped: 1615 / 16 = 100.9 gives
    // 100, twice that 201, four times 403.
    EXPECT_THAT(rowOf(impulse, 1), ElementsAre(0, 100, 201, 100, 0));
    EXPECT_THAT(rowOf(impulse, 2), ElementsAre(0, 201, 403, 201, 0));
    EXPECT_THAT(rowOf(filtered(descreen, step(500, 500, 8, 1)), 0), Each(500));
    expectChannelsFilteredApart(descreen, noise(20, 4));

    Image bilevel = Image::blank(kPixelBilevel, 64, 6);
    bilevel.bytes[20] = 0x55;
    EXPECT_TRUE(leavesAlone(descreen, bilevel));
}

}  // namespace
}  // namespace dravix::test
