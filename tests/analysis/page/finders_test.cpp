// The finders that need no engine, and the conversion of their answers.
#include "analysis/page/crop_result.h"
#include "analysis/page/finders/auto_crop.h"
#include "analysis/page/finders/film_templates.h"
#include "analysis/page/finders/fixed_frame.h"
#include "analysis/page/finders/large_format.h"
#include "analysis/page/page_fixtures.h"
#include "analysis/page/photo_lists.h"

namespace dravix::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

ScannerTraits model(const char* name, const char* variant = "")
{
    ScannerTraits scanner;
    scanner.model = name;
    scanner.variant = variant;
    return scanner;
}

class StreamingFinder : public ::testing::Test {
protected:
    FoundPhoto find(const std::vector<Print>& prints, int height = 700)
    {
        // The background has the level of the lid given to the bus, 240, and the prints are
        // clearly darker. At 100 dpi a pixel is a hundredth of an inch.
        const WorkingImage image = workingImage({500, height, kRgbChannels, 100}, [&](int x, int y) {
            return std::ranges::any_of(prints, [&](const Print& print) { return print.covers(x, y); }) ? 60 : 240;
        });
        // The finder is used again and again within a test, so setParameters has to begin each
        // pass anew before any lines come in.
        finder.setParameters(image);
        finder.processLines(image, image.height);
        return finder.computeCropSkew();
    }

    FakeBus bus{{{kParamLidLevel, 240}}};
    TautoCrop finder{bus.root()};
};

TEST_F(StreamingFinder, BoxesThePrintAndMeasuresOnlySlightSkews)
{
    // One finder for all, so that nothing of a pass may carry into the next.
    const std::pair<double, double> cases[] = {{4, 0}, {0.8, 0.8}, {-0.8, -0.8}, {-4, 0}, {0.3, 0}, {0, 0}};
    // A skew is reported at 0.8 degrees but not at 0.3 or 4, where the answer is 0. The tolerance
    // of 0.15 is small enough to tell 0.3 from 0.
    for (const auto& [tilt, skew] : cases) {
        const Print print{{60, 70, 560, 420}, tilt};
        const FoundPhoto found = find({print});
        Trect box = print.box();
        // A negative inset enlarges the box, here by one pixel on each side.
        box.inset(-1, -1);
        EXPECT_THAT(found.rect, IsRectNear(box, 4)) << tilt;
        EXPECT_NEAR(found.skew, skew, 0.15) << tilt;
    }
    EXPECT_NEAR(find({{{60, -30, 560, 320}, 0.8}}).skew, 0.8, 0.15) << "from the right edge alone";
    EXPECT_EQ(find({{{35, 25, 665, 475}, 6}}).skew, 0) << "nearly the whole bed at a steep angle";
}

TEST_F(StreamingFinder, TheMarginDependsOnTheScanType)
{
    // The last window of two by two starts one pixel ahead of the print's last row and column.
    const std::vector<Print> print{{{100, 100, 500, 400}}};
    EXPECT_THAT(find(print).rect, IsRect({98, 98, 500, 401}));
    finder.setMarginFlag(true);
    // The print starts at row 100, so the margin grows from 2 pixels to 4 with the flag, then to
    // 20 for mixed originals and to 50, half an inch, for scan type 1.
    EXPECT_EQ(find(print).rect.m_top, 96);
    finder.setScanType(kScanTypeMixed);
    EXPECT_EQ(find(print).rect.m_top, 80);
    finder.setScanType(1);
    EXPECT_EQ(find(print).rect.m_top, 50);
}

TEST_F(StreamingFinder, IgnoresSpecksRollersAndWhatFollowsLate)
{
    // With nothing found the answer is the whole image, given by its last row and column and not
    // by its size.
    EXPECT_EQ(find({}), (FoundPhoto{{0, 0, 699, 499}}));
    const Print print{{100, 100, 500, 400}}, speck{{20, 20, 22, 23}}, roller{{600, 230, 690, 270}};
    EXPECT_THAT(find({print, speck, roller}).rect, IsRectNear(print.upright, 2));
    // The second print begins 600 rows, six inches, after the end of the first and no longer
    // widens the box.
    EXPECT_THAT(find({print, {{1100, 20, 1190, 480}}}, 1200).rect, IsRectNear(print.upright, 2));
}

