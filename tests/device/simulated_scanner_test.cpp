// The simulated scanner's own parts; its driver is tried by every other test in this folder.
#include <gmock/gmock.h>

#include <random>

#include "simulated/device_file.h"
#include "simulated/paper_path.h"
#include "simulated/samples/samples.h"
#include "simulated/scene/renderer.h"
#include "support/scratch_folder.h"
#include "support/simulated/letter_beds.h"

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
    // The picture's centre is at 6, 6, so it covers the left half of the scene. Each of the 8 x 4
    // pixels takes in 3 x 3 units, and in the stripes one column of the three has a light of 0.9,
    // so the mean is 0.3.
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
        // The pixel lies 50 units right of the centre and 15 above it. At 10 degrees the strip's
        // midline has risen by 8.8 there and the strip reaches up to 19. A tilt the other way
        // would miss the pixel, and so does the upright strip, which spans columns 90 to 110.
        EXPECT_EQ(renderer.renderLine(85)[150].red > 0.5, tilt == 10);
    }
}

// ---- Letter beds at 300 dpi with prints pushed into their corners ----

using test::Corner;
using test::kBareGrey;
using test::letterBed;
using test::nightPhoto;
using test::Print;
using test::Srgb;
using test::srgbColor;

// A print with a light grey background, nearly flat: a dark vase before a wall, under faint grain.
Picture paleWall()
{
    // The generator starts at the same seed in each call, so the grain repeats as long as the
    // pixels are asked for in the same order. It is within 1.5 levels either way; the wall runs
    // from 220 at the top to nearly 232 at the bottom.
    return {600, 900, 150, [random = std::mt19937(7)](int32_t x, int32_t y) mutable {
                const double grain = (random() / 0x1p32 - 0.5) * 3;
                const bool vase = std::hypot((x - 300) / 110.0, (y - 560) / 200.0) < 1;
                const double wall = 220 + 12.0 * y / 900 + grain;
                return toPixel(vase ? srgbColor(60 + grain, 35, 30) : srgbColor(wall, wall, wall));
            }};
}

// Four prints whose light background shows on more of the border than the bare bed does, which is 14 % of it.
std::vector<Print> fourPrintsOnePale()
{
    // On a letter bed of 2550 x 3300 units the border is 11700 long. The pale wall holds 1200 of
    // the top and 1800 of the left side, 3000 in all or 26 %, while the gaps between the prints
    // add up to 300 + 450 + 600 + 250 = 1600, or 14 %.
    return {{paleWall(), 1200, 1800, Corner::kTopLeft},
            {balloonPhoto(), 1050, 1500, Corner::kTopRight},
            {lakePhoto(), 1500, 1050, Corner::kBottomLeft},
            {sunflowerPhoto(), 800, 1200, Corner::kBottomRight}};
}

// Their dark skies and skylines hold more of three sides than the bare bed does.
std::vector<Print> fourNightPhotos()
{
    return {{nightPhoto(0), 1200, 1500, Corner::kTopLeft},
            {nightPhoto(1), 1200, 1500, Corner::kTopRight},
            {nightPhoto(2), 1200, 1500, Corner::kBottomLeft},
            {nightPhoto(3), 1200, 1500, Corner::kBottomRight}};
}

int32_t lidLevelOf(const Scene& scene) { return greyLevel(scene.ground.luminance()); }

