/*
 * Checks film corrections that work on densities, the negative decimal logarithm of a level's
 * share of 65535. Inputs and expected results are mostly written as densities and turned into
 * levels by colorOf, so that a correction is plain addition, and expectClose leaves room for table
 * rounding. The inter-image stage runs in a Rig, while the transparency surround is applied
 * directly to one pixel.
 */
#include <cmath>

#include "rig.h"
#include "stages/tone/film/inter_image.h"
#include "stages/tone/film/transparency_surround.h"

namespace dravix::test {
namespace {

int levelOf(double density) { return static_cast<int>(std::lround(65535 * std::pow(10.0, -density))); }

Rgb colorOf(double red, double green, double blue) { return {levelOf(red), levelOf(green), levelOf(blue)}; }

void expectClose(const Rgb& actual, const Rgb& expected)
{
    for (size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(actual[c], expected[c], 2 + expected[c] * 0.002) << "channel " << c;
}

TEST(Density, TablesEndAtDensityFour)
{
    const Tdensity& tables = Tdensity::init();
    EXPECT_EQ(tables.density(65535), 0);
    // Four densities share 65535 steps, so density 1 sits at 16383. Level 0 has no finite density
    // and takes the last step, which reads back as 6 because 65535 / 10000 is 6.55.
    EXPECT_EQ(tables.density(6554), 16383);
    EXPECT_EQ(tables.density(0), 65535);
    EXPECT_EQ(tables.reflectance(0), 65535);
    EXPECT_EQ(tables.reflectance(65535), 6);
}

TEST(InterImage, WithoutCoefficientsEveryLevelComesBackNearlyAsItWas)
{
    const Image ramp = Image::rgb(256, 256, [](int x, int y) { return Rgb{256 * y + x, 7, 65535}; });
    const Image result = Rig<TpaperInterImage>().run(ramp);
    // Level 7 is the lowest within density 4. One density step is a factor of about 1.00014, some
    // 9 levels near white, hence the tolerance.
    for (int level = 7; level <= 65535; ++level)
        ASSERT_NEAR(result.at(level % 256, level / 256), level, 9);
}

TEST(InterImage, EachCoefficientWeighsItsOwnDifference)
{
    // Densities in which red, green and blue are each once the densest and once the thinnest.
    const std::array<double, 3> pixels[] = {{1.0, 0.5, 0.3}, {0.3, 1.0, 0.5}, {0.5, 0.3, 1.0}};
    for (size_t coefficient = 0; coefficient < 18; ++coefficient) {
        std::array<double, 18> cross{};
        cross[coefficient] = 0.25;
        Rig<TpaperInterImage> rig({{kParamInterImageCoefs, cross.data()}});

        // Each channel has six coefficients, a pair for each of three differences; the even one
        // acts on positive differences, the odd one on the others. Coefficient 9 is green against
        // blue: (0.5, 0.3, 1.0) gives -0.7, so green falls by 0.175 to 0.125.
        const size_t channel = coefficient / 6, first = channel == 0 ? 1 : 0, second = channel == 2 ? 1 : 2;
        for (const auto& in : pixels) {
            const double differences[] = {in[channel] - in[first], in[channel] - in[second],
                                          2 * in[channel] - in[first] - in[second]};
            const double difference = differences[coefficient % 6 / 2];
            auto out = in;
            if ((difference > 0) == (coefficient % 2 == 0))
                out[channel] += 0.25 * difference;
            SCOPED_TRACE(coefficient);
            expectClose(rig.color(colorOf(in[0], in[1], in[2])), colorOf(out[0], out[1], out[2]));
        }
    }
}

TEST(InterImage, MixesAfterCorrectingAndClamps)
{
    std::array<double, 18> cross;
    cross.fill(1e6);
    const double mix[18] = {0.5, 0, 0, 0, 1, 1, -1, 0, 0};
    Rig<TpaperInterImage> rig({{kParamInterImageCoefs, cross.data()}, {kParamInterImageCoefs2, mix}});
    // White has no density differences, so even these coefficients leave it alone. The mix then
    // makes 32767.5, 131070 and -65535 of it.
    EXPECT_EQ(rig.color({65535, 65535, 65535}), (Rgb{32767, 65535, 0}));
    // Red is driven to the densest table entry, level 6, and the mix keeps half of that.
    EXPECT_EQ(rig.probe({0, 65535, 65535}), (Rgb{3, 65535, 0}));
    EXPECT_EQ(rig.grey(1234), 1234);
}

Rgb surrounded(const Rgb& filmBase, const Ttonemap& curve, const Rgb& color)
{
    TtransparencySurround surround;
    surround.setFilmBase(filmBase[0], filmBase[1], filmBase[2]);
    std::array<uint16_t, 3> pixel;
    std::ranges::copy(color, pixel.begin());
    surround.applyPixels(curve, pixel);
    return {pixel[0], pixel[1], pixel[2]};
}

TEST(TransparencySurround, RemovesTheFilmBaseAndMovesAllChannelsWithTheLightest)
{
    const Rgb base = colorOf(0.1, 0.2, 0.3);
    Ttonemap curve;
    expectClose(surrounded(base, curve, colorOf(1.1, 0.6, 0.1)), colorOf(1.0, 0.4, 0));

    // Without the base the densities are 1.0, 0.4 and 0.7. The curve halves the lightest, 0.4, and
    // the resulting shift of -0.2 applies to all three.
    curve.scale(0.5);
    expectClose(surrounded(base, curve, colorOf(1.1, 0.6, 1.0)), colorOf(0.8, 0.2, 0.5));
}

TEST(TransparencySurround, BearsFilmBasesOutsideTheSampleRange)
{
    // A base of twice full scale halves 20000; a base of zero or less ends at white.
    expectClose(surrounded({131070, 0, -9830}, {}, {20000, 20000, 20000}), {10000, 65535, 65535});
}

}  // namespace
}  // namespace dravix::test
