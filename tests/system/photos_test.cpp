// Photos and film frames come back cut out and upright, by every route that an output can take.
#include <cmath>

#include "simulated/samples/samples.h"
#include "support/simulated/letter_beds.h"
#include "system/support/session_test.h"

namespace dravix::test {
namespace {

using simulated::Color;
using simulated::inches;
using simulated::Scene;
using ::testing::IsEmpty;

constexpr int kOutputDpi = 100;

struct Size {
    double width, height;  // inches
};

// Red, green, blue and yellow quarters.
simulated::Picture quartered(Size size)
{
    const int width = roundHalfUp(size.width * kOutputDpi), height = roundHalfUp(size.height * kOutputDpi);
    return {width, height, kOutputDpi, [=](int32_t x, int32_t y) {
                constexpr Color kColors[] = {
                    {0.6f, 0.03f, 0.03f}, {0.03f, 0.6f, 0.03f}, {0.03f, 0.03f, 0.6f}, {0.6f, 0.6f, 0.03f}};
                return toPixel(kColors[(y >= height / 2) * 2 + (x >= width / 2)]);
            }};
}

Image around(const Image& image, double acrossInches, double downInches, double reachInches)
{
    return Image::rgb(4, 4, [&](int x, int y) {
        const auto place = [&](double centre, int step, int side) {
            return std::clamp(roundHalfUp((centre + (step < 2 ? -reachInches : reachInches)) * kOutputDpi), 0,
                              side - 1);
        };
        return image.rgbAt(place(acrossInches, x, image.width()), place(downInches, y, image.height()));
    });
}

// Its size is right, no corner shows the lid, and the borders between its quarters are where they belong at both ends.
void expectUpright(const Image& photo, Size size, double slack = 0.08)
{
    const double width = double(photo.width()) / kOutputDpi, height = double(photo.height()) / kOutputDpi;
    EXPECT_NEAR(width, size.width, slack);
    EXPECT_NEAR(height, size.height, slack);
    const std::tuple<double, double, const char*> spots[] = {
        {2 * slack, 2 * slack, "rrrr"},  {width - 2 * slack, height - 2 * slack, "yyyy"},
        {width / 2, 2 * slack, "rgrg"},  {width / 2, height - 2 * slack, "byby"},
        {2 * slack, height / 2, "rrbb"}, {width - 2 * slack, height / 2, "ggyy"},
    };
    for (const auto& [across, down, colors] : spots)
        EXPECT_EQ(quarterColors(around(photo, across, down, slack)), colors) << across << ", " << down;
}

// Each side within that many pixels of where it belongs, in pixels that need not be whole.
MATCHER_P5(LiesWithinPixelsOf, pixels, left, top, right, bottom,
           "lies within " + testing::PrintToString(pixels) + " pixels of " +
               testing::PrintToString(std::array{left, top, right, bottom}))
{
    return std::max({std::abs(arg.left - left), std::abs(arg.top - top), std::abs(arg.right - right),
                     std::abs(arg.bottom - bottom)}) <= pixels;
}

// A letter bed laid as one picture, previewed as a front end previews it: 638 x 826 pixels for the allowed 638 x 878,
// 638 / 2550 of a pixel a bed unit both ways.
constexpr tagRECT kPreview{0, 0, 638, 826};

// Each print's box, `inset` bed pixels in from its corner, within that many pixels of the preview.
std::vector<testing::Matcher<tagRECT>> whereInPreview(const std::vector<Print>& prints, int32_t inset, int pixels)
{
    constexpr double kAcross = double(kPreview.right) / kLetterWidth, kDown = double(kPreview.bottom) / kLetterHeight;
    std::vector<testing::Matcher<tagRECT>> where;
    for (const Print& print : prints) {
        const BedBox box = boxOf(print, inset);
        where.push_back(
            LiesWithinPixelsOf(pixels, box.left * kAcross, box.top * kDown, box.right * kAcross, box.bottom * kDown));
    }
    return where;
}

// Light and neutral, as the bare bed comes out whatever the tone; no photo laid here has such an edge.
bool showsTheBareBed(const Rgb& color)
{
    const auto [darkest, lightest] = std::ranges::minmax(color);
    return lightest - darkest <= 6 * 257 && darkest >= 225 * 257;
}

class Photos : public SessionTest {
protected:
    static constexpr Size kWide{6, 4}, kTall{3.5, 5}, kSmall{3, 4};

