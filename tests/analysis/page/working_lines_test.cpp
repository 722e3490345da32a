// What is done to the lines before a finder sees them: reduction, margins, fixtures, lid patterns and photo windows.
#include "analysis/page/working_lines.h"

#include "analysis/page/lid_removal.h"
#include "analysis/page/page_fixtures.h"
#include "analysis/page/photo_layout.h"
#include "pipeline/dib.h"
#include "platform/file.h"
#include "support/private_environment.h"

namespace dravix::test {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;

constexpr uint8_t kLid = 250;

// Working values are the high bytes themselves.
std::vector<uint8_t> convertLine(const Image& scan, const ScannerTraits& scanner, int row, uint8_t lid = kLid)
{
    // The row number only places the line on the bed. The samples come from row 0 of the scan
    // whatever `row` says, so a scan passed here must not vary from row to row.
    const WorkingGeometry geometry = WorkingGeometry::of(scan.format, false);
    // A gamma of 1 with a slope limit too high to matter keeps the curve straight, so a sample of
    // 9 << 8 comes out as 9.
    const WorkingLines lines(scan.format, geometry, scanner, buildGammaTable(1.0, 1000));
    std::vector<uint16_t> input(scan.width() * scan.format.m_channels);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = scan.at(static_cast<int>(i) / scan.format.m_channels, 0, i % scan.format.m_channels);
    std::vector<uint8_t> working(geometry.format.rowBytes());
    lines.convert(input, row, lid, working);
    return working;
}

TEST(WorkingLines, TheScanIsHalvedUntilItIsCoarseEnough)
{
    TimageFormat format = Image::blank(kPixelRgb16, 2550, 3).format;
    format.m_yResolution = 200;
    const WorkingGeometry bed = WorkingGeometry::of(format, false);
    // 2550 / 4 is 637.5 and 3 / 2 is 1.5: columns and rows that do not fill a whole step are
    // dropped.
    EXPECT_THAT((std::array{bed.columnStep, bed.rowStep, bed.format.width, bed.format.height, bed.format.resolution}),
                ElementsAre(4, 2, 637, 1, 75));
    EXPECT_EQ(WorkingGeometry::of(format, true).format.resolution, 150);

    // The first column of each four is kept, not their mean, and the leftover columns 12 and 13
    // make no fourth value.
    EXPECT_THAT(convertLine(Image::grey(14, 4, [](int x, int) { return x << 8; }), {}, 4), ElementsAre(0, 4, 8));
}

TEST(WorkingLines, TheGammaCurveStartsStraight)
{
    // 255 (20 / 255)^(1 / 2.2) is 80.2: the first chord that is not steeper than 4.
    const GammaTable limited = buildGammaTable(2.2, 4);
    // Up to level 20 the curve is a line of slope 4, so 10 gives 40. Above that it follows the
    // power: 255 (128 / 255)^(1 / 2.2) is 186.4.
    EXPECT_THAT((std::array{limited[1], limited[10], limited[20], limited[128], limited[255]}),
                ElementsAre(4, 40, 80, 186, 255));
    // 255 (1 / 255)^(1 / 2.2) is 20.5, far below a slope of 1000, so the pure power remains.
    EXPECT_EQ(buildGammaTable(2.2, 1000)[1], 21);
}

TEST(WorkingLines, MarginsArePaintedLikeTheLid)
{
    const Image scan = Image::grey(32, 400, [](int, int) { return 9 << 8; });
    ScannerTraits scanner;
    // Edges run left, top, right, bottom, and the last column and row belong to the region. A
    // working value covers four scan columns and is painted whole once a margin touches it: 0 to 4
    // reaches into the second value, 29 to 31 only into the eighth.
    scanner.bedRegions = {{TbedRegion::kMargin, 0, 0, 4, 400},
                          {TbedRegion::kMargin, 29, 0, 31, 400},
                          {TbedRegion::kMargin, 0, 0, 31, 8},
                          {TbedRegion::kMargin, 0, 380, 31, 400}};
    // Row 8 is the last of the top margin and row 380 the first of the bottom one; row 12 between
    // them meets only the side margins.
    EXPECT_THAT(convertLine(scan, scanner, 8), Each(kLid));
    EXPECT_THAT(convertLine(scan, scanner, 12), ElementsAre(kLid, kLid, 9, 9, 9, 9, 9, kLid));
    EXPECT_THAT(convertLine(scan, scanner, 380), Each(kLid));

    // An edge at the largest int must not overflow when it is scaled or stepped past. The whole
    // line is expected to be lid, columns before 30 included.
    scanner.bedRegions = {{TbedRegion::kMargin, 30, 0, INT32_MAX, 400}};
    EXPECT_THAT(convertLine(scan, scanner, 200), Each(kLid));
}

TEST(WorkingLines, TheGreysOfAMarkedAreaBecomeLid)
{
    // Light grey, red, white and dark grey in the area, and light grey beside it.
    const std::array<Rgb, 5> colors{{{120, 120, 120}, {200, 60, 60}, {245, 245, 245}, {30, 30, 30}, {120, 120, 120}}};
    // At 75 dpi the line is not reduced, but the region keeps its own scale of four units to a
    // pixel: its right edge of 12 falls on pixel 3, so pixel 4 lies outside.
    const Image scan = at(75, Image::rgb(5, 9, [&](int x, int) {
                              return Rgb{colors[x][0] << 8, colors[x][1] << 8, colors[x][2] << 8};
                          }));
    const auto reds = [&](const char* model, uint32_t flags, bool attachment, uint8_t lid) {
        ScannerTraits scanner;
        scanner.model = model;
        scanner.adapterReady = attachment;
        scanner.bedRegions = {{flags, 0, 0, 12, 36}};
        const std::vector<uint8_t> line = convertLine(scan, scanner, 5, lid);
        return std::array{line[0], line[3], line[6], line[9], line[12]};
    };
    // kMarkedA replaces the greys 120 and 30 and spares red and white, while kMarkedB replaces all
    // four colours in the area.
    EXPECT_THAT(reds("", TbedRegion::kMarkedA, true, kLid), ElementsAre(kLid, 200, 245, kLid, 120));
    EXPECT_THAT(reds("", TbedRegion::kMarkedB, true, kLid), ElementsAre(kLid, kLid, kLid, kLid, 120));
    // The fill is the lid level passed in, here 65. With a lid of 250 the same model and flag
    // change nothing, as the last case below shows.
    EXPECT_THAT(reds("Q113", TbedRegion::kMarkedA, true, 65), ElementsAre(65, 200, 245, 65, 120));

    const auto untouched = ElementsAre(120, 200, 245, 30, 120);
    EXPECT_THAT(reds("", TbedRegion::kMarkedB, false, kLid), untouched);
    EXPECT_THAT(reds("Q105", TbedRegion::kMarkedA, true, kLid), untouched);
    EXPECT_THAT(reds("Q113", TbedRegion::kMarkedA, true, kLid), untouched);
}

class LidRemoval : public ::testing::Test {
protected:
    static constexpr int kSide = 60;

