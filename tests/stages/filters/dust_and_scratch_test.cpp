/*
 * Tests dust removal both as a whole stage and in its separate steps. The stage tests run pages
 * with a known speck through Tdustnscratch and compare the result with bare ground, while rules,
 * level, ini file and registry change around it. The later tests call the choice of settings, the
 * median, the growth of marks and the rebuilding directly, on small planes where the right answer
 * can be computed independently.
 */
#include "stages/filters/dust_and_scratch.h"

#include "dravix/driver.h"
#include "filter_fixtures.h"
#include "pipeline/registry_keys.h"
#include "stages/filters/dust/detection.h"
#include "stages/filters/dust/median.h"
#include "stages/filters/dust/reconstruction.h"
#include "support/private_environment.h"

namespace dravix::test {
namespace {

using testing::ElementsAre;

constexpr TdustRuleRecord kRules[] = {{0, 3, 4, 10}, {300, 5, 4, 10}, {600, 7, 4, 10}, {1200, 9, 5, 10}};
constexpr int kGround = 12000;
constexpr int kBright = 50000;

// The progress callback for steps called directly; answering true each time lets them run to their
// end.
bool goOn(int) { return true; }

// A square speck on a flat ground of 100 x 100.
Image speck(int side, int value = kBright, int corner = 44)
{
    // A side of 0 matches no position, so speck(0) is the bare ground that a cleaned page is
    // compared with.
    const auto within = [=](int position) { return position >= corner && position < corner + side; };
    return Image::grey(100, 100, [=](int x, int y) { return within(x) && within(y) ? value : kGround; });
}

// Notes the progress, and cancels once that has reached a given value.
class Watcher : public cCollaborator {
public:
    // Listens to the progress and answers the question about cancelling. Neither set nor get looks
    // at the key, so this holds as long as progress is the one value written here and cancel the
    // one read.
    explicit Watcher(cParamRoot* root) : cCollaborator(root) { provide({kParamProgressDone, kParamCancel}); }
    void set(ParamKey, ParamValue value) override { progress.push_back(value.asInt()); }
    // Before the first report there is nothing to compare, so the answer is no.
    ParamValue get(ParamKey) override { return !progress.empty() && progress.back() >= cancelAt; }

    std::vector<int> progress;
    int cancelAt = INT32_MAX;
};

class DustTest : public testing::Test {
protected:
    DustTest() { bus.setParam(kParamDustAndScratchEnabled, true); }

    // Compares every byte of the page, so a filter that removes the speck but disturbs the ground
    // fails too.
    bool removes(const Image& image) { return filtered(*dust, image).bytes == speck(0).bytes; }

    void restartWithIni(const std::string& lines)
    {
        writeFile(environment.module / "dustnscratch.ini", "[Dust and Scratch]\n" + lines);
        // The file must be written first, as the stage reads it when it is built. The replacement
        // also forgets what was set on the old stage, including the switch from the fixture's
        // constructor.
        dust.emplace(bus.root());
    }