    static Scene emptyBed() { return {2550, 3510, simulated::kLidColor, {}}; }
    static Scene oneOnTheBed() { return emptyBed().lay(quartered(kTall), inches(5), inches(7.5), -5); }
    static Scene threeOnTheBed()
    {
        return emptyBed()
            .lay(quartered(kWide), inches(4.2), inches(2.8), 4)
            .lay(quartered(kTall), inches(2.3), inches(8.4), -5)
            .lay(quartered(kSmall), inches(6.5), inches(9), 7);
    }

    // The same bed as a file of linear samples.
    void startWithScanOf(const Scene& bed)
    {
        scanner->bed = bed;
        start();
        Image picture = saveAtOutputResolution();
        picture = Image::rgb(picture.width(), picture.height(), [&](int x, int y) {
            Rgb color = picture.rgbAt(x, y);
            for (int& sample : color)
                sample = roundHalfUp(0.86 * kMaxSample * std::pow(double(sample) / kMaxSample, 2.2));
            return color;
        });
        picture.format.m_xResolution = picture.format.m_yResolution = kOutputDpi;
        startWithFile(picture);
    }

    void startWith(const Scene& bed, bool fromFile)
    {
        scanner->bed = bed;
        fromFile ? startWithScanOf(bed) : start();
    }

    void findSeveral()
    {
        photos->put_MultiPhotoEnabled(1);
        vortan->put_AutoStraightenEnabled(1);
    }

    Image saveAtOutputResolution()
    {
        vortan->put_FinalResolution(kOutputDpi);
        return save();
    }

    // In the preview's pixels.
    std::vector<tagRECT> allPhotos()
    {
        LONG count = 0;
        tagRECT* boxes = nullptr;
        EXPECT_EQ(photos->GetAllPhotos(&count, &boxes), S_OK);
        const platform::TaskPtr<tagRECT> owner(boxes);
        return {boxes, boxes + count};
    }

