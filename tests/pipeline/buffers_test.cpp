/*
 * Pushes pattern images through the buffering stages and the spool, fed by a fake source, and
 * checks the 60-per-second tick count across a 32-bit limit. A test compares the bytes that come
 * out and also the requests and opens that the source recorded. The parameter bus switches and
 * resets a stage between passes, so the order of passes and bus events matters.
 */
#include <gmock/gmock.h>

#include "pipeline/input_buffer.h"
#include "pipeline/output_buffer.h"
#include "pipeline/spool.h"
#include "pipeline/ticks.h"
#include "platform/overrides.h"
#include "support/stage_fixtures.h"

namespace dravix {
namespace {

using namespace test;
using testing::ElementsAre;

Image pattern(int width, int height)
{
    return Image::rgb(width, height, [](int x, int y) { return Rgb{x, y, x + y}; });
}

template <class Stage>
struct BehindSource {
    explicit BehindSource(Image image) : source(bus.root(), std::move(image)) { stage.connect(&source); }

    // Declared ahead of the source and the stage because both take its root while they are built;
    // it is also destroyed after them.
    FakeBus bus;
    ImageSource source;
    Stage stage{bus.root()};
    Image result;
};

TEST(InputBuffer, ReadsInLargeBlocksWhateverIsAsked)
{
    // A 2550-pixel line of three 16-bit samples is 15300 bytes: 17 lines make 260100 bytes, just
    // within 256 KiB, and 18 go beyond it. A larger band is requested as it is, and a 264000-byte
    // line still goes one at a time.
    const struct {
        int width, height, band;
        std::vector<int> requests;
    } cases[] = {{2550, 20, 3, {17, 17, 17, 17}}, {2550, 20, 18, {18, 18, 18}}, {44000, 2, 1, {1, 1, 1}}};
    for (const auto& c : cases) {
        BehindSource<TinpBuf> chain(pattern(c.width, c.height));
        EXPECT_EQ(runPass(chain.stage, c.band).bytes, chain.source.image.bytes);
        EXPECT_EQ(chain.source.requests, c.requests);
    }
}

TEST(InputBuffer, CountsTheProgressOfATurnedScanInOutputLinesAndHearsACancel)
{
    BehindSource<TinpBuf> chain(pattern(100, 3000));
    chain.bus.put(kParamRotateTo90, 90);
    chain.bus.provide({kParamProgressTotal, kParamProgressDone});
    // Half of the 3000 input lines arrive. Turned by 90 degrees the output has 100 lines, so the
    // progress stops at 50.
    chain.source.endsAfter = 1500;
    runPass(chain.stage);
    EXPECT_EQ(chain.bus.getParam(kParamProgressTotal), 100);
    EXPECT_EQ(chain.bus.getParam(kParamProgressDone), 50);

    chain.bus.put(kParamCancel, true);
    EXPECT_EQ(tryPass(chain.stage, chain.result), kUserCancel);
}

TEST(OutputBuffer, FillsEachRequestFromSmallBlocks)
{
    BehindSource<ToutpBuf> chain(pattern(1500, 12));
    EXPECT_EQ(runPass(chain.stage, 10).bytes, chain.source.image.bytes);
    // The first request for 10 lines is met as 3 + 3 + 3 + 1 lines of 9000 bytes; later blocks are
    // asked for in full although two lines remain.
    EXPECT_THAT(chain.source.requests, ElementsAre(3, 3, 3, 1, 3, 3, 3));
}

TEST(Ticks, RunOnEvenlyAfterDaysOfUptime)
{
    platform::ManualClock clock;
    // Stops 250 ms short of the point where milliseconds times 60 outgrow 32 bits. The next 500 ms
    // cross it and must still count 500 * 60 / 1000 = 30 ticks.
    clock.advance(0x100000000 / 60 - clock.now() - 250);
    const uint32_t before = ticks60();
    clock.advance(500);
    EXPECT_EQ(ticks60() - before, 30u);
}

struct Spool : testing::Test, BehindSource<TcacheSpool> {
    Spool() : BehindSource(pattern(8, 20))
    {
        bus.setParam(kParamSpoolEnable, true);
        bus.fire(kParamUnzoomed);
    }
};

TEST_F(Spool, ReplaysWithoutOpeningUpstreamUntilItIsReset)
{
    const Image first = runPass(stage);
    source.image = pattern(9, 9);
    EXPECT_EQ(runPass(stage).bytes, first.bytes);
    EXPECT_EQ(source.opens, 1);

    TpixelSample inside{.x = 7, .y = 19}, outside{.x = 8};
    ASSERT_TRUE(stage.probePixel(inside));
    EXPECT_THAT(inside.toned, ElementsAre(7, 19, 26));
    EXPECT_FALSE(stage.probePixel(outside));

    bus.fire(kParamCacheSpoolReset);
    EXPECT_EQ(runPass(stage).bytes, source.image.bytes);
}

TEST_F(Spool, KeepsTheWholeBedWhileZoomed)
{
    const Image wholeBed = runPass(stage);
    source.image = pattern(9, 9);
    bus.fire({kParamCacheSpoolZoom, kParamZoomed});
    EXPECT_EQ(runPass(stage).width(), 9);

    bus.setParam(kParamCacheSpoolSelect, false);
    bus.fire(kParamSpoolReset);
    EXPECT_EQ(runPass(stage).bytes, wholeBed.bytes);
    // One open for the whole bed and one for the zoom: the last pass was a replay.
    EXPECT_EQ(source.opens, 2);
}

TEST_F(Spool, ForgetsAPassThatWasCutShort)
{
    ASSERT_EQ(stage.open(), kNoError);
    TstripBuf strip(stage.getOutputFormat());
    int lines = 5;
    ASSERT_TRUE(strip.alloc(lines));
    ASSERT_EQ(stage.pull(lines, strip), kNoError);
    stage.close();
    EXPECT_FALSE(bus.getParamBool(kParamCacheSpoolGate));
    EXPECT_EQ(runPass(stage).bytes, source.image.bytes);
}

TEST_F(Spool, EndsAReplayThatAResetCutsShortWithAnErrorAndThenRecordsAnew)
{
    const Image first = runPass(stage);
    ASSERT_EQ(stage.open(), kNoError);
    TstripBuf strip(stage.getOutputFormat());
    int lines = 5;
    ASSERT_TRUE(strip.alloc(lines));
    ASSERT_EQ(stage.pull(lines, strip), kNoError);
    bus.fire(kParamCacheSpoolReset);
    // The count is passed by reference, so the failed pull also has to set it to 0.
    EXPECT_EQ(stage.pull(lines, strip), kUserCancel);
    EXPECT_EQ(lines, 0);
    stage.close();

    EXPECT_EQ(runPass(stage).bytes, first.bytes);
    EXPECT_EQ(source.opens, 2);
}

TEST_F(Spool, ReportsARefusedMappingOnceAndThenDoesWithout)
{
    platform::MemoryLimit limit;
    limit.anonymousMapping = 0;
    EXPECT_EQ(tryPass(stage, result), kMemoryError);
    EXPECT_EQ(runPass(stage).bytes, source.image.bytes);
}

}  // namespace
}  // namespace dravix
