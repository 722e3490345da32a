/*
 * Drives the automatic selection stage through a fake bus, then its engine directly. A test runs a
 * preview image through the stage, sets a click point and reads a rectangle parameter, which makes
 * the stage search the kept preview; the content hint arrives in a second parameter. Passes must
 * leave the image bytes unchanged, and only a pass that follows a reset, or the first one, is kept
 * for later clicks. The engine tests use random small images and a synthetic histogram to pin down
 * bounds and the choice of threshold.
 */
#include "analysis/selection/auto_select.h"

#include <gmock/gmock.h>

#include <cmath>
#include <random>

#include "analysis/image_type/auto_type.h"
#include "analysis/selection/dark_mask.h"
#include "support/stage_fixtures.h"

namespace dravix::test {
namespace {

constexpr int kDpi = 75;
constexpr int kCell = 5;
constexpr int kWidth = 300, kHeight = 400;
constexpr Trect kBed = {0, 0, kHeight, kWidth};
// Rectangles are top, left, bottom, right, while points are x, y. The edges avoid multiples of
// kCell, so that rounding to cells shows up in the results.
constexpr Trect kPhoto = {52, 43, 168, 139};
constexpr Trect kOtherPhoto = {203, 111, 351, 262};
constexpr Tpoint kOnPhoto = {90, 100};

// The right and bottom edges are exclusive: the pixel is tested as a rectangle of one by one.
bool covers(const Trect& rect, int x, int y) { return Trect{y, x, y + 1, x + 1}.liesWithin(rect); }

// A colour preview of a light bed that has the 8-bit level `ink` wherever `isInk` says.
Image bedWith(const std::function<bool(int x, int y)>& isInk, int ink = 30)
{
    Image image = Image::rgb(kWidth, kHeight, [&](int x, int y) {
        const int sample = (isInk(x, y) ? ink : 225) << 8;
        return Rgb{sample, sample, sample};
    });
    image.format.m_xResolution = image.format.m_yResolution = kDpi;
    return image;
}

Image bedWith(const std::vector<Trect>& objects, int ink = 30)
{
    return bedWith(
        [&](int x, int y) {
            return std::ranges::any_of(objects, [&](const Trect& rect) { return covers(rect, x, y); });
        },
        ink);
}

// Lines of strokes, six pixels tall with two between them.
bool isPrint(int along, int down) { return down % 8 < 6 && along % 3 == 0; }

// Accepts a result that holds the whole object and exceeds it by at most 4 pixels a side, which is
// what rounding outward to cells of 5 can add: a top of 52 may become 50 and a right edge of 139
// may become 140, but a whole spare cell fails.
MATCHER_P(Encloses, object, "")
{
    Trect widest = object;
    widest.inset(1 - kCell, 1 - kCell);
    *result_listener << arg.m_top << ',' << arg.m_left << ',' << arg.m_bottom << ',' << arg.m_right;
    return object.liesWithin(arg) && arg.liesWithin(widest);
}

// The bus holds a pointer to `point`, so a click needs no event: the stage sees the new position
// when the rectangle is read. Members are built in order, and the source and the stage need the
// bus before them.
struct AutoSelectTest : ::testing::Test {
    AutoSelectTest()
    {
        stage.connect(&source);
        bus.setParam(kParamClick2SelectEnabled, true);
    }

    void pass(const Image& image)
    {
        source.image = image;
        EXPECT_EQ(runPass(stage).bytes, image.bytes);
    }

    // The event has to come before the pass; without it the stage goes on using the preview it
    // already holds.
    void preview(const Image& image)
    {
        bus.fire(kParamPreview);
        pass(image);
    }

    Trect click(Tpoint where)
    {
        point = where;
        return bus.getParamRect(kParamAutoSelectRect);
    }

    int hint() const { return bus.getParam(kParamAutoTypeResult); }

    int hintAround(const Trect& area)
    {
        // Clears the old hint first, so that a result left by an earlier click cannot pass for a
        // new one.
        bus.setParam(kParamAutoTypeResult, 0);
        bus.setParamRect(kParamSelectAround, area);
        return hint();
    }