    // Construction follows this order and destruction reverses it: the stage needs the bus
    // throughout its life and the environment when it looks for its ini file.
    PrivateEnvironment environment;
    FakeBus bus{{kParamDustRules, kRules}, {kParamDustRuleCount, 4}, {kParamProgressTotal, 100}};
    std::optional<Tdustnscratch> dust{bus.root()};
};

TEST_F(DustTest, RemovesSpecksUpToTheSizeThatTheLevelAllows)
{
    for (int side : {1, 2, 3})
        EXPECT_TRUE(removes(speck(side))) << side;

    bus.setParam(kParamDustAndScratchLevel, 0);
    EXPECT_EQ(bus.getParam(kParamDustAndScratchLevel), VN_DUSTNSCRATCH_LOW);
    EXPECT_TRUE(removes(speck(2)));
    // The speck covers 44 to 46, so this is its centre.
    EXPECT_EQ(filtered(*dust, speck(3)).at(45, 45), kBright);
}

TEST_F(DustTest, SeeksBrightSpecksOnPrintsAndDarkOnesOnFilm)
{
    EXPECT_TRUE(leavesAlone(*dust, speck(2, 1000)));
    bus.put(kParamBrelScanEnabled, true);
    EXPECT_TRUE(removes(speck(2, 1000)));
    EXPECT_TRUE(leavesAlone(*dust, speck(2)));
}

TEST_F(DustTest, LeavesFaintSpecksBordersTextureAndTinyImages)
{
    // On this ground the limit is 1019 encoded units, about 900 linear ones.
    EXPECT_TRUE(leavesAlone(*dust, speck(1, kGround + 800)));
    EXPECT_TRUE(removes(speck(1, kGround + 1000)));

    // Position 3 lies in the border that is left as it came; position 4 is the first that gets
    // cleaned.
    EXPECT_TRUE(leavesAlone(*dust, speck(1, kBright, 3)));
    EXPECT_TRUE(removes(speck(1, kBright, 4)));

    // Forty by forty single bright pixels, each of which would be removed if it stood alone. Their
    // density marks them as texture.
    const Image grain = Image::grey(100, 100, [](int x, int y) {
        return std::min(x, y) >= 10 && std::max(x, y) < 90 && x % 2 && y % 2 ? kBright : kGround;
    });
    EXPECT_TRUE(leavesAlone(*dust, grain));
    EXPECT_TRUE(leavesAlone(*dust, noise(100, 9)));
    EXPECT_TRUE(leavesAlone(*dust, noise(1, 1)));
}

TEST_F(DustTest, ShortReadsAndAShortPageGiveTheLinesThatCame)
{
    ImageSource source(bus.root(), speck(2));
    source.mostLinesAtOnce = 3;
    source.endsAfter = 80;
    dust->connect(&source);
    EXPECT_EQ(runPass(*dust).bytes, step(kGround, kGround, 100, 80).bytes);
    EXPECT_EQ(source.closes, 1);
}

TEST_F(DustTest, ReportsProgressAndEndsTheScanHoweverThePassEnds)
{
    Watcher watcher(bus.root());
    ImageSource source(bus.root(), speck(2));
    dust->connect(&source);
    runPass(*dust);
    EXPECT_EQ(watcher.progress.front(), 10);
    // The last report is the reset to 0, so it is left out of the check for order, and the one
    // before it has to be close to 100.
    EXPECT_TRUE(std::is_sorted(watcher.progress.begin(), watcher.progress.end() - 1));
    EXPECT_GT(watcher.progress.end()[-2], 95);
    EXPECT_EQ(watcher.progress.back(), 0);

    Image result;
    for (int percent : {20, 60, 80}) {
        watcher.progress.clear();
        watcher.cancelAt = percent;
        EXPECT_EQ(tryPass(*dust, result), kUserCancel);
        // The pass stops at the first report that reaches the limit, and no reset to 0 follows a
        // cancelled pass.
        EXPECT_EQ(watcher.progress.back(), percent);
    }
    // One complete pass and three cancelled ones, each closing its source once.
    EXPECT_EQ(source.closes, 4);

    watcher.cancelAt = INT32_MAX;
    // Opening and closing without reading a line must close the source too. With the failing pass
    // below that makes six.
    EXPECT_EQ(dust->open(), kNoError);
    EXPECT_EQ(dust->close(), kNoError);
    source.endsAfter = 10;
    source.failure = kFileReadError;
    EXPECT_EQ(tryPass(*dust, result), kFileReadError);
    EXPECT_EQ(source.closes, 6);
}

TEST_F(DustTest, EachPhotoKeepsItsChoice)
{
    bus.put(kParamCurrentPage, 1);
    bus.put(kParamCurrentPhoto, 2);
    bus.fire(kParamStoreRecord);
    // Photo 1 has no record, so recalling it turns the filter off. Photo 2 comes second so that
    // its choice must come from the record and not from what was still set.
    for (int photo : {1, 2}) {
        bus.put(kParamCurrentPhoto, photo);
        bus.fire(kParamRecallRecord);
        EXPECT_EQ(removes(speck(3)), photo == 2);
    }
}

TEST_F(DustTest, TheIniFileStandsInForTheScannersRules)
{
    bus.put(kParamDustRuleCount, 0);
    EXPECT_TRUE(leavesAlone(*dust, speck(1)));

    restartWithIni("on/off=1\nKernel size=7\nVolume size=4.5\nt1=10.5\n");
    EXPECT_TRUE(removes(speck(4)));
    // A switch that is not a number reads as off, and the file's values still count once the caller turns it on.
    restartWithIni("on/off=yes\nKernel size=7\nVolume size=4.5\nt1=10.5\n");
    EXPECT_FALSE(bus.getParamBool(kParamDustAndScratchEnabled));
    bus.setParam(kParamDustAndScratchEnabled, true);
    EXPECT_TRUE(removes(speck(4)));
    // A kernel size that is too small, even or too large in the ini file disables the filter,
    // whereas sizes from the rules are adjusted to a usable one.
    for (int size : {-3, 1, 4, 17}) {
        restartWithIni("on/off=1\nKernel size=" + std::to_string(size));
        EXPECT_TRUE(leavesAlone(*dust, speck(1))) << size;
    }
}

TEST_F(DustTest, DumpsEachStepIntoTheFolderThatTheRegistryNames)
{
    const ScratchFolder folder;
    kDumpFoldersKey.setText("DNSDebug", folder.path());
    // Without sizes in the file the scanner's rules still apply.
    restartWithIni("on/off=1");
    EXPECT_TRUE(removes(speck(1)));
    EXPECT_THAT(folder.list(),
                ElementsAre("dns_dst.tif", "dns_graylum.tif", "dns_median.tif", "dns_reconstruct.tif", "dns_src.tif"));
    // The output is the reconstruction unchanged, so both dumps agree to the byte.
    EXPECT_EQ(readFile(folder / "dns_dst.tif"), readFile(folder / "dns_reconstruct.tif"));
    EXPECT_NE(readFile(folder / "dns_dst.tif"), readFile(folder / "dns_src.tif"));
}

TEST(DustSettingsTest, FollowTheRuleForTheResolutionAndTheLevel)
{
    // The last rule at or below the resolution applies, so 599 still takes the one for 300, and
    // 200, below them all, takes the first. The level moves the kernel size: 5 becomes 3 at low
    // and 7 at high. Results stay odd and between 3 and 15, so 4 at medium gives 3 and 21 gives
    // 15. The threshold is scaled by 256 and capped: 10 gives 2560, 999 gives 65535.
    const TdustRuleRecord rules[] = {{300, 4, 0, 10}, {600, 5, 4, 10}, {1200, 21, 9, 999}};
    const struct {
        int dpi, level;
        DustSettings expected;
    } cases[] = {
        {200, VN_DUSTNSCRATCH_MEDIUM, {3, 1.0, 2560}},  {599, VN_DUSTNSCRATCH_LOW, {3, 0.5, 2560}},
        {600, VN_DUSTNSCRATCH_LOW, {3, 4.0, 2560}},     {600, VN_DUSTNSCRATCH_HIGH, {7, 4.0, 2560}},
        {2400, VN_DUSTNSCRATCH_HIGH, {15, 6.0, 65535}},
    };
    for (const auto& [dpi, level, expected] : cases)
        EXPECT_EQ(chooseDustSettings(rules, dpi, level), expected) << dpi << " dpi, level " << level;
}

TEST(MedianTest, AgreesWithSortingAtEverySize)
{
    std::minstd_rand random(1);
    GreyPlane source(150, 10);
    // About a quarter of the samples are 0 or the maximum, which brings in duplicates and both
    // ends of the range. The fixed seed repeats them on each run.
    std::ranges::generate(source.values(), [&] { return random() % 4 ? random() : random() % 2 * kMaxSample; });
    // Reflects with the edge sample repeated: -1 reads 0, -2 reads 1, and 10 of 10 reads 9. One
    // reflection is enough because the largest radius, 7, is below the smaller side.
    const auto mirrored = [](int i, int size) { return i < 0 ? -i - 1 : i >= size ? 2 * size - 1 - i : i; };

    for (int radius = 1; radius <= 7; ++radius) {
        GreyPlane median(150, 10);
        ASSERT_TRUE(medianFilter(median, source, radius, goOn));
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 150; ++x) {
                std::vector<uint16_t> window;
                for (int row = y - radius; row <= y + radius; ++row) {
                    for (int column = x - radius; column <= x + radius; ++column)
                        window.push_back(source[mirrored(row, 10)][mirrored(column, 150)]);
                }
                std::ranges::sort(window);
                ASSERT_EQ(median[y][x], window[window.size() / 2]) << radius << " at " << x << ", " << y;
            }
        }
    }
}

