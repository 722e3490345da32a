/*
 * Shows the stage that tells black-and-white, grey and colour originals apart pictures with known
 * shares of colours, and reads its verdict back from the bus. A verdict needs a request, fired on
 * the bus, and then a pass that is able to answer it; the request stays open until such a pass
 * comes. Most pictures are red outside the selection, so a stage that counted pixels beyond it
 * would betray itself by answering colour.
 */
#include "analysis/image_type/auto_type.h"

#include <gmock/gmock.h>

#include <cmath>

#include "support/stage_fixtures.h"

namespace dravix::test {
namespace {

constexpr int kSide = 120;
constexpr Trect kImageRect = {0, 0, kSide, kSide};
constexpr Trect kSelected = {10, 10, 109, 109};  // 100 by 100 pixels, with the far edges
// No picture here is expected to give this type, so reading it back means that nothing was
// decided.
constexpr int kUndecided = kImagePalette;

// From 8-bit sRGB to linear samples.
Rgb srgb(int red, int green, int blue)
{
    // The sRGB curve matters for the greys: level 110 is 43 percent of the 8-bit range but only 16
    // percent of linear light.
    const auto linear = [](int level) {
        const double value = level / 255.0;
        return roundHalfUp(kMaxSample * (value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4)));
    };
    return {linear(red), linear(green), linear(blue)};
}

const Rgb kWhite = srgb(250, 250, 250), kLight = srgb(180, 180, 180), kMid = srgb(110, 110, 110);
const Rgb kBlack = srgb(20, 20, 20), kRed = srgb(200, 40, 40), kTinted = srgb(104, 110, 116);
const Rgb kCream = srgb(235, 228, 220), kOchre = srgb(200, 180, 60), kSepia = srgb(236, 222, 204);

// Percentages of the selection; the rest is white, and all around it is red.
using Mix = std::vector<std::pair<int, Rgb>>;

Image pictureOf(const Mix& mix)
{
    return Image::rgb(kSide, kSide, [&](int x, int y) {
        if (x < kSelected.m_left || x > kSelected.m_right || y < kSelected.m_top || y > kSelected.m_bottom)
            return kRed;
        // The selection has 100 rows, so one percent is one row. Rows are counted from the bottom,
        // which puts the first colour of the mix into the last rows that the stage sees.
        int row = kSelected.m_bottom - y;
        for (const auto& [percent, color] : mix) {
            if ((row -= percent) < 0)
                return color;
        }
        return kWhite;
    });
}

struct AutoTypeTest : ::testing::Test {
    int pass(const Image& picture)
    {
        source.image = picture;
        stage.connect(&source);
        // The stage only watches, so the lines must come out as they went in.
        EXPECT_EQ(runPass(stage).bytes, picture.bytes);
        return bus.getParam(kParamImageType);
    }

    int decide(const Image& picture)
    {
        // The type is reset before the request, or an answer left from an earlier picture could
        // pass for the new one.
        bus.setParam(kParamImageType, kUndecided);
        bus.fire(kParamAutoTypeRequest);
        return pass(picture);
    }

