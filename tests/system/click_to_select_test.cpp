// Selecting an object with a click, and the image type that the engine then chooses for it.
#include <cmath>

#include "system/support/session_test.h"

namespace dravix::test {
namespace {

constexpr int kDpi = 75;
// Five pixels, a fifteenth of an inch: the limit that a selection's margin around an object must
// stay below.
constexpr int kCell = kDpi / 15;
constexpr tagRECT kBed = {0, 0, 600, 800};
constexpr tagRECT kRedCard = {52, 43, 268, 239};
constexpr tagRECT kGreyRamp = {331, 61, 562, 303};
constexpr tagRECT kPrint = {103, 401, 398, 663};

bool covers(const tagRECT& rect, int x, int y)
{
    // Right and bottom are exclusive, so the red card is 216 pixels wide.
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

Rgb grey(int sample) { return {sample, sample, sample}; }

// Samples are linear, so a ramp that looks even is a power curve.
Image threeObjects()
{
    Image bed = Image::rgb(kBed.right, kBed.bottom, [](int x, int y) {
        if (covers(kRedCard, x, y))
            return Rgb{40000, 3000, 3000};
        if (covers(kGreyRamp, x, y))
            return grey(roundHalfUp(50000 * std::pow((x - kGreyRamp.left) / 231.0, 2.2)));
        // The factor 257 widens 8-bit levels to 16 bits. The print imitates text: in six rows of
        // every eight, each third column is dark, on the same level as the bare bed.
        return grey(257 * (covers(kPrint, x, y) && y % 8 < 6 && x % 3 == 0 ? 10 : 225));
    });
    // Images are made at 300 dpi, so the resolution is set to the one that the object sizes are
    // meant for.
    bed.format.m_xResolution = bed.format.m_yResolution = kDpi;
    return bed;
}

MATCHER_P(Encloses, object, "")
{
    // Each margin may be 0 to 4 pixels; a negative one means that the selection cuts into the
    // object.
    const LONG margins[] = {object.left - arg.left, object.top - arg.top, arg.right - object.right,
                            arg.bottom - object.bottom};
    return std::ranges::all_of(margins, [](LONG margin) { return margin >= 0 && margin < kCell; });
}

struct ClickToSelect : SessionTest {
    ClickToSelect()
    {
        startWithFile(threeObjects());
        // A square as long as the bed leaves room for the preview at the same scale when it is
        // turned, so the tests can use bed pixels as click positions.
        vortan->put_AllowedRect({0, 0, kBed.bottom, kBed.bottom});
    }

    tagRECT click(tagPOINT point)
    {
        EXPECT_EQ(vortan->Click2Select(&point), S_OK);
        // The selection is read only after the session has settled.
        settle();
        return get(&IVortan::get_SelectionRect);
    }

    LONG imageType() const { return get(&IVortan::get_ImageType); }
};

TEST_F(ClickToSelect, SelectsTheObjectHoweverThePreviewIsTurned)
{
    preview();
    EXPECT_THAT(click({100, 100}), Encloses(kRedCard));
    // The bed's far corner lies on no object, and a click there selects the whole bed.
    EXPECT_EQ(click({kBed.right, kBed.bottom}), kBed);

    vortan->RotateClockwise();
    settle();
    // A clockwise turn takes (x, y) to (800 - y, x), so the card lands at 561, 52, 757, 268,
    // around the next click.
    const tagRECT turned = {kBed.bottom - kRedCard.bottom, kRedCard.left, kBed.bottom - kRedCard.top, kRedCard.right};
    EXPECT_THAT(click({700, 100}), Encloses(turned));
}

TEST_F(ClickToSelect, EachObjectGetsItsImageType)
{
    vortan->put_AutoTypeEnabled(1);
    preview();
    EXPECT_EQ(imageType(), VN_COLOR) << "the whole bed decides nothing";

    // Colour comes last because it is also the type after the preview; here it has to replace the
    // bitmap type.
    const std::pair<tagPOINT, LONG> objects[] = {
        {{400, 200}, VN_GRAYSCALE}, {{200, 500}, VN_BWBITMAP}, {{100, 100}, VN_COLOR}};
    for (const auto& [point, type] : objects) {
        click(point);
        vortan->AutoType();
        settle();
        EXPECT_EQ(imageType(), type) << point.x;
    }
    EXPECT_THAT(errors(), ::testing::IsEmpty());
}

TEST_F(ClickToSelect, AClickOnTextDoesNotOutlastItsPreview)
{
    vortan->put_AutoTypeEnabled(1);
    preview();
    click({200, 500});
    vortan->AutoType();
    settle();
    ASSERT_EQ(imageType(), VN_BWBITMAP);

    preview();
    // The ramp is selected by its rectangle, without a click, so a type still tied to the earlier
    // click on text would show as a bitmap.
    vortan->put_SelectionRect(kGreyRamp);
    vortan->AutoType();
    settle();
    EXPECT_EQ(imageType(), VN_GRAYSCALE);
}

}  // namespace
}  // namespace dravix::test