TEST(DustGrowthTest, TakesInTheRimOfASpeckButNotThePicture)
{
    GreyPlane luminance(15, 15);
    // A texture between 20000 and 20199, far below the rim pixel of 35000 that has to be taken in.
    for (int i = 0; i < 15 * 15; ++i)
        luminance.values()[i] = 20000 + i * 37 % 200;
    luminance[7][7] = 50000;
    luminance[7][8] = 35000;
    MarkPlane marks(15, 15);
    marks[7][7] = Mark::kDamaged;

    ASSERT_TRUE(growMarks(marks, luminance, 2, goOn));
    EXPECT_EQ(marks[7][8], Mark::kDamaged);
    // Exactly the centre and its rim are marked, so growth has not crept into the texture.
    EXPECT_EQ(std::ranges::count(marks.values(), Mark::kSound), 15 * 15 - 2);
}

TEST(DustReconstructionTest, ContinuesAnEdgeInEachDirection)
{
    for (const auto& [towardX, towardY] : {std::pair{1, 0}, {0, 1}, {1, 1}, {1, -1}}) {
        // The damaged pixel lies on the floor of a valley, well below the mean of its surroundings.
        std::vector<uint16_t> image;
        for (int i = 0; i < 9 * 9; ++i) {
            // The signed distance from the valley's floor, which runs through the centre at right
            // angles to the given direction.
            const int across = (i % 9 - 4) * towardX + (i / 9 - 4) * towardY;
            image.insert(image.end(), 3, clampSample(20000 + 5000 * std::abs(across)));
        }
        // Pixel 40 is row 4, column 4 of nine, with three samples. It gets the maximum so that any
        // use of the damaged value shows in the result.
        const std::span<uint16_t> middle = std::span(image).subspan(3 * 40, 3);
        std::ranges::fill(middle, kMaxSample);
        MarkPlane marks(9, 9);
        marks[4][4] = Mark::kDamaged;

        ASSERT_TRUE(rebuildDamage(image, 3, marks, 2, goOn));
        // Averaging the eight neighbours of an upright valley would give 23750, so 20000 proves
        // that the rebuilding followed the edge.
        for (int sample : middle)
            EXPECT_NEAR(sample, 20000, 1) << towardX << ", " << towardY;
    }
}

}  // namespace
}  // namespace dravix::test
