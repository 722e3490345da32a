/*
 * Checks turning and mirroring, both in the pixels that come out and in the coordinates a caller
 * works with. Most expectations come from two plain models, turnedClockwise() and flipped(),
 * applied to a view image in step with the requests sent over the bus. Further tests cover
 * rotation added by accessories, input that ends early, and the temporary spool file, which must
 * be gone after a pass that fails or is cancelled.
 */
#include "geometry_rig.h"
#include "pipeline/registry_keys.h"

namespace dravix::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

Image turnedClockwise(const Image& image)
{
    // The sides change places. Output (0, 0) takes input (0, height - 1), so the bottom left
    // corner moves to the top left.
    return Image::rgb(image.height(), image.width(),
                      [&](int x, int y) { return image.rgbAt(y, image.height() - 1 - x); });
}

Image flipped(const Image& image)
{
    return Image::rgb(image.width(), image.height(),
                      [&](int x, int y) { return image.rgbAt(image.width() - 1 - x, y); });
}

class Orientation : public GeometryRig {
protected:
    int angle() const { return bus.getParam(kParamRotateTo90); }

    // Turns and flips through all eight states, doing the same to `view`.
    void forEachState(Image view, const std::function<void(const Image& view)>& check)
    {
        for (int step = 0; step < 9; ++step) {
            SCOPED_TRACE(step);
            if (step == 5) {  // while the image lies sideways
                // Mirroring is a state and not a toggle: after two writes the view is flipped
                // once. The flip is left to right as the caller sees it, although the image
                // underneath is on its side.
                bus.setParam(kParamMirror, -1);
                bus.setParam(kParamMirror, -1);
                view = flipped(view);
            } else {
                bus.fire(kParamRotateClockwise);
                view = turnedClockwise(view);
            }
            check(view);
        }
    }
};

TEST_F(Orientation, EveryStateIsAPermutation)
{
    ImageSource color(bus.root(), positions(71, 38));
    // Columns stay below 100, so x + 100 * y is different for every pixel and can be rebuilt from
    // red and green of the colour view.
    ImageSource grey(bus.root(), Image::grey(71, 38, [](int x, int y) { return x + 100 * y; }));
    forEachState(color.image, [&](const Image& view) {
        EXPECT_EQ(runPass(link({&color, &mirror, &rotate})).bytes, view.bytes);
        EXPECT_EQ(rotate.getOutputFormat().m_height, view.height());
        const auto greyAt = [&](int x, int y) { return view.at(x, y, 0) + 100 * view.at(x, y, 1); };
        EXPECT_EQ(runPass(link({&grey, &mirror, &rotate})).bytes,
                  Image::grey(view.width(), view.height(), greyAt).bytes);
    });
}

TEST_F(Orientation, WhatIsPointedAtInTheViewIsWhatIsSavedAndProbed)
{
    struct HeldPreview : ImageSource {
        using ImageSource::ImageSource;
        // Answers from the unturned image, so the stages behind it must convert the view position
        // on the way in and restore it on the way out.
        bool probePixel(TpixelSample& sample) override { return sample.take(&image.at(0, sample.y), 3), true; }
    };
    kFileSourceKey.setNumber("ScanFromFile", 1);
    Image file = positions(255, 330);
    // At 30 dpi the file has one pixel for each preview pixel, and so has the output. A saved
    // selection can therefore be compared with the view byte for byte.
    file.format.m_xResolution = file.format.m_yResolution = 30;
    bus.setParam(kParamFinalResolution, 30);
    preview();

    forEachState(file, [&](const Image& view) {
        // 40 wide and 25 high, off centre and not square, so a swapped side or a wrong corner
        // shows.
        const Trect mark{10, 20, 35, 60};
        select(mark);
        EXPECT_EQ(rect(kParamDrawRect), (Trect{0, 0, view.height(), view.width()}));
        EXPECT_EQ(rect(kParamSelectionBounds), mark);
        EXPECT_EQ(save(file).bytes, Image::rgb(40, 25, [&](int x, int y) { return view.rgbAt(20 + x, 10 + y); }).bytes);

        const Rgb seen = view.rgbAt(20, 10);
        HeldPreview held(bus.root(), file);
        TpixelSample sample{.x = 20, .y = 10};
        ASSERT_TRUE(link({&held, &mirror, &rotate}).probePixel(sample));
        EXPECT_THAT((std::array<int, 4>{sample.x, sample.y, sample.raw[0], sample.raw[1]}),
                    ElementsAre(20, 10, seen[0], seen[1]));

        // Written in view coordinates but read back on the unturned image, where the colours of
        // the pixel name the place.
        bus.setParamPoint(kParamClickPoint, {20, 10});
        EXPECT_NEAR(bus.getParamPoint(kParamClickPoint).x, seen[0], 1);
        EXPECT_NEAR(bus.getParamPoint(kParamClickPoint).y, seen[1], 1);
    });

    // The last state was turned and mirrored, and the reset has to undo both. Otherwise the
    // selection would not land at ten times its view coordinates.
    bus.fire(kParamResetRotation);
    select({10, 20, 35, 60});
    EXPECT_EQ(selectionOnBed(), (Trect{100, 200, 350, 600}));
}