TEST(FilmTemplates, AreKnownByTheirMarks)
{
    const auto detect = [](const ScannerTraits& scanner, const std::vector<Trect>& marks, int side = 640) {
        // Marks are just one level brighter than the rest, which pins the limit: 221 counts as lit
        // and 220 does not.
        const auto lit = [&](int x, int y) {
            return std::ranges::any_of(marks, [&](const Trect& mark) { return holds(mark, x, y); }) ? 221 : 220;
        };
        return detectTemplate(workingImage({side, side, kRgbChannels, 75}, lit), scanner);
    };
    // The first model is judged by the number of marks, one for slides and two for negatives, the
    // second by the place where a single mark lies.
    const ScannerTraits counting = model("Q101", "K2"), placing = model("Q102");
    EXPECT_EQ(detect(counting, {{2, 250, 6, 260}}), kTemplateSlides);
    EXPECT_EQ(detect(counting, {{2, 250, 6, 260}, {2, 280, 6, 290}}), kTemplateNegatives);
    EXPECT_EQ(detect(counting, {{20, 500, 30, 510}, {20, 520, 30, 530}, {20, 540, 30, 550}}), kTemplateLargeFormat);
    EXPECT_EQ(detect(counting, {{2, 200, 6, 260}, {2, 280, 6, 290}}), kTemplateNone) << "the window starts lit";
    EXPECT_EQ(detect(placing, {{150, 150, 160, 160}}), kTemplateSlides);
    EXPECT_EQ(detect(placing, {{535, 95, 545, 105}}), kTemplateNegatives);
    EXPECT_EQ(detect(placing, {{420, 155, 430, 160}}), kTemplateLargeFormat);
    EXPECT_EQ(detect(model("Q101", "K7"), {{2, 250, 6, 260}}), kTemplateNone);
    // The places searched for marks lie partly beyond these 150 pixels, so the size has to be
    // checked before they are read.
    EXPECT_EQ(detect(placing, {}, 150), kTemplateNone);
}

TEST(FilmTemplates, WebsAreMaskedWithinTheImage)
{
    const auto masked = [](const ScannerTraits& scanner) {
        // Everything starts at 9 and webs are set to 0, so comparing all bytes finds a web that is
        // missing as well as one that is too wide.
        WorkingImage image = workingImage({150, 150, kRgbChannels, 75}, [](int, int) { return 9; });
        maskTemplateFrames(image, scanner);
        return image.bytes;
    };
    const auto showing = [](const std::vector<Trect>& windows) {
        const auto levelAt = [&](int x, int y) {
            return std::ranges::any_of(windows, [&](const Trect& window) { return holds(window, x, y); }) ? 9 : 0;
        };
        return workingImage({150, 150, kRgbChannels, 75}, levelAt).bytes;
    };
    EXPECT_TRUE(masked(model("Q101", "K7")) == showing({{0, 20, 150, 87}}));
    // The windows overlap: a pixel survives if it lies in at least one of them.
    EXPECT_TRUE(masked(model("Q101", "K2")) == showing({{0, 0, 52, 150}, {0, 21, 150, 87}, {0, 129, 150, 150}}));
    EXPECT_TRUE(masked(model("qrw1140")) == showing({{24, 0, 150, 150}}));
}

TEST(LargeFormat, BandsAreCutIntoFramesThatHoldAPicture)
{
    // A picture, a flat frame, a sliver, and a picture that runs into the image's corner.
    constexpr Trect kPicture{20, 20, 170, 150}, kFlat{20, 180, 170, 300}, kSliver{20, 330, 170, 370},
        kCorner{250, 200, 400, 400};
    // The pictures alternate between 100 and 140 and the flat frame is 120, the same on average.
    // Only the variation within a frame can tell them apart, not its brightness.
    const WorkingImage slides = workingImage({400, 400, kRgbChannels, 75}, [&](int x, int y) {
        if (holds(kPicture, x, y) || holds(kSliver, x, y) || holds(kCorner, x, y))
            return x % 2 ? 100 : 140;
        return holds(kFlat, x, y) ? 120 : 0;
    });
    EXPECT_THAT(TtmaTemplateFinder(slides, false, "").FindRectsInZuvTemplate(),
                ElementsAre(IsRectNear(kPicture, 3), IsRectNear(kCorner, 3)));

    // Negatives are darker than the film between them.
    constexpr Trect kStrip{20, 0, 320, 400}, kFirst{20, 30, 320, 180}, kSecond{20, 210, 320, 370};
    const WorkingImage negatives = workingImage({400, 350, kRgbChannels, 75}, [&](int x, int y) {
        return holds(kFirst, x, y) || holds(kSecond, x, y) ? (y % 2 ? 50 : 90) : holds(kStrip, x, y) ? 180 : 0;
    });
    EXPECT_THAT(TtmaTemplateFinder(negatives, true, "").FindRectsInZuvTemplate(),
                ElementsAre(IsRectNear(kFirst, 3), IsRectNear(kSecond, 3)));

    // This image is smaller than any frame, so the finder must give up for every model instead of
    // reading beyond the six pixels.
    const WorkingImage tiny = workingImage({3, 2, kRgbChannels, 75}, [](int, int) { return 200; });
    for (const char* name : {"", "Q101", "Q102"})
        EXPECT_THAT(TtmaTemplateFinder(tiny, true, name).FindRectsInZuvTemplate(), IsEmpty());
}

