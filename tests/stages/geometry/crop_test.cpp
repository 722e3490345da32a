/*
 * Checks how the crop stage cuts a selected area out of an image file. Some tests run the stage
 * alone behind an ImageSource, others save through the rig's whole output chain. The images carry
 * their own coordinates as colours, so a wrong origin, scale or fill shows up in the pixel values.
 * Cutting depends on the ScanFromFile setting, and areas are given in bed units, 300 to the inch.
 */
#include "geometry_rig.h"
#include "pipeline/registry_keys.h"

namespace dravix::test {
namespace {

class Crop : public GeometryRig {
protected:
    // Without this setting the stage passes images through whole. GeometryRig, with its
    // PrivateEnvironment, is constructed before this line runs.
    Crop() { kFileSourceKey.setNumber("ScanFromFile", 1); }

    // Runs one pass of the crop stage alone. The source lives only for this call, so the stage
    // must be linked afresh before its next pass, as each call does.
    Status cut(const Trect& area, Image file, Image& result)
    {
        bus.setParamRect(kParamScanRect, area);
        ImageSource source(bus.root(), std::move(file));
        // Makes the lines arrive in small portions, so an area's top and bottom edges can fall
        // inside or between them.
        source.mostLinesAtOnce = 5;
        return tryPass(link({&source, &crop}), result);
    }
};

TEST_F(Crop, SavesTheSelectedAreaAtAnyResolution)
{
    // Top 30, left 60, 300 units each way: one square inch, so the saved image must measure
    // exactly dpi by dpi pixels.
    bus.setParamRect(kParamScannerSelectionRect, {30, 60, 330, 360});
    for (int fileDpi : {100, 300}) {
        Image file = Image::rgb(fileDpi * 2, fileDpi * 2, [&](int x, int y) {
            return Rgb{x * 300 / fileDpi, y * 300 / fileDpi, 40000};  // in bed units
        });
        file.format.m_xResolution = file.format.m_yResolution = fileDpi;
        for (int dpi : {150, 300, 600}) {
            SCOPED_TRACE(testing::Message() << fileDpi << " to " << dpi);
            bus.setParam(kParamFinalResolution, dpi);
            const Image saved = save(file);
            ASSERT_EQ(saved.width(), dpi);
            ASSERT_EQ(saved.height(), dpi);
            EXPECT_EQ(saved.format.m_xResolution, dpi);
            EXPECT_EQ(saved.rgbAt(0, 0), (Rgb{60, 30, 40000}));
            // Two file pixels plus one output pixel, in bed units. From 100 to 150 dpi that is 6 +
            // 2 = 8.
            const double slack = 2.0 * 300 / fileDpi + 300.0 / dpi;
            EXPECT_NEAR(saved.at(dpi - 1, dpi - 1, 0), 360, slack);
            EXPECT_NEAR(saved.at(dpi - 1, dpi - 1, 1), 330, slack);
            EXPECT_EQ(saved.at(dpi / 2, dpi / 2, 2), 40000);
        }
    }
}

constexpr Rgb kWhite{0xFFFF, 0xFFFF, 0xFFFF};

// As a scanner's glass would, the file gives white wherever the area reaches past it.
TEST_F(Crop, KeepsTheAreaPastTheImageWhiteAndRefusesAnAreaOffIt)
{
    Image result;
    // The area is 60 by 75. Only columns 30 to 49 of the file lie in it, hence x < 20, and its
    // first five rows lie above the image.
    ASSERT_EQ(cut({-5, 30, 70, 90}, positions(50, 40), result), kNoError);
    EXPECT_EQ(result.bytes, Image::rgb(60, 75, [](int x, int y) {
                                return x < 20 && y >= 5 && y < 45 ? Rgb{30 + x, y - 5, 40000} : kWhite;
                            }).bytes);
    // The area starts at column 60 of an image 50 wide, so nothing overlaps.
    EXPECT_EQ(cut({10, 60, 20, 90}, positions(50, 40), result), kProgrammerError);
}

// The scalers are asked for the whole area; the part on the image must not be stretched to fill it.
TEST_F(Crop, SavesAnAreaPastTheImageAtItsOwnSize)
{
    Image file = positions(100, 100);
    file.format.m_xResolution = file.format.m_yResolution = 100;
    // At 100 dpi, 150 bed units are 50 file pixels. Half of each side is therefore image, ending
    // at file pixel 99, and the rest is white.
    bus.setParamRect(kParamScannerSelectionRect, {150, 150, 450, 450});
    bus.setParam(kParamFinalResolution, 100);
    const Image saved = save(file);
    ASSERT_EQ(saved.width(), 100);
    ASSERT_EQ(saved.height(), 100);
    EXPECT_EQ(saved.rgbAt(0, 0), (Rgb{50, 50, 40000}));
    EXPECT_EQ(saved.rgbAt(49, 49), (Rgb{99, 99, 40000}));
    for (const auto& [x, y] : {std::pair{50, 0}, {0, 50}, {99, 99}})
        EXPECT_EQ(saved.rgbAt(x, y), kWhite) << x << ", " << y;
}

TEST_F(Crop, DecidesAnewForEachPass)
{
    Image file = positions(50, 40);
    file.format.m_xResolution = file.format.m_yResolution = 150;
    ImageSource source(bus.root(), file);
    bus.setParamRect(kParamScanRect, {20, 40, 60, 80});
    // Linked once for all the passes below, so a change of setting has to take effect without
    // relinking.
    link({&source, &crop});

    kFileSourceKey.setNumber("ScanFromFile", 0);
    EXPECT_EQ(runPass(crop).bytes, file.bytes);
    kFileSourceKey.setNumber("ScanFromFile", 1);
    // At 150 dpi the area starts at pixel (20, 10) and is 20 lines high. The second pass must not
    // cut from the first one's result.
    for (int pass = 0; pass < 2; ++pass) {
        const Image result = runPass(crop);
        EXPECT_EQ(result.rgbAt(0, 0), (Rgb{20, 10, 40000}));
        EXPECT_EQ(crop.getOutputFormat().m_height, 20);
    }
}

TEST_F(Crop, CountsFromTheScanOffsetAndDoesNotCutTwice)
{
    Image result;
    bus.setParamPoint(kParamScanOffset, {7, 3});
    ASSERT_EQ(cut({10, 10, 20, 20}, positions(50, 40), result), kNoError);
    EXPECT_EQ(result.rgbAt(0, 0), (Rgb{17, 13, 40000}));

    Image served = positions(30, 30);
    // The image already covers exactly the wanted area, so it comes through byte for byte, even
    // with the scan offset still set.
    served.format.m_area = {10, 10, 40, 40};
    ASSERT_EQ(cut(served.format.m_area, served, result), kNoError);
    EXPECT_EQ(result.bytes, served.bytes);
}

TEST_F(Crop, ReadsInBandsWhateverIsAskedFor)
{
    ImageSource source(bus.root(), positions(1000, 900));
    bus.setParamRect(kParamScanRect, {400, 0, 900, 10});
    // 500 lines are asked for, and 400 more lie above the area; neither may reach the source as
    // one large request.
    EXPECT_EQ(runPass(link({&source, &crop}), 500).height(), 500);
    EXPECT_LT(std::ranges::max(source.requests), 100);
}

}  // namespace
}  // namespace dravix::test