TEST_F(Orientation, AccessoryOffsetsGoInOnceAndComeOutAgain)
{
    bus.fire(kParamRotateCounterClockwise);
    EXPECT_EQ(angle(), 270);
    bus.put(kParamHwRotation, 90);
    // 270 from the caller plus 90 from the accessory is a full turn, hence 0.
    bus.put(kParamBrelScanEnabled, true);
    EXPECT_EQ(angle(), 0);
    bus.put(kParamHwRotation, 180);
    EXPECT_EQ(angle(), 0);
    // A changed accessory angle counts only from the next preview, where 180 replaces the 90: 270
    // + 180 = 450, which is 90.
    bus.fire(kParamPreview);
    EXPECT_EQ(angle(), 90);
    bus.put(kParamBrelScanEnabled, false);
    EXPECT_EQ(angle(), 0);

    bus.put(kParamHwRotationMode, 270);
    bus.put(kParamADFEnabled, true);
    EXPECT_EQ(angle(), 0);
    bus.put(kParamAutoRotateScanFromAPF, true);
    // Writes the value it already has. The 270 is expected after this second write, now that
    // turning for the feeder is allowed.
    bus.put(kParamADFEnabled, true);
    EXPECT_EQ(angle(), 270);
}

TEST_F(Orientation, TheTemplatesMirrorCancelsTheCallers)
{
    bus.put(kParamTemplateMirror, true);
    bus.put(kParamBrelScanEnabled, true);
    EXPECT_TRUE(bus.getParamBool(kParamMirrorState));
    // Two mirrors cancel out: the state reported is true when just one of template and caller asks
    // for it.
    bus.setParam(kParamMirror, true);
    EXPECT_FALSE(bus.getParamBool(kParamMirrorState));
}

TEST_F(Orientation, BilevelIsMirroredWithinItsWidthAndNeverTurned)
{
    Image bits = Image::blank(kPixelBilevel, 11, 3);
    // Only the first 11 bits are pixels. Reversed they read 10000001 011, and the five set padding
    // bits must not be moved into the picture.
    bits.bytes = {0b11010000, 0b00111111, 0, 0, 0, 0};
    ImageSource source(bus.root(), bits);
    bus.setParam(kParamMirror, true);
    bus.fire(kParamRotateSet90);
    EXPECT_THAT(runPass(link({&source, &mirror, &rotate})).line(0), ElementsAre(0b10000001, 0b01100000));
}

TEST_F(Orientation, ShortInputIsFilledWhiteAndPulledInBands)
{
    ImageSource source(bus.root(), positions(1000, 300));
    source.endsAfter = 290;
    bus.fire(kParamRotateSet180);
    const Image result = runPass(link({&source, &rotate}));
    EXPECT_EQ(result.rgbAt(0, 9), (Rgb{65535, 65535, 65535}));
    EXPECT_EQ(result.rgbAt(0, 10), (Rgb{999, 289, 40000}));
    EXPECT_LT(std::ranges::max(source.requests), 100);
}

TEST_F(Orientation, TheSpoolFileLastsForOnePassHoweverItEnds)
{
    ImageSource source(bus.root(), positions(20, 10));
    source.endsAfter = 4;
    source.failure = kUserCancel;
    bus.fire(kParamRotateSet90);
    // Opening alone creates the spool, which lets the test see the file before the pass fails.
    ASSERT_EQ(link({&source, &rotate}).open(), kNoError);
    EXPECT_THAT(environment.temporary.list(), ElementsAre(StartsWith("zrg")));
    Image result;
    EXPECT_EQ(tryPass(rotate, result), kUserCancel);
    EXPECT_THAT(environment.temporary.list(), IsEmpty());

    // With no folder to create the spool in, the pass reports a full disk.
    environment.folders.temporary = environment.temporary / "missing";
    EXPECT_EQ(tryPass(rotate, result), kDiskFull);
}

// Both turns keep the whole image in a spool. One that cannot be mapped fails the pass and leaves nothing behind.
TEST_F(Orientation, ASpoolThatCannotBeMappedFailsThePass)
{
    bus.fire(kParamRotateSet90);
    // The straightening stage needs its switch, an output run and a skew angle before it has work
    // to do; the right angle above does the same for the turning stage.
    bus.put(kParamAutoStraightenEnabled, true);
    bus.put(kParamRunState, kRunOutput);
    bus.setParamDouble(kParamSkewAngle, 2);
    for (const auto& [error, status] : {std::pair{platform::SystemError::kOutOfMemory, kMemoryError},
                                        {platform::SystemError::kHandleDiskFull, kDiskFull}}) {
        for (Transform* stage : std::initializer_list<Transform*>{&rotate, &straighten}) {
            SCOPED_TRACE(status);
            ImageSource source(bus.root(), positions(40, 30));
            // Declared inside the loop, so the limit is lifted after each case.
            platform::MemoryLimit limit;
            limit.fileMapping = 100;
            limit.error = error;
            Image result;
            EXPECT_EQ(tryPass(link({&source, stage}), result), status);
            // The mapping has to fail before a single line has been pulled from the source.
            EXPECT_THAT(source.requests, IsEmpty());
            EXPECT_THAT(environment.temporary.list(), IsEmpty());
        }
    }
}

}  // namespace
}  // namespace dravix::test