TEST(FixedFrame, NeedsThreeEdgesAndItsBars)
{
    const auto bed = [](int level, int side = 640) {
        return workingImage({side, side, kRgbChannels, 75}, [=](int, int) { return level; });
    };
    // The second rectangle matches the frame roughly at the top, left and right, while its bottom
    // is 110 rows short; three edges are enough. Moving the right edge from 546 to 480 leaves only
    // two.
    const std::vector<Trect> framed{{0, 0, 50, 50}, {190, 99, 400, 546}}, elsewhere{{190, 99, 400, 480}};
    // The answer is the frame's own fixed position, not the rectangle that led to it.
    EXPECT_THAT(checkFixedFrames(bed(233), framed), ::testing::Optional(IsRect({210, 125, 510, 517})));
    EXPECT_FALSE(checkFixedFrames(bed(233), elsewhere));
    EXPECT_FALSE(checkFixedFrames(bed(212), framed));
    EXPECT_FALSE(checkFixedFrames(bed(233, 150), framed));
}

CropConverter converterFor(const ScannerTraits& scanner, int width, int height, int xDpi, int yDpi)
{
    // Only the format is needed, so a single row is allocated and the full height is written in
    // afterwards. Size and resolution must both be in place before the working geometry is derived
    // from them.
    TimageFormat input = Image::blank(kPixelGrey16, width, 1).format;
    input.setHeight(height);
    input.m_xResolution = xDpi;
    input.m_yResolution = yDpi;
    WorkingGeometry geometry = WorkingGeometry::of(input, false);
    return {input, geometry, scanner, kScanTypePhoto, true};
}

TEST(CropResult, IsScaledToTheBed)
{
    const ScannerTraits plain;
    const CropConverter unequal = converterFor(plain, 1200, 2400, 300, 600);
    const FoundPhoto photo = unequal.convertCropResult({{10, 20, 200, 100}, 10});
    // Working pixels are 1/75 inch and the bed is measured in 1/300 inch, hence the factor 4.
    EXPECT_THAT(photo.rect, IsRect({40, 80, 800, 400}));
    // The vertical resolution is twice the horizontal one, so the tangent is halved: atan(tan(10)
    // / 2) is 5.04 degrees.
    EXPECT_NEAR(photo.skew, 5.04, 0.005);

    CropConverter even = converterFor(plain, 1203, 1203, 300, 300);
    // A box within one pixel of all four edges is taken for the whole image. With the top at 2, as
    // in the next line, it is merely scaled.
    EXPECT_THAT(even.convertCropResult({{1, 1, 299, 299}}).rect, IsRect({0, 0, 1203, 1203}));
    EXPECT_THAT(even.convertCropResult({{2, 1, 299, 299}}).rect, IsRect({8, 4, 1196, 1196}));
    EXPECT_THAT(even.withRoundedHeight({10, 0, 1011, 9}), IsRect({10, 0, 1014, 9}));
    // The height of 1001 becomes 1004, the next multiple of 4. That would end at 1205, beyond the
    // image, so the bottom stops at 1203 and the top moves up to 199.
    EXPECT_THAT(even.withRoundedHeight({201, 0, 1202, 9}), IsRect({199, 0, 1203, 9}));
    even.straightening = false;
    EXPECT_EQ(even.convertCropResult({{}, 10}).skew, 0);
}

TEST(CropResult, FedPrintsSnapToTheirSizes)
{
    ScannerTraits feeder;
    feeder.hasFeeder = true;
    const auto convert = [&](const Trect& found, int windowPixels = 650) {
        return converterFor(feeder, 450, windowPixels, 100, 100).convertCropResult({found, 1});
    };
    // At 100 dpi the factor is 3, which gives 60, 60, 1200, 900; the far edges are then drawn in
    // by 15.
    EXPECT_EQ(convert({20, 20, 400, 300}), (FoundPhoto{{60, 60, 1185, 885}, 1}));

    feeder.lidFlag = true;
    // With the lid flag the print gets a standard height, here 1800 or six inches, and its skew is
    // dropped.
    EXPECT_EQ(convert({20, 20, 620, 430}), (FoundPhoto{{30, 69, 1830, 1251}, 0}));
    EXPECT_THAT(convert({20, 20, 520, 430}, 570).rect, IsRect({30, 240, 1530, 1260}));
    EXPECT_THAT(convert({20, 40, 520, 400}).rect, IsRect({30, 159, 1548, 1200}));
    EXPECT_THAT(convert({20, 60, 520, 400}).rect, IsRect({30, 189, 1548, 1200}));
}

TEST(PhotoLists, AreKeptForEachPage)
{
    // The skew serves only to tell the three apart.
    const FoundPhoto first{{}, 1}, second{{}, 2}, third{{}, 3};
    PhotoLists lists;
    lists.current = {first, second, third};
    lists.storeRegions(3);
    lists.deleteRegion({3, 2});
    // Numbers count from one within the list as it stands. After the first deletion only two
    // photos are left, so number 3 names none and the call changes nothing.
    lists.deleteRegion({3, 3});
    lists.recallRegions(2);
    // Nothing was stored for page 2, and recalling it must empty the list, not leave the photos of
    // the page before.
    EXPECT_THAT(lists.current, IsEmpty());
    lists.recallRegions(3);
    EXPECT_THAT(lists.current, ElementsAre(first, third));
}

}  // namespace
}  // namespace dravix::test
