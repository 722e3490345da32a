// Photos and film frames come back cut out and upright, by every route that an output can take.
#include <cmath>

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
