/*
 * Checks colour matrices, first the kernel and then the stages built on it. The kernel is compared
 * with a plain 64-bit formula on repeatable random samples. The stages are driven through a Rig by
 * channel mode, saturation and calibration, and expected values are worked out by hand from
 * coefficients in 1024ths. A shadow band can fade the matrix out towards black, and the matrix may
 * go to the device instead of being applied here.
 */
#include <random>

#include "rig.h"
#include "stages/tone/matrix/calibrated_matrix.h"
#include "stages/tone/matrix/matrix_kernel.h"

namespace dravix::test {
namespace {

std::vector<uint16_t> multipliedByFormula(std::vector<uint16_t> samples, const TfixedMatrix& k, int level, int width)
{
    // Level and width count in 256ths, with the band centred on the level: {16, 8} runs from 3072
    // to 5120.
    const int64_t low = level * 256 - width * 128, high = level * 256 + width * 128;
    for (size_t i = 0; i < samples.size(); i += 3) {
        // The inputs are copied because the loop below overwrites the samples while later channels
        // still need them.
        const int64_t in[] = {samples[i], samples[i + 1], samples[i + 2]};
        for (size_t c = 0; c < 3; ++c) {
            int64_t out = (k[3 * c] * in[0] + k[3 * c + 1] * in[1] + k[3 * c + 2] * in[2]) >> 10;
            // Only a pixel with all three inputs below the upper edge is faded; one bright channel
            // gives it the full matrix. With a width of zero or less, an input below `high` is
            // also at or below `low`, so the division is not reached.
            if (in[0] < high && in[1] < high && in[2] < high)
                out = in[c] <= low ? in[c] : (out - low) * (in[c] - low) / (width * 256) + low;
            samples[i + c] = clampSample(out);
        }
    }
    return samples;
}

TEST(MatrixKernel, AgreesWithTheFormulaForAnyMatrixBandAndLength)
{
    std::mt19937 random(1);
    std::vector<TfixedMatrix> matrices(2);
    // Three such coefficients times 65535 make 2013235200, which still fits into a signed 32-bit
    // sum.
    matrices[0].fill(10240);  // the largest sums that the vector path takes
    matrices[1].fill(-10240);
    for (const int range : {1500, 1500, 1500, 10240, 40000, 3000000})
        std::ranges::generate(matrices.emplace_back(), [&] { return int(random() % (2 * range + 1)) - range; });

    const std::pair<int, int> bands[] = {{0, 0}, {16, 8}, {100, 120}, {16, 0}, {2, 30}, {250, 200}, {40, -8}};
    for (const TfixedMatrix& matrix : matrices) {
        for (const auto& [level, width] : bands) {
            // The varying length, 400 to 403 pixels, can leave a remainder for code that takes
            // several pixels at a time.
            std::vector<uint16_t> samples(3 * (400 + random() % 4));
            std::ranges::generate(samples, [&] {
                // 5119 and 5120 lie on either side of the upper edge of the band {16, 8}. The last
                // choice takes three of the eight draws, so samples from the full range are the
                // most frequent.
                const uint32_t choices[] = {
                    0, 65535, 5119, 5120, uint32_t(random() % 6000), uint32_t(random() % 65536)};
                return static_cast<uint16_t>(choices[std::min<size_t>(random() % 8, 5)]);
            });
            // This has to come first, as multiplyPixels overwrites the samples.
            const std::vector<uint16_t> expected = multipliedByFormula(samples, matrix, level, width);
            multiplyPixels(samples, matrix, {level, width});
            ASSERT_EQ(samples, expected) << matrix[0] << ' ' << level << ' ' << width;
        }
    }
}

// Multiples of 1024 make products with 1024ths come out whole: the luminance is 10 * 307 + 20 *
// 604 + 30 * 113 = 18540.
constexpr Rgb kColor = {10240, 20480, 30720};

TEST(Matrix, ModesMakeGreyFromTheChosenChannels)
{
    // The luminance weights are 307, 604 and 113 in 1024ths.
    const std::pair<VN_MATRIX_CHANNEL, int> cases[] = {
        {VN_NTSC_GRAY_CHANNEL, 18540}, {VN_RED_CHANNEL, 10240}, {VN_GREEN_CHANNEL, 20480}, {VN_BLUE_CHANNEL, 30720}};
    Rig<TmatrSlide> rig;
    for (const auto& [mode, grey] : cases) {
        rig.bus.setParam(kParamMatrixMode, mode);
        EXPECT_EQ(rig.color(kColor), (Rgb{grey, grey, grey}));
    }
    // An unknown mode is ignored, so the blue channel from the end of the loop stays in force.
    rig.bus.setParam(kParamMatrixMode, 17);
    EXPECT_EQ(rig.probe(kColor), (Rgb{30720, 30720, 30720}));
    EXPECT_EQ(rig.grey(1234), 1234);
    rig.bus.setParam(kParamMatrixMode, VN_PASSTHRU_CHANNEL);
    EXPECT_EQ(rig.color(kColor), kColor);

    const double weights[] = {0.5, 0.5, 0};
    Rig<TmatrPrint> print({{kParamLumaWeights, weights}});
    print.bus.setParam(kParamMatrixMode, VN_NTSC_GRAY_CHANNEL);
    EXPECT_EQ(print.color(kColor), (Rgb{15360, 15360, 15360}));
}

template <class Stage>
double saturationAfter(double set)
{
    Rig<Stage> rig;
    rig.bus.setParamDouble(kParamSaturation, set);
    return rig.bus.getParamDouble(kParamSaturation);
}

TEST(Matrix, SaturationIsLimitedAndSnapsToNeutral)
{
    EXPECT_EQ(saturationAfter<TmatrixSW>(-1), 0);
    EXPECT_EQ(saturationAfter<TmatrixSW>(3), 1.5);
    EXPECT_EQ(saturationAfter<TmatrSlide>(1.003), 1);
    // Prints snap to neutral from further away than slides: 1.008 becomes 1 here but is kept
    // below.
    EXPECT_EQ(saturationAfter<TmatrPrint>(1.008), 1);
    EXPECT_GT(saturationAfter<TmatrSlide>(1.008), 1);
}

TEST(Matrix, EnhancedColourAddsSaturationUpToTheLimit)
{
    constexpr Rgb kRed = {10240, 1024, 1024};
    Rig<TmatrPrint> rig;
    rig.bus.put(kParamEnhancedColorEnabled, 1);
    // 1.15: 1101 on the diagonal and -37 beside it.
    EXPECT_EQ(rig.color(kRed), (Rgb{11010 - 74, 1101 - 407, 1101 - 407}));
    // 1.5: 1280 and -127.
    rig.bus.setParamDouble(kParamSaturation, 1.4);
    EXPECT_EQ(rig.color(kRed), (Rgb{12800 - 254, 0, 0}));

    rig.bus.listen(kParamSaturation);
    rig.bus.fire(kParamResetSaturation);
    // The second reset changes nothing and must not be announced.
    rig.bus.fire(kParamResetSaturation);
    EXPECT_EQ(rig.timesHeard(kParamSaturation), 1);
    EXPECT_EQ(rig.color(kRed)[0], 11010 - 74);
}

TEST(Matrix, CalibrationComesBeforeSaturationAndFadesOutInTheShadows)
{
    const double redOnly[] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    Rig<TmatrSlide> slide({{kParamSlideMatrix, redOnly}});
    slide.bus.setParamDouble(kParamSaturation, 0);
    // Calibration leaves (10240, 0, 0), and a weight of 341 spreads 10 * 341 = 3410 over the
    // channels. Saturation first would give (20460, 0, 0).
    EXPECT_EQ(slide.color(kColor), (Rgb{3410, 3410, 3410}));

    const double half[] = {0.5, 0, 0, 0, 0.5, 0, 0, 0, 0.5};
    Rig<TmatrPrint> print(
        {{kParamPrintMatrix, half}, {kParamPrintMatrixShadowLevel, 16}, {kParamPrintMatrixShadowWidth, 8}});
    // The band is 3072 to 5120. 2000 and 3072 are not above its lower edge and stay; 4096 lies in
    // the middle, between 3072 and its product 2048, and becomes 2560.
    EXPECT_EQ(print.color({2000, 4096, 3072}), (Rgb{2000, 2560, 3072}));
    // Blue reaches the upper edge, so the whole pixel is halved, even the dark red.
    EXPECT_EQ(print.color({2000, 4096, 5120}), (Rgb{1000, 2048, 2560}));
    // Probes skip the shadow band and get the plain matrix.
    EXPECT_EQ(print.probe({2000, 4096, 3072}), (Rgb{1000, 2048, 1536}));
}

TEST(Matrix, GreyNegativesStayGreyThroughSaturationChangesAndRecalls)
{
    constexpr Rgb kFromRed = {10240, 10240, 10240};
    Rig<TmatrixSW> rig;
    rig.bus.setParam(kParamMatrixMode, VN_RED_CHANNEL);
    // A saturation set after the grey mode must not bring colour back.
    rig.bus.setParamDouble(kParamSaturation, 1.25);
    EXPECT_EQ(rig.color(kColor), kFromRed);

    rig.turnToPhoto(2);
    EXPECT_EQ(rig.bus.getParamDouble(kParamSaturation), 1);
    EXPECT_EQ(rig.color(kColor), kColor);

    rig.turnToPhoto(1);
    EXPECT_EQ(rig.bus.getParamDouble(kParamSaturation), 1.25);
    EXPECT_EQ(rig.color(kColor), kFromRed);
}

TEST(Matrix, GoesToTheDeviceExceptForFilm)
{
    for (const bool film : {false, true}) {
        Rig<TmatrPrint> rig({{kParamBrelScanEnabled, film}});
        rig.bus.setParam(kParamMatrixMode, VN_BLUE_CHANNEL);
        TmatrixControl device;
        rig.offer(device);
        // The source does not apply the device's matrix, so 10240 shows that the stage handed it
        // over. For film the stage does the work and the device's matrix keeps its 0.
        EXPECT_EQ(rig.color(kColor)[0], film ? 30720 : 10240);
        EXPECT_EQ(device.m_matrix.get(0, 2), film ? 0 : 1);
        EXPECT_EQ(rig.answer, Offer::kPassOn);
    }
}

TEST(Matrix, LinesBeyondTheAnnouncedHeightAreCut)
{
    Rig<TmatrixSW> rig;
    rig.source.image = flatRgb(2, 4, kColor);
    ASSERT_EQ(rig.stage.open(), kNoError);
    // The source grows only after the stage has opened and announced four lines, so the pull asks
    // for more than was promised.
    rig.source.image = flatRgb(2, 10, kColor);

    int lines = 10;
    TstripBuf strip(rig.stage.getOutputFormat());
    ASSERT_TRUE(strip.alloc(lines));
    EXPECT_EQ(rig.stage.pull(lines, strip), kNoError);
    EXPECT_EQ(lines, 4);
}

}  // namespace
}  // namespace dravix::test
