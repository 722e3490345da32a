/*
 * Runs the crop finder and the full-bed verdict on synthetic previews whose photo geometry is
 * known exactly. A test describes a bed or a page, loads it into an analysis, passes it through
 * cropped and compares the regions left there with the geometry that was drawn. The verdict tests
 * go one step further: judge reads a finished analysis, and the regions may then be merged into
 * one that spans the bed. State travels in the analysis object, so a later call sees what an
 * earlier one left in it. The last tests drop exact geometry and hold difficult or tiny images to
 * basic rules only.
 */
#include <gmock/gmock.h>

#include "finder/beds.h"

namespace dravix::zoning {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr double kCornerPixels = 3;
// The tiny addend lets an error of exactly a quarter degree pass, although converting the skew
// from radians back to degrees may round it slightly upwards.
constexpr double kSkewDegrees = 0.25 + 1e-9;

// Uses EXPECT throughout, so one bad region reports all its mismatches at once. The run area is
// compared with the stored pixel count because the two are separate fields that must stay in step.
void expectFound(const Photo& photo, const TessaryFullRegion& region, double cornerPixels = kCornerPixels)
{
    EXPECT_EQ(region.m_vertices.size(), kRectangleVertices);
    EXPECT_LE(photo.cornerError(region), cornerPixels);
    EXPECT_LE(photo.skewError(region), kSkewDegrees);
    EXPECT_EQ(region.m_type, TESSARY_PHOTO);
    EXPECT_EQ(TessaryRunsArea(region.m_runs), region.m_size_in_pixels);
}

// In any order.
void expectFound(const Bed& bed, const TessaryAnalysis& analysis, double cornerPixels = kCornerPixels)
{
    // Has to be an ASSERT: for a bed with photos, equal counts guarantee a non-empty range, and
    // min_element on an empty one would return an end iterator that must not be dereferenced.
    ASSERT_EQ(analysis.m_full_regions.size(), bed.photos.size());
    for (const Photo& photo : bed.photos) {
        const auto errorOf = [&](const TessaryRegion& region) { return photo.cornerError(region); };
        // Pairs a photo with the region whose vertices lie closest to its corners, which is what
        // makes the order of the regions irrelevant here.
        expectFound(photo, *std::ranges::min_element(analysis.m_full_regions, {}, errorOf), cornerPixels);
    }
}

TEST(BedFinder, TakesOverPrintsThatStandOutTopmostFirst)
{
    // The first photo lies higher, with its centre at y 200 against 640, and is the only coloured
    // one. The checks by index and the colour check i == 0 both depend on that order.
    const Bed bed{{{{330, 200}, 450, 300, 3, flat(160, 60, 40)}, {{300, 640}, 375, 262, -8}}};
    TessaryAnalysis analysis = bed.page().load(kColourBits);
    // The second run measures the lid itself, and must not add to the first.
    for (const int32_t lidBound : {235, 0}) {
        // A value the finder would not plausibly produce, so the check below shows that the call
        // left the caller's confidence untouched.
        double confidence = -1;
        ASSERT_EQ(TessaryCropToRectangle(analysis, confidence, lidBound, 255), TESSARY_OK);
        EXPECT_EQ(confidence, -1);
        ASSERT_EQ(analysis.m_full_regions.size(), 2u);
        for (const size_t i : {0, 1}) {
            expectFound(bed.photos[i], analysis.m_full_regions[i]);
            EXPECT_EQ(analysis.m_full_regions[i].m_confidence, 1000);
            EXPECT_EQ(analysis.m_full_regions[i].m_has_colour, i == 0);
        }
    }
}

TEST(BedFinder, MeasuresEverySkewButTheSlightest)
{
    for (const double degrees : {0.0, 0.75, -0.75, 2.0, -10.0, 25.0, 40.0, -40.0}) {
        SCOPED_TRACE(degrees);
        const Bed bed{{{{319, 430}, 450, 300, degrees}}};
        expectFound(bed, cropped(bed.page().load()));
    }
    // Checked apart from the loop because a skew of 0.4 degrees is expected to come back as
    // exactly 0. That is an error of 0.4, which expectFound would reject against its limit of
    // about 0.25.
    EXPECT_EQ(cropped(Bed{{{{319, 430}, 450, 300, 0.4}}}.page().load()).m_full_regions.at(0).m_skew, 0);
}

TEST(BedFinder, FindsTexturedPhotosUnderAnyLid)
{
    Bed bed = threePhotos();
    expectFound(bed, cropped(bed.page().load(kColourBits)));
    // A grey photo on a nearly black lid, with no lid grey passed on, so the finder has to work
    // out that here the background is the darker side.
    bed = {{{{319, 430}, 450, 300, 6, flat(180)}}, 3, 12};
    expectFound(bed, cropped(bed.page().load(), std::nullopt));
}

TEST(BedFinder, TellsAPrintFromALidOfTheSameGreyByItsHue)
{
    // The three channels average (140 + 220 + 240) / 3 = 200, just the grey of the lid, so
    // brightness alone hardly separates the print from its background.
    const Bed bed{{{{319, 430}, 450, 300, 5, flat(140, 220, 240)}}, 0, 200};
    expectFound(bed, cropped(bed.page().load(kColourBits), bed.lid));
}

TEST(BedFinder, JoinsThePiecesOfAPhotoThatALightStreakCuts)
{
    // The streak has the lid's own grey and follows the line u = v. In a photo of 450 x 300 it
    // enters at the top side and leaves at the bottom, near u = -150 and u = 150, so it leaves two
    // separate pieces.
    const auto streaked = [](double u, double v) { return flat(std::abs(u - v) < 6 ? kLid : 90)(u, v); };
    const Bed bed{{{{319, 430}, 450, 300, 4, streaked}}};
    expectFound(bed, cropped(bed.page().load()));
}

TEST(BedFinder, MeasuresSmallPhotosOfOneSizeEachAlone)
{
    // The second photo is the first with its sides swapped, so both count as one size whichever
    // way they lie.
    const Bed bed{{{{200, 200}, 250, 180, 4}, {{400, 600}, 180, 250, -6}}};
    const TessaryAnalysis analysis = cropped(bed.page().load());
    expectFound(bed, analysis);
    for (const TessaryFullRegion& region : analysis.m_full_regions)
        EXPECT_EQ(region.m_confidence, 1000);
}

TEST(BedFinder, SearchesAndPrunesWhenTheSizesDiffer)
{
    const Bed bed{{{{200, 200}, 275, 225}, {{480, 600}, 150, 150}}};
    const TessaryAnalysis analysis = cropped(bed.page().load());
    ASSERT_THAT(analysis.m_full_regions, testing::Not(IsEmpty()));
    // Only the first region is tied to a photo. The test leaves open how many more there are and
    // whether the small square is among them.
    expectFound(bed.photos[0], analysis.m_full_regions[0]);
    // Full confidence is what the photos of one size get in the test above, so any other value
    // shows that this result was reached differently.
    EXPECT_NE(analysis.m_full_regions[0].m_confidence, 1000);
}

TEST(BedFinder, FindsASmallPhotoByItsEdges)
{
    for (const double degrees : {0, 2, 5, -5, 10, 20}) {
        SCOPED_TRACE(degrees);
        const Bed bed{{{{300, 400}, 250, 180, degrees}}};
        const TessaryAnalysis analysis = cropped(bed.page().load());
        // Allows 3 pixels along each axis at once, about 4.24 along the diagonal, as cornerError
        // measures straight distances.
        expectFound(bed, analysis, kCornerPixels * std::numbers::sqrt2);
        EXPECT_NEAR(analysis.m_Skew, radians(degrees), radians(kSkewDegrees));
    }
}

TEST(BedFinder, KeepsTwoSmallPhotosApartTheMoreConfidentFirst)
{
    const Bed bed{{{{180, 200}, 180, 150}, {{440, 560}, 180, 150}}};
    const TessaryAnalysis analysis = cropped(bed.page().load());
    expectFound(bed, analysis);
    // expectFound ignores order, so the order is checked here. With std::greater, equal
    // confidences still count as sorted.
    EXPECT_TRUE(std::ranges::is_sorted(analysis.m_full_regions, std::greater(), &TessaryFullRegion::m_confidence));
}

TEST(BedFinder, TakesTheBoxOfADocumentInTheCorner)
{
    // Squares of 5 pixels alternate between 40 and 140. The integer divisions give the square's
    // column and row, and an odd sum selects the darker grey.
    const auto chequered = [](int32_t x, int32_t y) { return (x / 5 + y / 5) % 2 ? 40 : 140; };
    const TessaryAnalysis analysis = cropped(Page(kBed, kLid).paint({0, 250, 0, 180}, chequered).load());
    ASSERT_THAT(boxesOf(analysis.m_full_regions), ElementsAre(Box{0, 250, 0, 180}));
    EXPECT_EQ(analysis.m_full_regions[0].m_confidence, 1000);
    EXPECT_THAT(analysis.m_regions, IsEmpty());
}

// The border is no side of a photo that keeps clear of it, and the bare bed between the two is no photo.
TEST(BedFinder, BoxesALevelPhotoNearTheBorderAsItself)
{
    const struct {
        const char* name;
        Box place;
    } kPlaces[] = {
        {"an inch from a corner", {75, 375, 75, 275}},
        {"a quarter inch below the top", {195, 496, 20, 220}},
        {"mid-bed", {281, 581, 174, 374}},
        {"in a corner", {337, 638, 0, 201}},
    };
    for (const auto& [name, place] : kPlaces) {
        // The first element is spelled out as a pair so that the list's type can be deduced; the
        // second then converts to it.
        for (const auto& [content, texture] : {std::pair{"plain", flat(90)}, {"busy", scenery(0)}}) {
            SCOPED_TRACE(testing::Message() << name << ", " << content);
            // The half pixels matter for places of odd width: from 195 to 496 the centre is 345.5,
            // and half of the width 301 leads back to exactly 195 and 496.
            const Centroid centre{(place.xmin + place.xmax) / 2.0, (place.ymin + place.ymax) / 2.0};
            const Bed bed{{{centre, double(place.width()), double(place.height()), 0, texture}}, 2, kLid, kLetterBed};
            expectFound(bed, cropped(bed.page().load(kColourBits)));
        }
    }
}

// A level photo by its top left corner and its size, in pixels.
Photo levelPhoto(double left, double top, double width, double height, Texture texture)
{
    return {{left + width / 2, top + height / 2}, width, height, 0, std::move(texture)};
}

// One upright box for each level photo, every side within a pixel of the photo's own.
void expectBoxedAsThemselves(const std::vector<Photo>& photos, const TessaryAnalysis& analysis)
{
    ASSERT_EQ(analysis.m_full_regions.size(), photos.size());
    for (const Photo& photo : photos) {
        // Left, right, top, bottom: the same order as in found below, since the two arrays are
        // compared index by index.
        const std::array<double, 4> sides{photo.centre.x - photo.width / 2, photo.centre.x + photo.width / 2,
                                          photo.centre.y - photo.height / 2, photo.centre.y + photo.height / 2};
        const auto errorOf = [&](const TessaryRegion& region) {
            const Box box = region.box();
            const std::array<int32_t, 4> found{box.xmin, box.xmax, box.ymin, box.ymax};
            double worst = 0;
            for (size_t side = 0; side < sides.size(); ++side)
                worst = std::max(worst, std::abs(found[side] - sides[side]));
            return worst;
        };
        const TessaryRegion& nearest = *std::ranges::min_element(analysis.m_full_regions, {}, errorOf);
        EXPECT_LE(errorOf(nearest), 1) << "boxed as " << testing::PrintToString(nearest.box());
    }
}

// Photos that cover most of the border leave the bed's grey and hue to the bare stretches between them, and the bare
// bed between a photo and the border is no part of the photo, on whichever side it lies.
TEST(BedFinder, BoxesPhotosInTheCornersAndBesideTheEdgesAsThemselves)
{
    constexpr double kRight = kLetterBed.xmax, kBottom = kLetterBed.ymax;
    // With no inset, the bare border left over is 75.5 pixels at the top, 151 on the right, 188 at
    // the bottom and 376 on the left.
    const auto threeInCorners = [&](double inset) {
        return std::vector{levelPhoto(inset, inset, 300, 450, sky(1)),
                           levelPhoto(kRight - inset - 262.5, inset, 262.5, 375, scenery(2, 235)),
                           levelPhoto(kRight - inset - 450, kBottom - inset - 300, 450, 300, sky(3))};
    };
    // Leaves even less at the top and bottom than the three photos do: 638 - 2 * 300 = 38 pixels,
    // while each side keeps 826 - 2 * 200 = 426.
    const auto fourInCorners = [&](double inset) {
        return std::vector{levelPhoto(inset, inset, 300, 200, sky(4)),
                           levelPhoto(kRight - inset - 300, inset, 300, 200, sky(5)),
                           levelPhoto(inset, kBottom - inset - 200, 300, 200, scenery(6, 235)),
                           levelPhoto(kRight - inset - 300, kBottom - inset - 200, 300, 200, sky(7))};
    };
    // Some sides fall between pixels. At 1.5 from the right, the photo spans x from 186.5 to
    // 636.5, so even the best whole-pixel box is half a pixel off, within the tolerance of 1.
    const struct {
        const char* name;
        std::vector<Photo> photos;
    } kBeds[] = {
        {"three flush in the corners", threeInCorners(0)},
        {"four flush in the corners", fourInCorners(0)},
        {"three 2 pixels in from the corners", threeInCorners(2)},
        {"four 2 pixels in from the corners", fourInCorners(2)},
        {"1.5 pixels from the right", {levelPhoto(kRight - 1.5 - 450, 260, 450, 300, scenery(8))}},
        {"3 pixels from the right", {levelPhoto(kRight - 3 - 300, 180, 300, 450, sky(9))}},
        {"1.5 pixels from the bottom", {levelPhoto(90, kBottom - 1.5 - 300, 450, 300, scenery(10, 235))}},
        {"3 pixels from the bottom", {levelPhoto(170, kBottom - 3 - 450, 300, 450, scenery(11))}},
    };
    for (const auto& [name, photos] : kBeds) {
        for (const int32_t bits : {kColourBits, kGreyBits}) {
            SCOPED_TRACE(testing::Message() << name << ", " << bits << " bits");
            const Bed bed{photos, 2, kLid, kLetterBed};
            expectBoxedAsThemselves(photos, cropped(bed.page().load(bits)));
        }
    }
}

TEST(BedFinder, UnitesSmallMarksAlongTheirSkew)
{
    Page page(kBed);
    // Two marks far apart must come back as one box that runs from the first mark's top left to
    // the second one's bottom right.
    page.fill({100, 120, 200, 215}).fill({400, 430, 500, 520});
    EXPECT_THAT(boxesOf(cropped(page.load()).m_full_regions), ElementsAre(Box{100, 430, 200, 520}));

    const Box field{100, 540, 150, 700};
    // Marks of 8 x 8 pixels repeat every 20 columns and 25 rows. The last ones start at x 520 and
    // y 675 and end at 528 and 683, short of the field's own edges.
    page = Page(kBed).paint(field, [](int32_t x, int32_t y) { return x % 20 < 8 && y % 25 < 8 ? 0 : 255; });
    const TessaryAnalysis analysis = cropped(page.turned(3).load());
    EXPECT_NEAR(analysis.m_Skew, radians(3), radians(kSkewDegrees));
    ASSERT_EQ(analysis.m_full_regions.size(), 1u);
    // The marks span 428 x 533 pixels.
    EXPECT_NEAR(analysis.m_full_regions[0].m_size_in_pixels, 428 * 533, 4000);
}

TEST(BedFinder, FindsNothingOnAFlatBed)
{
    EXPECT_THAT(cropped(Page(kBed, 255).load()).m_full_regions, IsEmpty());
    EXPECT_THAT(cropped(Page(kBed, kLid).load()).m_full_regions, IsEmpty());
    EXPECT_THAT(cropped(Page(kBed, 0).load(), std::nullopt).m_full_regions, IsEmpty());
}

TEST(BedFinder, NeedsAResolution)
{
    // cropped drops the finder's return code, so the failure is read from the analysis. An
    // analysis without any image, in contrast, is not an error.
    EXPECT_EQ(cropped(Page({0, 9, 0, 9}).load(kGreyBits, 0)).m_status, TESSARY_ERR_BAD_IMAGE);
    EXPECT_EQ(cropped({}).m_status, TESSARY_OK);
}

struct Verdict {
    bool textPage = false;
    bool nonTextArea = false;
    double score = 0.95;
};

// Takes the analysis by mutable reference, so callers need a named object and go on using the same
// one afterwards.
Verdict judge(TessaryAnalysis& analysis)
{
    Verdict verdict;
    EXPECT_EQ(TessaryTestFullScanbedDocument(analysis, verdict.textPage, verdict.nonTextArea, verdict.score),
              TESSARY_OK);
    return verdict;
}

TEST(FullScanbed, TextBesideAPictureMakesAPage)
{
    // The lid is white like paper. The bounds that cropped passes by default, 235 to 255, still
    // include it.
    Page page = Bed{{{{300, 200}, 250, 180, 2}}, 0, 255}.page();
    page.text({100, 500}, 12, 5);
    TessaryAnalysis analysis = cropped(page.load());
    const Verdict verdict = judge(analysis);
    EXPECT_TRUE(verdict.textPage);
    EXPECT_FALSE(verdict.nonTextArea);
    EXPECT_GE(verdict.score, 0.95);

    // Comes after judge, because the regions that the verdict was based on give way here to a
    // single one of 638 * 877 pixels.
    ASSERT_EQ(TessaryFormSingleFullScanbedRegion(analysis), TESSARY_OK);
    ASSERT_THAT(boxesOf(analysis.m_full_regions), ElementsAre(kBed));
    EXPECT_EQ(analysis.m_full_regions[0].m_size_in_pixels, kBed.area());
}

TEST(FullScanbed, ALonePrintKeepsItsCrop)
{
    // One print of 6 x 4 inches at 75 dpi and one smaller photo, so that a lone region scores
    // below 0.95 at either size.
    for (const Photo& photo : {Photo{{319, 430}, 450, 300, 3}, Photo{{319, 430}, 250, 180, 3}}) {
        TessaryAnalysis analysis = cropped(Bed{{photo}}.page().load());
        EXPECT_LT(judge(analysis).score, 0.95);
        EXPECT_EQ(analysis.m_full_regions.size(), 1u);
    }
}

TEST(FullScanbed, UnclaimedPicturesCountOnlyInsideThePage)
{
    // Six square inches each, and no finder has run.
    TessaryAnalysis inside = Page(kBed).fill({100, 325, 100, 250}, 60).load();
    const Verdict verdict = judge(inside);
    EXPECT_TRUE(verdict.nonTextArea);
    // That is 0.984375, which is above the 0.95 that the tests around it compare with.
    EXPECT_DOUBLE_EQ(verdict.score, 1 - 1.0 / 64);

    TessaryAnalysis atTheBorder = Page(kBed).fill({0, 225, 100, 250}, 60).load();
    // The same 225 x 150 pixels, now touching the left border at x 0, bring the score down to
    // exactly 0.
    EXPECT_EQ(judge(atTheBorder).score, 0);
}

void expectSoundResult(TessaryAnalysis analysis)
{
    EXPECT_EQ(analysis.m_status, TESSARY_OK);
    for (const TessaryFullRegion& region : analysis.m_full_regions) {
        EXPECT_TRUE(analysis.page().contains(region.box()));
        EXPECT_GT(region.m_size_in_pixels, 0);
    }
    const double score = judge(analysis).score;
    // Written as two comparisons that must both hold, so a NaN score fails too.
    EXPECT_TRUE(score >= 0 && score <= 1);
}

TEST(BedFinder, SurvivesHostileBeds)
{
    for (const HostileBed& bed : hostileBeds()) {
        SCOPED_TRACE(bed.name);
        expectSoundResult(cropped(bed.draw().load(kColourBits)));
    }
}

TEST(BedFinder, SurvivesTinyImagesAtAnyResolution)
{
    // Default-seeded, so the images are the same in every run. A page is painted once per size and
    // then loaded at each resolution.
    std::mt19937 random;
    for (const Point size : {Point{1, 1}, {1, 40}, {40, 1}, {2, 2}, {3, 5}, {24, 30}}) {
        const Box box{0, size.x, 0, size.y};
        // About two pixels in three are white; the others take a random grey from 0 to 199.
        const Page page = Page(box).paint(box, [&](int32_t, int32_t) { return random() % 3 ? 255 : random() % 200; });
        for (const int32_t dpi : {1, 5, 75, std::numeric_limits<int32_t>::max()}) {
            expectSoundResult(cropped(page.load(kGreyBits, dpi)));
            expectSoundResult(cropped(page.load(kColourBits, dpi), std::nullopt));
        }
    }
}

}  // namespace
}  // namespace dravix::zoning