    void expectPhotos(const std::vector<Size>& sizes)
    {
        ASSERT_EQ(get(&IMultiPhoto::get_NumberOfPhotos), std::ssize(sizes));
        for (LONG photo = 0; const Size& size : sizes) {
            SCOPED_TRACE(testing::Message() << "photo " << photo);
            photos->put_CurrentPhoto(photo++);
            expectUpright(saveAtOutputResolution(), size);
        }
    }
};

class PhotosFromEitherSource : public Photos, public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(, PhotosFromEitherSource, ::testing::Bool(),
                         [](const auto& source) { return source.param ? "File" : "Scanner"; });

TEST_P(PhotosFromEitherSource, OneIsCroppedAndLevelledWithOrWithoutAPreview)
{
    startWith(oneOnTheBed(), GetParam());
    for (const bool previewed : {false, true}) {
        SCOPED_TRACE(previewed ? "previewed" : "at once");
        start();
        vortan->put_AutoCropEnabled(1);
        vortan->put_AutoStraightenEnabled(1);
        if (previewed)
            preview();
        expectUpright(saveAtOutputResolution(), kTall);
    }

    // Half the resolution at twice the scale gives the same pixels, scaled once.
    start();
    vortan->put_AutoCropEnabled(1);
    vortan->put_AutoStraightenEnabled(1);
    vortan->put_FinalResolution(kOutputDpi / 2);
    vortan->put_PercentScale(200);
    expectUpright(save(), kTall);
}

// The small selection lies on the border between red and green, far from the point about which the photo is turned.
TEST_F(Photos, ALevelledOneStaysInPlaceAsTheMirrorComesAndGoes)
{
    startWith(oneOnTheBed(), false);
    vortan->put_AutoCropEnabled(1);
    vortan->put_AutoStraightenEnabled(1);
    preview();
    const LONG middle = get(&IVortan::get_DrawRect).right / 2;
    vortan->put_SelectionRect({middle - 20, 20, middle + 20, 60});
    EXPECT_EQ(quarterColors(saveAtOutputResolution()), "rgrg");
    vortan->put_Mirror(1);
    EXPECT_EQ(quarterColors(saveAtOutputResolution()), "grgr");

    vortan->ResetControls();
    vortan->put_SelectionRect({});
    expectUpright(saveAtOutputResolution(), kTall);
}

// Each photo's skew was found on the bed; a mirrored photo must be turned the other way.
TEST_F(Photos, SeveralMirroredOnesAreEachLevelled)
{
    startWith(threeOnTheBed(), false);
    findSeveral();
    preview();
    for (LONG photo = 0; const Size& size : {kWide, kTall, kSmall}) {
        SCOPED_TRACE(testing::Message() << "photo " << photo);
        photos->put_CurrentPhoto(photo++);
        vortan->put_Mirror(1);
        const Image saved = saveAtOutputResolution();
        expectUpright(Image::rgb(saved.width(), saved.height(),
                                 [&](int x, int y) { return saved.rgbAt(saved.width() - 1 - x, y); }),
                      size);
    }
}

TEST_F(Photos, ThePreviewOfAnotherPhotoComesOnTheTimer)
{
    startWith(threeOnTheBed(), false);
    findSeveral();
    preview();
    const auto before = sink->bands();
    photos->put_CurrentPhoto(1);
    EXPECT_EQ(sink->bands(), before);
    settle();
    EXPECT_GT(sink->bands(), before);
}

// The preview's resolution, 28.4 dpi, is far from a whole number.
TEST_P(PhotosFromEitherSource, SeveralComeOneByOneWithOrWithoutAutomaticCrop)
{
    startWith(threeOnTheBed(), GetParam());
    findSeveral();
    for (const LONG autoCrop : {0, 1}) {
        SCOPED_TRACE(autoCrop ? "automatic crop" : "no automatic crop");
        vortan->put_AutoCropEnabled(autoCrop);
        preview();
        expectPhotos({kWide, kTall, kSmall});
    }
}

TEST_F(Photos, ANewPreviewForgetsThoseOfTheLast)
{
    startWith(threeOnTheBed(), false);
    findSeveral();
    preview();
    scanner->bed = oneOnTheBed();
    preview();
    expectPhotos({kTall});
}

TEST_F(Photos, EachFedSheetIsSearchedWithoutAPreview)
{
    scanner->feeder.height = emptyBed().height;
    scanner->feeder.sheets = {{oneOnTheBed()}, {threeOnTheBed()}};
    start();
    vortan->put_ADFEnabled(1);
    vortan->put_FinalResolution(kOutputDpi);
    findSeveral();

    // Asking for the image's size scans the sheet.
    get(&IVortan::get_TwainImageInfo);
    expectPhotos({kTall});
    get(&IVortan::get_TwainImageInfo);
    expectPhotos({kWide, kTall, kSmall});
}

// The first save scans the bed whole and finds the photos on it; until one is chosen, another save gives the same.
TEST_F(Photos, ASecondSaveWithoutAPreviewIsTheBedAgain)
{
    startWith(threeOnTheBed(), false);
    findSeveral();
    const Image first = saveAtOutputResolution();
    ASSERT_EQ(get(&IMultiPhoto::get_NumberOfPhotos), 3);
    const Image second = saveAtOutputResolution();
    EXPECT_EQ(std::pair(second.width(), second.height()), std::pair(first.width(), first.height()));
    EXPECT_EQ(second.bytes, first.bytes);
}

TEST_F(Photos, EachPreviewedSheetKeepsItsOwn)
{
    scanner->feeder.height = emptyBed().height;
    scanner->feeder.sheets = {{threeOnTheBed()}, {oneOnTheBed()}};
    start();
    vortan->put_ADFEnabled(1);
    findSeveral();
    preview();
    expectPhotos({kWide, kTall, kSmall});
    vortan->NextPageADFMultiPagePreview();
    EXPECT_EQ(get(&IMultiPhoto::get_CurrentPhoto), 0);
    expectUpright(saveAtOutputResolution(), kTall);
}

// A letter bed laid as one picture, previewed as a front end previews it. Prints in its corners, where the bare bed
// shows on about a third of its border or on less of it than a dark colour that the prints' edges share (under the
// usual sensor noise or three times as much), and prints 1.5 or 3 preview pixels from its right or bottom edge are each
// boxed where they lie. One beside an edge is saved without the strip of bed between it and the edge.
TEST_F(Photos, ThoseInTheCornersOrBesideTheEdgesOfALaidLetterBedAreBoxedAndSavedAsThemselves)
{
    enum class Edge { kNone, kRight, kBottom };
    const auto three = [] {
        return std::vector<Print>{{simulated::lakePhoto(), 1800, 1200, Corner::kTopLeft},
                                  {simulated::balloonPhoto(), 1050, 1500, Corner::kBottomLeft},
                                  {simulated::sunflowerPhoto(), 1200, 1800, Corner::kBottomRight}};
    };
    const auto four = [] {
        return std::vector<Print>{{simulated::lakePhoto(), 1200, 800, Corner::kTopLeft},
                                  {simulated::balloonPhoto(), 800, 1200, Corner::kTopRight},
                                  {simulated::sunflowerPhoto(), 800, 1200, Corner::kBottomLeft},
                                  {simulated::lakePhoto(), 1200, 800, Corner::kBottomRight}};
    };
    // Their dark skies and skylines hold more of every side than the bare bed does.
    const auto fourAtNight = [] {
        return std::vector<Print>{{nightPhoto(0), 1200, 1500, Corner::kTopLeft},
                                  {nightPhoto(1), 1200, 1500, Corner::kTopRight},
                                  {nightPhoto(2), 1200, 1500, Corner::kBottomLeft},
                                  {nightPhoto(3), 1200, 1500, Corner::kBottomRight}};
    };
    const auto besideTheRight = [](int32_t gap) {
        return std::vector<Print>{{simulated::balloonPhoto(), 1050, 1500, Corner::kTopRight, gap, 600}};
    };
    const auto besideTheBottom = [](int32_t gap) {
        return std::vector<Print>{{simulated::lakePhoto(), 1800, 1200, Corner::kBottomLeft, 300, gap}};
    };
    const struct {
        const char* name;
        std::vector<Print> prints;
        int32_t inset = 0;
        Edge edge = Edge::kNone;
        double noise = kSensorNoise;
    } beds[] = {
        {"three flush in the corners", three()},
        {"four flush in the corners", four()},
        {"three 8 pixels in", three(), 8},
        {"four 8 pixels in", four(), 8},
        {"four night photos flush in the corners", fourAtNight()},
        {"four night photos flush in the corners, under noise of 6 levels", fourAtNight(), 0, Edge::kNone, 6},
        {"0.02 inch from the right", besideTheRight(6), 0, Edge::kRight},
        {"0.04 inch from the right", besideTheRight(12), 0, Edge::kRight},
        {"0.02 inch from the bottom", besideTheBottom(6), 0, Edge::kBottom},
        {"0.04 inch from the bottom", besideTheBottom(12), 0, Edge::kBottom},
    };
    constexpr LONG kSavedDpi = 150;
    // A lambda, so that a case that fails an assertion leaves the others to run.
    const auto expectBoxedAndSaved = [&](const std::vector<Print>& prints, int32_t inset, Edge edge, double noise) {
        scanner->bed = Scene::of(letterBed(prints, inset, {kBareGrey, kBareGrey, kBareGrey}, noise));
        start();
        vortan->put_AllowedRect({0, 0, 638, 878});
        photos->put_MultiPhotoEnabled(1);
        preview();
        const Image shown = received();
        ASSERT_EQ((tagRECT{0, 0, shown.width(), shown.height()}), kPreview);

        EXPECT_EQ(get(&IMultiPhoto::get_NumberOfPhotos), std::ssize(prints));
        const std::vector<tagRECT> found = allPhotos();
        EXPECT_THAT(found, testing::UnorderedElementsAreArray(whereInPreview(prints, inset, 1)));
        EXPECT_THAT(found,
                    testing::Each(testing::AllOf(testing::Field(&tagRECT::right, testing::Le(kPreview.right)),
                                                 testing::Field(&tagRECT::bottom, testing::Le(kPreview.bottom)))));
        if (edge == Edge::kNone)
            return;

        photos->put_CurrentPhoto(0);
        vortan->put_FinalResolution(kSavedDpi);
        const Image saved = save();
        const Print& print = prints[0];
        EXPECT_NEAR(saved.width(), print.width * kSavedDpi / 300, 2);
        EXPECT_NEAR(saved.height(), print.height * kSavedDpi / 300, 2);
        // The box ends with the preview pixel that holds the photo's edge: 1.5 pixels from the bed's edge, that pixel
        // is half bed, which is one saved pixel.
        const bool right = edge == Edge::kRight;
        const int length = right ? saved.height() : saved.width(), last = (right ? saved.width() : saved.height()) - 1;
        for (const int line : {last - 1, last - 2}) {
            int bare = 0;
            for (int along = 0; along < length; ++along)
                bare += showsTheBareBed(right ? saved.rgbAt(line, along) : saved.rgbAt(along, line));
            EXPECT_LT(bare, length / 10) << (right ? "column " : "row ") << line;
        }
    };
    for (const auto& [name, prints, inset, edge, noise] : beds) {
        SCOPED_TRACE(name);
        expectBoxedAndSaved(prints, inset, edge, noise);
    }
}

// Small prints laid loose and a little turned, alone or two together, are boxed and saved whole: a busy photo's own
// rows, columns and diagonals must not hide the skew of its outline. The level and the large ones are the control.
TEST_F(Photos, LooseTurnedPrintsOnALaidLetterBedAreBoxedAndSavedWhole)
{
    const struct {
        const char* name;
        std::vector<Print> prints;
    } beds[] = {
        {"a small one turned 2.5 degrees", {{simulated::balloonPhoto(), 750, 525, Corner::kTopLeft, 900, 2200, -2.5}}},
        {"a small one turned 1.5 degrees", {{simulated::lakePhoto(), 750, 525, Corner::kTopLeft, 900, 2200, 1.5}}},
        {"two of unequal size turned 3.5 and 4.75 degrees the other way",
         {{simulated::lakePhoto(), 900, 600, Corner::kTopLeft, 400, 500, 3.5},
          {simulated::balloonPhoto(), 525, 750, Corner::kTopLeft, 1300, 1900, -4.75}}},
        {"two of unequal size turned 3 and 2 degrees the other way",
         {{simulated::balloonPhoto(), 1200, 900, Corner::kTopLeft, 400, 500, -3},
          {simulated::sunflowerPhoto(), 750, 525, Corner::kTopLeft, 1300, 1900, 2}}},
        {"a small one level", {{simulated::balloonPhoto(), 750, 525, Corner::kTopLeft, 900, 2200}}},
        {"a large one turned 3 degrees", {{simulated::lakePhoto(), 1800, 1200, Corner::kTopLeft, 300, 600, 3}}},
    };
    constexpr LONG kSavedDpi = 150;
    constexpr double kSavedSlack = 6;  // saved pixels, 0.04 inch
    // A lambda, so that a case that fails an assertion leaves the others to run.
    const auto expectBoxedAndSaved = [&](const std::vector<Print>& prints) {
        scanner->bed = Scene::of(letterBed(prints));
        start();
        vortan->put_AllowedRect({0, 0, 638, 878});
        findSeveral();
        preview();

        const LONG count = get(&IMultiPhoto::get_NumberOfPhotos);
        ASSERT_THAT(allPhotos(), testing::UnorderedElementsAreArray(whereInPreview(prints, 0, 2)));

        for (LONG photo = 0; photo < count; ++photo) {
            photos->put_CurrentPhoto(photo);
            vortan->put_FinalResolution(kSavedDpi);
            const Image saved = save();
            const auto sizeIs = [&](const Print& print) {
                return std::abs(saved.width() - print.width * kSavedDpi / 300.0) <= kSavedSlack &&
                       std::abs(saved.height() - print.height * kSavedDpi / 300.0) <= kSavedSlack;
            };
            EXPECT_TRUE(std::ranges::any_of(prints, sizeIs))
                << "photo " << photo << " saved as " << saved.width() << " x " << saved.height();
        }
    };
    for (const auto& [name, prints] : beds) {
        SCOPED_TRACE(name);
        expectBoxedAndSaved(prints);
    }
}

class Film : public Photos {
protected:
    static constexpr Size kFrame{35 / 25.4, 23.33 / 25.4};

