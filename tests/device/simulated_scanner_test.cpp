// The simulated scanner's own parts; its driver is tried by every other test in this folder.
#include <gmock/gmock.h>

#include "simulated/device_file.h"
#include "simulated/paper_path.h"
#include "simulated/scene/renderer.h"
#include "support/scratch_folder.h"

namespace dravix::simulated {
namespace {

using namespace std::string_view_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

// 2 x 1 pixels at 150 dpi: sRGB (128, 0, 255), then white.
constexpr std::string_view kSmallBmp =
    "BM\x3E\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\2\0\0\0\1\0\0\0\1\0\x18\0\0\0\0\0\x08\0\0\0\x12\x17\0\0\x12\x17\0\0"
    "\0\0\0\0\0\0\0\0\xFF\0\x80\xFF\xFF\xFF\0\0"sv;

TEST(SimulatedScene, APixelIsTheMeanOfTheLightOnIt)
{
    const Picture stripes(12, 12, 300, [](int x, int) { return toPixel(Color::grey(x % 3 == 0 ? 0.9f : 0)); });
    Scene scene{24, 12, Color::grey(1), {}};
    scene.lay(stripes, 6, 6);
    Renderer renderer(scene, {0, 0, 24, 12, 8, 4});
    const std::span line = renderer.renderLine(1);
    for (int x = 0; x < 8; ++x)
        EXPECT_NEAR(line[x].green, x < 4 ? 0.3 : 1, 1e-4) << x;
}

TEST(SimulatedScene, ATiltedPictureKeepsItsAreaAndRisesToTheRight)
{
    for (const double tilt : {10.0, 90.0}) {
        const Scene scene{200, 200, {}, {{Picture::flat(Color::grey(1)), 100, 100, 120, 20, tilt}}};
        Renderer renderer(scene, {0, 0, 200, 200, 200, 200});
        double area = 0;
        for (int y = 0; y < 200; ++y) {
            for (const Color color : renderer.renderLine(y))
                area += color.red;
        }
        EXPECT_NEAR(area, 2400, 3);
        EXPECT_EQ(renderer.renderLine(85)[150].red > 0.5, tilt == 10);
    }
}

TEST(SimulatedFeeder, FeedsBacksAfterFrontsAndHoldsASheetUntilItIsEjected)
{
    const auto page = [](int32_t number) { return Scene{number, 1, {}, {}}; };
    Feeder feeder;
    feeder.sheets = {{page(1), page(2)}, {page(3), page(4)}, {page(5)}};
    PaperPath path;
    std::vector<int32_t> fed;
    for (const bool duplex : {true, true, false})
        fed.push_back(path.feed(feeder, duplex, true)->width);
    feeder.holdsSheet = true;
    for (int round = 0; round < 2; ++round)
        fed.push_back(path.feed(feeder, false, true)->width);
    EXPECT_THAT(fed, ElementsAre(1, 2, 3, 5, 5));
    path.eject(feeder);
    EXPECT_FALSE(path.pageWaits(feeder));
}

TEST(SimulatedDeviceFile, DescribesTheDeviceItsPicturesAndItsFaults)
{
    const test::ScratchFolder folder;
    test::writeFile(folder / "small.bmp", kSmallBmp);
    test::writeFile(folder / "device.ini",
                    "[Device]\nModel=Q101\nVersion=3\nBed=small.bmp\n[Optics]\nResolutions=75, 300\n"
                    "[Feeder]\nSheets=small.bmp, small.bmp\nBacks=, small.bmp\n"
                    "[Faults]\nFault1=ReadData, 0x8004000A, 2, always\n");
    Device device;
    loadDevice(folder / "device.ini", "", device);

    const Description& description = device.description;
    EXPECT_EQ(description.identity.model, u"Q101");
    EXPECT_EQ(description.version, 3);
    EXPECT_THAT(description.optics.resolutions, ElementsAre(75, 300));
    EXPECT_EQ(description.bed.width, 4);
    EXPECT_EQ(description.bed.things[0].picture.pixels()[0], (Pixel{14146, 0, 65535}));
    ASSERT_EQ(description.feeder.sheets.size(), 2u);
    EXPECT_TRUE(!description.feeder.sheets[0].back && description.feeder.sheets[1].back);
    for (const HRESULT expected : {S_OK, PELLAM_E_ADF_JAM, PELLAM_E_ADF_JAM})
        EXPECT_EQ(device.script.enter({"ReadData"}), expected);
}

TEST(SimulatedDeviceFile, NamesWhatIsWrong)
{
    const test::ScratchFolder folder;
    const std::pair<const char*, const char*> cases[] = {{"[Device]\nVersion=11", "Version"},
                                                         {"[Optics]\nHighest=many", "Highest"},
                                                         {"[Faults]\nFault1=Open, 0", "Fault1"},
                                                         {"[Adapter]\nFilm=absent.tif", "absent.tif"}};
    Device device;
    for (const auto& [text, named] : cases) {
        test::writeFile(folder / "device.ini", text);
        EXPECT_THAT([&] { loadDevice(folder / "device.ini", "", device); },
                    ThrowsMessage<std::runtime_error>(HasSubstr(named)));
    }
    EXPECT_THROW(loadDevice(folder / "absent.ini", "", device), std::runtime_error);
}

}  // namespace
}  // namespace dravix::simulated
