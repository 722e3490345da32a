// Automatic exposure and colour, from the preview to the saved picture.
#include <cmath>

#include "system/support/session_test.h"

namespace dravix::test {
namespace {

using simulated::Color;

// Scans simulated grey or tinted ramps and checks what automatic exposure and colour make of them,
// in the highlight and shadow figures and in the saved pixels. A test lays a ramp on the bed or in
// the adapter's holder, starts the session and lets exposeAutomatically switch the corrections on
// over the whole picture. savedAt then samples a fresh save, so it shows the settings in force at
// that moment.
class AutoExposure : public SessionTest {
protected:
    // Its colour goes from shade 0 to 1 across the middle three quarters, the part that is analysed.
    static simulated::Scene gradient(const std::function<Color(double shade)>& colorOf)
    {
        // Shade is 0 up to x = 75, 0.5 at x = 300 and 1 from x = 525 on; the clamp keeps both
        // margins flat.
        return simulated::Scene::of({600, 600, 300, [colorOf](int32_t x, int32_t) {
                                         return toPixel(colorOf(std::clamp((x - 75) / 450.0, 0.0, 1.0)));
                                     }});
    }

    static simulated::Scene ramp(double darkest, double lightest, Color tint = Color::grey(1))
    {
        // The ends are given as sample values, so the middle of ramp(3000, 30000) is 16500. The
        // tint then lowers single channels below that.
        return gradient([=](double shade) { return tint * float(std::lerp(darkest, lightest, shade) / kMaxSample); });
    }

    // The saved colour at this share of the width.
    Rgb savedAt(double across)
    {
        // The share must stay below 1, since 1 would ask for the column after the last.
        vortan->put_FinalResolution(100);
        const Image image = save();
        return image.rgbAt(int(across * image.width()), image.height() / 2);
    }

    void exposeAutomatically()
    {
        vortan->put_AutoExposureEnabled(1);
        vortan->put_AutoColorEnabled(1);
        preview();
        // The page analysis takes the light end of a ramp for the lid.
        vortan->SelectAll();
        settle();
    }

    // Red over blue, less one: 0 is neutral and more is reddish. A tint of 1 to 0.85 gives about
    // 0.18.
    static double castOf(const Rgb& color) { return double(color[0]) / color[2] - 1; }
    LONG highlight() const { return get(&IVortan::get_Highlight); }
    LONG shadow() const { return get(&IVortan::get_Shadow); }
};

TEST_F(AutoExposure, WidensADullPrintAndLessensItsCast)
{
    scanner->bed = ramp(3000, 30000, {1, 0.85f, 0.85f});
    start();
    preview();
    // Taken before the automatic settings go on, as the baseline for the comparisons below.
    const Rgb dark = savedAt(0.05), middle = savedAt(0.5), light = savedAt(0.95);

    exposeAutomatically();
    EXPECT_EQ(highlight(), 40);
    EXPECT_EQ(shadow(), -69);
    EXPECT_LT(savedAt(0.05)[1], dark[1] - 2000);
    EXPECT_GT(savedAt(0.95)[1], light[1] + 2000);
    EXPECT_LT(castOf(savedAt(0.5)), castOf(middle));
}

TEST_F(AutoExposure, RestoresAFadedPrint)
{
    scanner->bed = ramp(8000, 45000, {1, 0.8f, 0.65f});
    start();
    exposeAutomatically();
    // The cast must still be there with automatic colour alone, so that its loss below is the work
    // of the faded colour setting.
    EXPECT_GT(castOf(savedAt(0.5)), 0.1);
    vortan->put_AutoFadedColorEnabled(1);
    EXPECT_NEAR(castOf(savedAt(0.5)), 0, 0.03);
    EXPECT_NEAR(highlight(), 43, 1);
}

TEST_F(AutoExposure, BringsASlideUpToWhite)
{
    scanner->adapter.holder.lay(ramp(500, 30000));
    start();
    vortan->put_BrelScanEnabled(1);
    exposeAutomatically();
    EXPECT_NEAR(highlight(), 69, 1);
    EXPECT_GT(savedAt(0.95)[1], 63000);
}

TEST_F(AutoExposure, SavesANegativeAsAPositiveInEveryImageType)
{
    // The light let through falls from 0.63 at shade 0 to 0.063 at shade 1, so the densest end of
    // the film must be saved as the lightest.
    scanner->adapter.holder.lay(gradient([](double shade) {
        return Color{1, 0.794f, 0.631f} * float(std::pow(10, -0.2 - shade));
    }));
    start();
    vortan->put_BrelScanEnabled(1);
    vortan->put_PhotoNegativeEnabled(1);
    exposeAutomatically();
    EXPECT_NEAR(get(&IVortan::get_MidtoneGamma), -20, 8);
    EXPECT_NEAR(castOf(savedAt(0.6)), 0, 0.08);

    for (VN_IMAGE_TYPE type : {VN_COLOR, VN_GRAYSCALE, VN_BWBITMAP}) {
        vortan->put_ImageType(type);
        EXPECT_LT(savedAt(0.1)[1], 10000) << type;
        EXPECT_GT(savedAt(0.9)[1], 50000) << type;
    }
}

TEST_F(AutoExposure, EachPhotoKeepsWhatWasFoundForIt)
{
    scanner->bed = ramp(1000, 60000);
    start();
    preview();
    photos->put_MultiPhotoEnabled(1);

    std::vector<std::pair<LONG, LONG>> found;
    for (const tagRECT& photo : {tagRECT{10, 20, 110, 200}, tagRECT{140, 20, 250, 200}}) {
        photos->AddPhoto(photo);
        vortan->AutoExpose();
        settle();
        found.emplace_back(highlight(), shadow());
        photos->AddPhoto({});
    }
    // The first photo lies on the darker part of the ramp and so needs the higher highlight.
    EXPECT_GT(found[0].first, found[1].first);
    // Coming back to the first photo shows that choosing the second did not overwrite its figures.
    for (LONG photo : {0, 1, 0}) {
        photos->put_CurrentPhoto(photo);
        settle();
        EXPECT_EQ(std::pair(highlight(), shadow()), found[photo]) << photo;
    }
}

}  // namespace
}  // namespace dravix::test