// The sensor noise moves the median of the bare bed by less than a level. The pale blue sheet, sRGB (215, 228, 245), is
// 0.762 linear, or 225.4 at gamma 2.2; a lid need not be grey. The grey of sRGB 248 is 247.8 at gamma 2.2, on the face
// between the cubes of levels 240 to 247 and 248 to 255; that of sRGB 212, 8 levels below the pale wall, is 210.9.
TEST(SimulatedScene, TheGroundOfALaidPictureIsTheBareBedThatPrintsInItsCornersLeave)
{
    const struct {
        const char* name;
        std::vector<Print> prints;
        // The colour of the bed and the level expected for the lid are given apart, since the
        // first is sRGB and the second goes by gamma 2.2: 212 becomes 211. A case that names
        // neither has the usual grey bed.
        Srgb bare = {kBareGrey, kBareGrey, kBareGrey};
        int32_t lid = kBareGrey;
    } beds[] = {
        {"three, 27 % bare",
         {{lakePhoto(), 1800, 1200, Corner::kTopLeft},
          {balloonPhoto(), 1050, 1500, Corner::kBottomLeft},
          {sunflowerPhoto(), 1200, 1800, Corner::kBottomRight}}},
        {"four, 32 % bare",
         {{lakePhoto(), 1200, 800, Corner::kTopLeft},
          {balloonPhoto(), 800, 1200, Corner::kTopRight},
          {paleWall(), 800, 1200, Corner::kBottomLeft},
          {sunflowerPhoto(), 1200, 800, Corner::kBottomRight}}},
        {"four, 14 % bare, one pale", fourPrintsOnePale()},
        {"four on a pale blue sheet", fourPrintsOnePale(), {215, 228, 245}, 225},
        {"four of one print",
         {{sunflowerPhoto(), 1200, 1500, Corner::kTopLeft},
          {sunflowerPhoto(), 1200, 1500, Corner::kTopRight},
          {sunflowerPhoto(), 1200, 1500, Corner::kBottomLeft},
          {sunflowerPhoto(), 1200, 1500, Corner::kBottomRight}}},
        {"four night photos", fourNightPhotos()},
        {"four night photos on a bed of sRGB 248", fourNightPhotos(), {248, 248, 248}, 248},
        {"four, one pale, on a bed of sRGB 212", fourPrintsOnePale(), {212, 212, 212}, 211},
        {"two night photos at the bottom",
         {{balloonPhoto(), 1050, 1500, Corner::kTopLeft},
          {lakePhoto(), 1200, 1500, Corner::kTopRight},
          {nightPhoto(4), 1200, 1500, Corner::kBottomLeft},
          {nightPhoto(5), 1200, 1500, Corner::kBottomRight}}},
        {"a pale wall of 8 x 10 inches", {{paleWall(), 2400, 3000, Corner::kTopLeft}}},
    };
    for (const auto& [name, prints, bare, lid] : beds) {
        // Each bed is tried four times: with the prints right at the edge and 8 units in, and each
        // of these under the usual noise and under one of 6.
        for (const int32_t inset : {0, 8}) {
            for (const double noise : {test::kSensorNoise, 6.0})
                EXPECT_NEAR(lidLevelOf(Scene::of(letterBed(prints, inset, bare, noise))), lid, 1)
                    << name << ", " << inset << " in, noise " << noise;
        }
    }
}

TEST(SimulatedScene, TheDriverReportsTheBareBedsGreyAsTheLidUnlessTheDeviceNamesOne)
{
    const auto device = std::make_shared<Device>();
    device->description.bed = Scene::of(letterBed(fourPrintsOnePale(), 0));
    platform::ComPtr<IPellamScanner10> driver;
    ASSERT_EQ(driverFactory(device)->CreateInstance(nullptr, IPellamScanner10::kIid, driver.putVoid()), S_OK);
    for (const std::optional<int32_t> named : {std::optional<int32_t>{}, std::optional<int32_t>{200}}) {
        // The driver is made once and the description changes under it, so the level has to be
        // read at each call. A level that is named must come back exactly; the measured one may be
        // off by one.
        device->description.lidLevel = named;
        TdeviceDefaults defaults{};
        ASSERT_EQ(driver->GetDeviceDefaults(&defaults), S_OK);
        EXPECT_NEAR(defaults.m_lidLevel, named.value_or(kBareGrey), named ? 0 : 1);
    }
}

TEST(SimulatedFeeder, FeedsBacksAfterFrontsAndHoldsASheetUntilItIsEjected)
{
    // The width serves as the page number, so the widths fed tell the order of the pages.
    const auto page = [](int32_t number) { return Scene{number, 1, {}, {}}; };
    Feeder feeder;
    feeder.sheets = {{page(1), page(2)}, {page(3), page(4)}, {page(5)}};
    PaperPath path;
    std::vector<int32_t> fed;
    // Duplex gives front 1 and then its back, 2. The third feed is simplex and takes front 3; back
    // 4 is never fed, since the next feed goes on to the sheet with page 5.
    for (const bool duplex : {true, true, false})
        fed.push_back(path.feed(feeder, duplex, true)->width);
    // A held sheet is fed again until eject() lets it go, hence 5 twice, and after that no page
    // waits.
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
    // The file's 2 pixels at 150 dpi cover 4 units at 300. sRGB 128 is 0.2159 of full light, so
    // the red below is 14146 of 65535.
    EXPECT_EQ(description.bed.width, 4);
    EXPECT_EQ(description.bed.things[0].picture.pixels()[0], (Pixel{14146, 0, 65535}));
    ASSERT_EQ(description.feeder.sheets.size(), 2u);
    EXPECT_TRUE(!description.feeder.sheets[0].back && description.feeder.sheets[1].back);
    // The fault is set for the second use and for those after it, so the first read still
    // succeeds.
    for (const HRESULT expected : {S_OK, PELLAM_E_ADF_JAM, PELLAM_E_ADF_JAM})
        EXPECT_EQ(device.script.enter({"ReadData"}), expected);
}

TEST(SimulatedDeviceFile, NamesWhatIsWrong)
{
    const test::ScratchFolder folder;
    // The second text is what the message has to contain: the key or the file to look at. A fault
    // with the code 0 cannot stand, as that HRESULT means success.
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