    Tpoint point;
    FakeBus bus{{{kParamCacheSpoolGate, true}, {kParamClickPoint, &point}, {kParamAutoTypeResult, 0}}};
    ImageSource source{bus.root(), {}};
    TautoSelect stage{bus.root()};
};

TEST_F(AutoSelectTest, FindsTheObjectUnderTheClick)
{
    // Both a dark and a midtone object must stand out from the bed level of 225.
    for (int ink : {30, 150}) {
        preview(bedWith({kPhoto, kOtherPhoto}, ink));
        EXPECT_THAT(click(kOnPhoto), Encloses(kPhoto)) << ink;
        EXPECT_THAT(click({255, 345}), Encloses(kOtherPhoto)) << ink;
        EXPECT_EQ(hint(), kContentPicture);
    }
}

TEST_F(AutoSelectTest, ABlankPatchBelongsToTheObjectAroundIt)
{
    // The click lands inside the hole, on pixels as light as the bed.
    preview(bedWith([](int x, int y) { return covers(kPhoto, x, y) && !covers({80, 70, 130, 110}, x, y); }));
    EXPECT_THAT(click(kOnPhoto), Encloses(kPhoto));
}

TEST_F(AutoSelectTest, BareBedGivesTheWholeImageWhereverTheClickFalls)
{
    preview(bedWith({kPhoto}));
    // Points outside the image, up to the limits of int, are valid clicks and must not overflow.
    for (Tpoint where : {Tpoint{250, 300}, {kWidth - 1, kHeight - 1}, {INT32_MAX, INT32_MAX}, {INT32_MIN, -1}})
        EXPECT_EQ(click(where), kBed) << where.x;
}

TEST_F(AutoSelectTest, AnObjectReachesTheEdgeButAThinFrameIsNoObject)
{
    const Trect inCorner = {302, 188, kHeight, kWidth};
    // The strip of 18 columns leaves three bare columns before the object at 21, and the two stay
    // apart. The click at (350, 450) lies outside the image and counts for the corner nearest to
    // it.
    preview(bedWith({inCorner, {0, 0, kHeight, 18}, {52, 21, 168, 139}}));
    EXPECT_THAT(click({kWidth + 50, kHeight + 50}), Encloses(inCorner));
    EXPECT_THAT(click(kOnPhoto), Encloses(Trect{52, 21, 168, 139}));

    // One column more leaves a gap of two, and strip and object are joined into a single selection
    // of full height.
    preview(bedWith({{0, 0, kHeight, 19}, {52, 21, 168, 139}}));
    EXPECT_EQ(click(kOnPhoto), (Trect{0, 0, kHeight, 141}));
}

TEST_F(AutoSelectTest, CellsGoByTheEffectiveResolution)
{
    Image grey = Image::grey(kWidth, kHeight, [](int x, int y) { return covers(kPhoto, x, y) ? 8000 : 58000; });
    // Scales the resolution back to 75 dpi: a 300 dpi image gets 25 percent. If cells were sized
    // by the unscaled figure, the edges would miss the tolerance of Encloses.
    grey.format.m_xScale = grey.format.m_yScale = 100 * kDpi / grey.format.m_xResolution;
    preview(grey);
    EXPECT_THAT(click(kOnPhoto), Encloses(kPhoto));
}

TEST_F(AutoSelectTest, TellsTextFromPicturesEitherWayUp)
{
    for (bool turned : {false, true}) {
        preview(bedWith([=](int x, int y) {
            return covers(kPhoto, x, y) || (covers(kOtherPhoto, x, y) && (turned ? isPrint(y, x) : isPrint(x, y)));
        }));
        const Trect found = click({180, 280});
        // Strokes do not fill the rectangle to its edges: upright, row 350 is blank because 350 %
        // 8 is 6. The edges are therefore compared loosely.
        EXPECT_TRUE(found.nearlyEquals(kOtherPhoto, 0.05, 0.05));
        EXPECT_EQ(hint(), kContentText);

        EXPECT_EQ(hintAround(kPhoto), kContentPicture);
        // An area that overhangs the image is judged by the part inside; one wholly outside, as in
        // the next line, falls back to picture.
        EXPECT_EQ(hintAround({190, 100, 5000, 5000}), kContentText);
        EXPECT_EQ(hintAround({900, 900, 990, 990}), kContentPicture);
        // Asking about an area must not replace the rectangle of the last click.
        EXPECT_EQ(bus.getParamRect(kParamLastAutoSelectRect), found);
    }
    // With this switch on, even the printed area is reported as a picture.
    bus.put(kParamAutoSelectColorHint, true);
    EXPECT_EQ(hintAround(kOtherPhoto), kContentPicture);
}

TEST_F(AutoSelectTest, SelectsNothingWhenSwitchedOffOrWithoutAPreview)
{
    EXPECT_EQ(click(kOnPhoto), Trect{});
    preview(bedWith({kPhoto}));
    for (ParamKey key : {kParamCacheSpoolGate, kParamClick2SelectEnabled}) {
        bus.setParam(key, false);
        EXPECT_EQ(click(kOnPhoto), Trect{}) << key;
        // Switched back on so that the next key is tested alone.
        bus.setParam(key, true);
    }
}

TEST_F(AutoSelectTest, KeepsTheFirstPreviewUntilAReset)
{
    preview(bedWith({kPhoto}));
    pass(bedWith({kOtherPhoto}));
    EXPECT_THAT(click(kOnPhoto), Encloses(kPhoto));

    // Rotating counts as a reset: the last rectangle is emptied and the next pass becomes the new
    // preview.
    bus.fire(kParamRotateClockwise);
    EXPECT_EQ(bus.getParamRect(kParamLastAutoSelectRect), Trect{});
    pass(bedWith({kOtherPhoto}));
    EXPECT_THAT(click({180, 280}), Encloses(kOtherPhoto));
}

TEST_F(AutoSelectTest, AFailedPassIsNotKeptButAShortPageIs)
{
    source.image = bedWith({kOtherPhoto});
    source.endsAfter = 190;
    source.failure = kUserCancel;
    Image ignored;
    EXPECT_EQ(tryPass(stage, ignored), kUserCancel);

    // No preview event is fired here: the cancelled pass must not have used up the chance to keep
    // an image. The source still ends after 190 rows, below the photo's bottom edge of 168.
    source.image = bedWith({kPhoto});
    source.failure = kNoError;
    runPass(stage);
    EXPECT_THAT(click(kOnPhoto), Encloses(kPhoto));
    // The bare bed now spans the 190 rows received, not the 400 that the format announced.
    EXPECT_EQ(click({250, 20}), (Trect{0, 0, 190, kWidth}));
}

TEST(SelectEngine, StaysWithinAnyImage)
{
    // The default seed repeats the same sequence, so a failing round can be run again.
    std::minstd_rand random;
    const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
    for (int round = 0; round < 2000; ++round) {
        Image image = Image::blank(kPixelGrey8, 1 + below(40), 1 + below(40));
        // Zero is a possible resolution here, and the points and areas below may lie outside the
        // image or have their edges in reverse order.
        image.format.m_xResolution = below(120);
        image.format.m_yResolution = below(120);
        const int darkPercent = below(10) * below(12);
        std::ranges::generate(image.bytes, [&] { return below(100) < darkPercent ? 20 : 220; });

        TautoSelectEngine engine;
        ASSERT_TRUE(engine.detect(image.format, image.bytes, {below(60) - 10, below(60) - 10}));
        ASSERT_TRUE(engine.getRect().liesWithin({0, 0, image.height(), image.width()})) << round;
        ASSERT_TRUE(
            engine.detectAround({below(60) - 10, below(60) - 10, below(60), below(60)}, image.format, image.bytes));
    }
}

TEST(SelectEngine, ThePassBetweenShadowsAndMidtonesIsNotTheThreshold)
{
    std::array<double, 256> histogram{};
    // A histogram without any counts has no valley to find and yields a fixed level.
    EXPECT_EQ(auto_select::findThreshold(histogram), 56);

    for (const auto& [centre, width, height] : {std::tuple{25.0, 3.0, 12000.0}, {110, 25, 500}, {220, 12, 600}}) {
        for (int level = 0; level < 256; ++level)
            histogram[level] += std::round(height * std::exp(-std::pow((level - centre) / width, 2) / 2));
    }
    // The deepest gap lies between the shadows at 25 and the midtones at 110. The threshold has to
    // fall in the shallower one before the light bed at 220, or midtone objects would be lost.
    EXPECT_THAT(auto_select::findThreshold(histogram), ::testing::AllOf(::testing::Gt(150), ::testing::Lt(205)));
}

}  // namespace
}  // namespace dravix::test
