/*
 * Checks what destinations tell their listeners over the bus and which pixel layout they ask for.
 * A window or transfer destination publishes a header and then bands, and the listeners look at
 * each band while it is being delivered. The file destination is checked for its progress reports
 * and for how it chooses between 8-bit and deep pixels.
 */
#include <gmock/gmock.h>

#include "io/destinations/dib_destination.h"
#include "io/destinations/kit_file.h"
#include "io/output_chain.h"

namespace dravix::test {
namespace {

using testing::ElementsAre;

TEST(DibDestinations, TheWindowsBandsRejoinExactly)
{
    FakeBus bus;
    TVortanWindow window(bus.root());
    OutputChain chain(colorImage(5, 50), window);
    std::vector<Trect> places;
    const Listener bands(bus.root(), kParamDibBuffer, [&] {
        const Trect place = places.emplace_back(bus.getParamRect(kParamDibBandInfo));
        const auto* strip = bus.getParamPointer<const TstripBuf>(kParamDibBuffer);
        // Strip lines count from the top of the band, picture lines from the top of the image.
        // Byte 12 is the fifth and last pixel of a row.
        for (int y = place.m_top; y < place.m_bottom; ++y)
            EXPECT_EQ(fromBgr(&strip->line(y - place.m_top)[12]), colorAt(4, y));
    });
    bus.listen({kParamDibHeader, kParamDibEnd});

    for (int pass = 0; pass < 2; ++pass) {
        places.clear();
        bus.heard.clear();
        EXPECT_FALSE(bus.getParamBool(kParamPreviewWindow));
        ASSERT_EQ(chain.run(20), kNoError);
        // 50 lines in bands of 20 leave a last band of 10; the rectangles read top, left, bottom,
        // right.
        EXPECT_THAT(places, ElementsAre(Trect{0, 0, 20, 5}, Trect{20, 0, 40, 5}, Trect{40, 0, 50, 5}));
        EXPECT_THAT(bus.heard, ElementsAre(kParamDibHeader, kParamDibEnd));
        EXPECT_EQ(bus.getParamPointer<const CDibHeader>(kParamDibHeader)->header().imageSize, 16u * 50);
        EXPECT_TRUE(bus.getParamBool(kParamPreviewWindow));
        // This must clear the preview flag, as the second pass expects it to be false at its
        // start.
        bus.fire(kParamDataInvalid);
    }
}

TEST(DibDestinations, ATransferUsesItsOwnKeysAndHasNoEnd)
{
    FakeBus bus;
    TWiaDest destination(bus.root());
    bus.listen({kParamWiaHeader, kParamWiaBand, kParamDibHeader, kParamDibBuffer, kParamDibEnd});
    ASSERT_EQ(OutputChain(colorImage(5, 10), destination).run(), kNoError);
    // The default band of 7 lines splits 10 lines into 7 and 3, hence two bands. The listener also
    // waits for the window's keys, so one fired by mistake would show up here.
    EXPECT_THAT(bus.heard, ElementsAre(kParamWiaHeader, kParamWiaBand, kParamWiaBand));
    EXPECT_TRUE(bus.getParamBool(kParamWiaHeaderValid));
}

TEST(KitFile, ReportsEachStepAndTheLastLineOnce)
{
    // The small images report every second line and the last: 11 lines give 2, 4, 6, 8, 10 and 11,
    // while with 10 lines the last step is also the last line and counts once. The 89 reports for
    // 3000 lines fit a step of 34: 88 full steps and the end.
    for (const auto& [width, height, reports] : {std::array{7500, 3000, 89}, {4, 10, 5}, {4, 11, 6}, {4, 1, 1}}) {
        FakeBus bus;
        bus.listen(kParamPercentDone);
        ImageSource source(bus.root(), Image::blank(kPixelGrey8Padded, width, height));
        TLeadFile destination(bus.root());
        destination.connect(&source);
        runPass(destination, 1);
        EXPECT_EQ(std::ssize(bus.heard), reports) << height << " lines";
    }
}

TEST(KitFile, AsksForDeepPixelsUnlessTheViewChose)
{
    FakeBus bus({{kParamDeepPixelEnabled, true}, {kParamHwBitDepth, 8}});
    TLeadFile destination(bus.root());
    EXPECT_EQ(destination.getOutputMode(), kLayoutDib);
    // Deep pixels begin above 8 bits, and a mode that was set explicitly overrides this choice.
    bus.put(kParamHwBitDepth, 9);
    EXPECT_EQ(destination.getOutputMode(), kLayoutDeepBgr);
    destination.setOutputMode(kLayoutContone8);
    EXPECT_EQ(destination.getOutputMode(), kLayoutContone8);
}

}  // namespace
}  // namespace dravix::test