    // Stands before the bus, which is given its address: a test may change the selection later and
    // the stage will see it.
    Trect selection = kSelected;
    FakeBus bus{{{kParamPreviewValid, true},
                 {kParamImageType, kUndecided},
                 {kParamDrawRect, &kImageRect},
                 {kParamSelectionRect, &selection}}};
    ImageSource source{bus.root(), {}};
    TautoType stage{bus.root()};
};

TEST_F(AutoTypeTest, DecidesByTheSharesOfTonesAndColors)
{
    // Several cases come in pairs on either side of a limit: red decides between 1 and 2 percent,
    // a slight tint only between 7 and 8.
    const std::tuple<const char*, Mix, ImageKind> cases[] = {
        {"print", {{15, kBlack}}, kImageBitmap},
        {"one percent of red", {{1, kRed}, {15, kBlack}}, kImageBitmap},
        {"two percent of red, in the last rows", {{2, kRed}, {15, kBlack}}, kImageColor},
        {"grey photo", {{25, kBlack}, {35, kMid}, {20, kLight}}, kImageGrey},
        {"grey paper", {{10, kBlack}, {20, kMid}, {65, kLight}}, kImageBitmap},
        {"white outweighs the greys", {{25, kBlack}, {25, kMid}, {10, kLight}}, kImageBitmap},
        {"dark enough only as a picture", {{42, kMid}, {5, kLight}, {20, kTinted}}, kImageGrey},
        {"a little tint", {{7, kTinted}}, kImageBitmap},
        {"more tint", {{8, kTinted}}, kImageColor},
        {"tint among all tones", {{20, kBlack}, {35, kMid}, {20, kLight}, {9, kTinted}}, kImageColor},
        {"yellow stains", {{5, kOchre}, {10, kBlack}}, kImageBitmap},
        {"too much yellow for stains", {{15, kOchre}, {10, kBlack}}, kImageColor},
        {"warm paper", {{30, kSepia}, {60, kCream}, {10, kBlack}}, kImageBitmap},
        {"warm paper with a stamp", {{30, kSepia}, {60, kCream}, {2, kRed}}, kImageColor},
    };
    // One stage judges them all in turn, so counts left over from a picture would spoil the next
    // verdict.
    for (const auto& [name, mix, type] : cases)
        EXPECT_EQ(decide(pictureOf(mix)), type) << name;
}

// Tones are judged as the eye sees them: a ramp in even steps of lightness is a grey picture, while one in even steps
// of linear light is mostly white and light grey, and so a page.
TEST_F(AutoTypeTest, AGreyRampIsGreyWhenItsStepsLookEven)
{
    const auto ramp = [](auto levelAt) {
        return Image::rgb(kSide, kSide, [=](int x, int y) {
            if (!Trect{y, x, y + 1, x + 1}.liesWithin(Trect{10, 10, 110, 110}))
                return kRed;
            return levelAt(static_cast<double>(x - kSelected.m_left) / (kSelected.m_right - kSelected.m_left));
        });
    };
    const auto even = [](double share) {
        const int level = roundHalfUp(255 * share);
        return srgb(level, level, level);
    };
    const auto linear = [](double share) {
        const int sample = roundHalfUp(kMaxSample * share);
        return Rgb{sample, sample, sample};
    };
    EXPECT_EQ(decide(ramp(even)), kImageGrey);
    // Half of linear light is already sRGB level 188, so more than half of the columns are light
    // grey or white.
    EXPECT_EQ(decide(ramp(linear)), kImageBitmap);
}

TEST_F(AutoTypeTest, ARequestWaitsForAPassThatCanAnswerIt)
{
    const Image colorful = pictureOf({{50, kRed}});
    EXPECT_EQ(pass(colorful), kUndecided) << "not asked";
    // A grey scan cannot answer, so this request stays open through all the passes below, which
    // make no new one.
    EXPECT_EQ(decide(Image::grey(kSide, kSide, [](int, int) { return 0; })), kUndecided);

    for (const auto& [key, blocking] :
         {std::pair{kParamBrelScanEnabled, true}, {kParamPreviewValid, false}, {kParamAutoCropEnabled, true}}) {
        // Each obstacle is put up alone and taken away again, so the pass can only have failed
        // because of it.
        bus.put(key, blocking);
        EXPECT_EQ(pass(colorful), kUndecided) << key;
        bus.put(key, !blocking);
    }
    selection = {0, 0, kSide - 2, kSide};
    EXPECT_EQ(pass(colorful), kUndecided) << "all but the whole image";

    selection = kSelected;
    EXPECT_EQ(pass(colorful), kImageColor);
    // This picture alone would give black and white; the type stays because no request is open.
    EXPECT_EQ(pass(pictureOf({})), kImageColor) << "answered already";
}

TEST_F(AutoTypeTest, TheAutomaticCropMayHaveSelectedEverything)
{
    selection = kImageRect;
    bus.put(kParamAutoCropEnabled, true);
    bus.put(kParamCacheValid, true);
    // The answer is colour only because the red surround now lies inside the selection, where it
    // covers 31 percent.
    EXPECT_EQ(decide(pictureOf({})), kImageColor);
}

TEST_F(AutoTypeTest, TooFewPixelsDecideNothing)
{
    // With its far edges this is 9 rows by 11 columns, 99 pixels.
    selection = {20, 20, 28, 30};
    EXPECT_EQ(decide(pictureOf({})), kUndecided);
}

TEST_F(AutoTypeTest, FollowsTheSelectionIntoTheScannersOrientation)
{
    const Image redTopLeft = Image::rgb(kSide, kSide, [](int x, int y) { return x < 40 && y < 40 ? kRed : kWhite; });
    selection = {5, 85, 35, 115};
    // Unturned, the selection lies at the top right, on white. Turned by 90 degrees it falls
    // wholly within the red corner.
    EXPECT_EQ(decide(redTopLeft), kImageBitmap);
    bus.put(kParamRotateTo90, 90);
    EXPECT_EQ(decide(redTopLeft), kImageColor);
}

TEST_F(AutoTypeTest, TextIsBlackAndWhiteUntilTheNextPreview)
{
    bus.setParam(kParamAutoTypeResult, kContentText);
    EXPECT_EQ(decide(pictureOf({{50, kRed}})), kImageBitmap);
    bus.fire(kParamPreview);
    EXPECT_EQ(decide(pictureOf({{50, kRed}})), kImageColor);
}

TEST_F(AutoTypeTest, DoesNotAnnounceTheTypeInForce)
{
    bus.put(kParamImageType, kImageColor);
    bus.listen(kParamImageType);
    // The helper decide() would not do here, as it resets the type and so makes any answer a
    // change.
    bus.fire(kParamAutoTypeRequest);
    pass(pictureOf({{50, kRed}}));
    EXPECT_THAT(bus.heard, ::testing::IsEmpty());
}

}  // namespace
}  // namespace dravix::test