    // Plain, but for one dark dot.
    static int lidAt(int x, int y) { return x == 30 && y == 30 ? 100 : 200; }

    // A header for padded 24-bit rows, followed by the pixels. Rows of 60 pixels take 180 bytes, a
    // multiple of four, so the unpadded working rows can be appended as they are; another kSide
    // could need padding.
    std::vector<uint8_t> templateFile(int height = kSide) const
    {
        TimageFormat format = Image::blank(kPixelBgr8Padded, kSide, height).format;
        CDibHeader dib;
        dib.setFormat(format);
        std::vector<uint8_t> file = dib.filePrologue();
        const WorkingImage lid = workingImage({kSide, height, kRgbChannels, 75}, lidAt);
        file.insert(file.end(), lid.bytes.begin(), lid.bytes.end());
        return file;
    }

    static ScannerTraits model(const std::string& name)
    {
        ScannerTraits scanner;
        scanner.model = name;
        return scanner;
    }

    static bool loads(const std::string& name, int dpi)
    {
        return TlidRemoval::loadTemplate(model(name), {kSide, kSide, 1, dpi}, kLid).has_value();
    }

    PrivateEnvironment environment;
};

TEST_F(LidRemoval, PaintsWhatLooksLikeTheLidNearby)
{
    // The template has 60 columns and 50 rows but the image 65 and 60, so the dots at (62, 20) and
    // (30, 50) have no lid to be compared with and stay.
    writeFile(environment.module / "lid75.kvp", templateFile(50));
    // A level may differ by 28 from a template level up to 9 columns and 6 rows away. So 128
    // passes against the dark dot of 100 and 129 does not; (39, 36) still reaches that dot, while
    // (40, 30) and (30, 37) are one step too far. At (2, 2) the plain 200 allows 172 but not 171.
    const struct {
        int x, y, level;
        bool removed;
    } cases[] = {
        {30, 30, 128, true},  {30, 30, 129, false}, {39, 36, 72, true}, {21, 24, 100, true},  {40, 30, 100, false},
        {30, 37, 100, false}, {2, 2, 172, true},    {2, 2, 171, false}, {62, 20, 200, false}, {30, 50, 200, false},
    };
    for (const int channels : {1, kRgbChannels}) {
        for (const auto& dot : cases) {
            const WorkingFormat format{kSide + 5, kSide, channels, 75};
            WorkingImage image =
                workingImage(format, [&](int x, int y) { return x == dot.x && y == dot.y ? dot.level : 200; });
            auto removal = TlidRemoval::loadTemplate(model("Q103"), format, kLid);
            ASSERT_TRUE(removal);
            // apply() is given no row number, so the removal has to count the rows itself: they go
            // in from the top, once each, and each image gets a newly loaded template.
            for (int y = 0; y < format.height; ++y)
                removal->apply(image.row(y));
            EXPECT_EQ(image.pixel(dot.x, dot.y)[channels - 1], dot.removed ? kLid : dot.level) << dot.x << ',' << dot.y;
        }
    }
}

TEST_F(LidRemoval, NeedsAWholeTemplateForTheModelAndResolution)
{
    EXPECT_FALSE(TlidRemoval::isNeeded(model("X1")));
    for (const char* name : {"lidX1100.bmp", "lid100.kvq"})
        writeFile(environment.module / name, templateFile());
    // The file name joins "lid", the model and the resolution, so lidX1100.bmp serves X1 at 100
    // dpi only. isNeeded() asks without a resolution.
    EXPECT_TRUE(TlidRemoval::isNeeded(model("X1")));
    EXPECT_TRUE(loads("X1", 100));
    EXPECT_FALSE(loads("X1", 75));
    EXPECT_FALSE(loads("X1", 150));
    // Only lid100.kvq can serve this model here, although 150 dpi is asked for.
    EXPECT_TRUE(loads("Q104", 150));

    // Once the folder "lid" exists, "lid" + "/../lidX1" + "100.bmp" would resolve to the template
    // written above. A model name must not lead through folders, even to a valid file.
    ASSERT_TRUE(platform::createFolder(environment.module / "lid"));
    EXPECT_FALSE(loads("/../lidX1", 100));

    // One copy lacks its last pixel byte; the other says 8 bits per pixel in the header field at
    // offset 28. The last two files end before the header does.
    std::vector<uint8_t> cut = templateFile(), eightBit = cut;
    cut.pop_back();
    eightBit[28] = 8;
    for (const auto& bad : {cut, eightBit, std::vector<uint8_t>{'B', 'M'}, std::vector<uint8_t>{}}) {
        writeFile(environment.module / "lidX1100.bmp", bad);
        EXPECT_FALSE(loads("X1", 100));
    }
}

// The bed at a tenth of its size, with a window over columns 50 to 99 and rows 100 to 199.
Image cleaned(Image bed, const TbedRegion& window = {TbedRegion::kPhotoWindow, 500, 1003, 999, 2005})
{
    // The regions must be set before they are rescaled to the scan, and both come before any line.
    // The strip works directly on the bytes of `bed`, which is a copy, so the caller can compare
    // the result with its own image.
    TpagePhotoLayout layout;
    EXPECT_TRUE(layout.setRegions(std::array{window}));
    layout.rescale(bed.format);
    TstripBuf strip(bed.format, bed.height(), bed.bytes.data());
    layout.processLines(strip, bed.height());
    return bed;
}

TEST(PhotoWindow, ItsBackgroundIsLightenedAndNothingElseChanges)
{
    // Rows 100 to 199 and columns 60 to 99: the part of the window darker than the 60000 in its
    // columns 50 to 59. The same 52000 to the right of the window must stay, which comparing all
    // bytes proves.
    constexpr Trect kShade{100, 60, 200, 100};
    const auto bed = [&](int shade) {
        return [=](int x, int y) { return holds(kShade, x, y) ? shade : x < 60 ? 60000 : 52000; };
    };
    const auto withRedStripe = [](auto levelAt) {
        return Image::rgb(255, 350, [=](int x, int y) {
            const int level = levelAt(x, y);
            return x == 70 ? Rgb{50000, 9000, 9000} : Rgb{level, level, level};
        });
    };
    // 59500: the shade moves fifteen sixteenths of the way to the lighter level beside it.
    constexpr int kLightened = (15 * 60000 + 52000) / 16;
    EXPECT_TRUE(cleaned(Image::grey(255, 350, bed(52000))).bytes == Image::grey(255, 350, bed(kLightened)).bytes);
    EXPECT_TRUE(cleaned(withRedStripe(bed(52000))).bytes == withRedStripe(bed(kLightened)).bytes);

    // A window that the driver places partly off this scan is cleaned as far as the scan goes.
    const auto beyond = [](int shade) {
        return [=](int x, int y) { return x < 60 ? 60000 : y >= 300 ? shade : 52000; };
    };
    // At a tenth this starts at column 50 and row 300 and ends far beyond the 255 columns and 350
    // rows of the scan.
    const TbedRegion overhanging{TbedRegion::kPhotoWindow, 500, 3007, 4999, 4999};
    EXPECT_TRUE(cleaned(Image::grey(255, 350, beyond(52000)), overhanging).bytes ==
                Image::grey(255, 350, beyond(kLightened)).bytes);
}

TEST(PhotoWindow, IsLeftAloneUnderAPictureThatReachesBeyondIt)
{
    const Image bed = Image::rgb(255, 350, [](int x, int) {
        return x >= 50 && x < 54 ? Rgb{60000, 60000, 60000} : x == 80 ? Rgb{52000, 52000, 52000} : Rgb{50000, 0, 0};
    });
    const Image result = cleaned(bed);
    // The red runs across both sides of the window, yet its first row is still expected to change,
    // by the grey at column 80. The row below is already left alone.
    EXPECT_NE(result.line(100), bed.line(100));
    EXPECT_EQ(result.line(101), bed.line(101));
}

}  // namespace
}  // namespace dravix::test