    void previewFilm(bool negatives)
    {
        vortan->put_BrelScanEnabled(1);
        vortan->put_PhotoNegativeEnabled(negatives);
        vortan->put_PercentScaleDefault(100);
        preview();
    }
};

TEST_F(Film, ComesFrameByFrame)
{
    for (const auto& [negatives, frames] : {std::pair{false, 4}, {true, 6}}) {
        start();
        findSeveral();
        previewFilm(negatives);
        ASSERT_EQ(get(&IMultiPhoto::get_NumberOfPhotos), frames);
        for (LONG frame = 0; frame < frames; ++frame) {
            photos->put_CurrentPhoto(frame);
            const Image picture = saveAtOutputResolution();
            EXPECT_NEAR(std::max(picture.width(), picture.height()), kFrame.width * kOutputDpi, 5) << frame;
            EXPECT_NEAR(std::min(picture.width(), picture.height()), kFrame.height * kOutputDpi, 5) << frame;
        }
        EXPECT_THAT(errors(), IsEmpty());
    }
}

TEST_F(Film, ASingleSlideIsCroppedToItsWindow)
{
    Scene holder{1440, 1560, Color::grey(0.002f), {}};
    scanner->adapter.holder.lay(holder.lay(quartered(kFrame), inches(2), inches(3)));
    start();
    vortan->put_AutoCropEnabled(1);
    previewFilm(false);
    expectUpright(saveAtOutputResolution(), kFrame);
}

}  // namespace
}  // namespace dravix::test
