// The tone stages over one band of a letter-wide scan at 600 dpi, beside a plain lookup loop as the yardstick.
// Every figure includes the copy that brings the band in.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "stages/tone/film/inter_image.h"
#include "stages/tone/image_type.h"
#include "stages/tone/linearize/linearize_print.h"
#include "stages/tone/linearize/transparency_linearize.h"
#include "stages/tone/matrix/calibrated_matrix.h"
#include "stages/tone/palette/palette_diffusion.h"
#include "stages/tone/standard_gamma.h"
#include "stages/tone/threshold/threshold.h"

namespace dravix {
namespace {

// Times single pulls through one tone stage. measure connects the stage to a BandSource, applies
// the settings, opens the stage once and then asks for the same band over and over, so the work of
// opening stays out of the figures. The source draws its band in the constructor and only copies
// it afterwards. copyOnly runs the bare base class, which gives the cost of that copy to set
// against the others.
constexpr int kWidth = 5100;
constexpr int kBandLines = 17;

using Settings = std::vector<std::pair<ParamKey, ParamValue>>;

// Serves the same band without end: noisy waves through the whole range of levels. It also provides the settings
// that a scanner would.
class BandSource : public Tsource {
public:
    BandSource(cParamRoot* root, PixelType type, Settings settings) : Tsource(root), m_settings(std::move(settings))
    {
        m_outFormat.setType(type);
        m_outFormat.setMode(kLayoutWorking);
        m_outFormat.setWidth(kWidth);
        // One open serves every iteration, so the image must not run out: at 17 lines a pull this
        // height lasts for some 126 million pulls.
        m_outFormat.setHeight(INT32_MAX);

        std::minstd_rand random;
        const size_t channels = m_outFormat.m_channels;
        m_band.resize(kWidth * kBandLines * channels);
        for (size_t i = 0; i < m_band.size(); ++i) {
            // The pixel index runs on through the band, so the wave carries over from one line to
            // the next, and each channel is a third of a radian ahead of the one before.
            const double wave = 0.5 + 0.5 * std::sin(double(i / channels) / 300 + double(i % channels) / 3);
            // Peaks at 64000 + 1023 = 65023, just within 16 bits.
            m_band[i] = truncateTo<uint16_t>(wave * 64000 + double(random() % 1024));
        }
    }

    // To a stage's own keys the value is handed; all others are provided here.
    void apply()
    {
        for (const auto& [key, value] : m_settings) {
            setParam(key, value);
            if (getParam(key) != value.asInt())
                provide(key);
        }
    }

    ParamValue get(ParamKey key) override
    {
        // Dereferenced without a check, which relies on apply providing no keys but those in
        // m_settings.
        return std::ranges::find(m_settings, key, &Settings::value_type::first)->second;
    }

protected:
    Status onLinesBefore(int&, TstripBuf& strip) override
    {
        // Copies the full band whatever count was asked for, so the strip needs room for
        // kBandLines lines; measure allocates and asks for just that many.
        std::ranges::copy(m_band, strip.samples(0, kBandLines).begin());
        return kNoError;
    }

private:
    Settings m_settings;
    std::vector<uint16_t> m_band;
};

class PlainLookup : public TransformSW {
public:
    explicit PlainLookup(cParamRoot* root) : TransformSW(root) { m_map.setSrgb(); }

protected:
    Status onLinesAfter(int& lines, TstripBuf& strip) override
    {
        // Indexed by the bare sample, so the table needs all 65536 entries.
        const uint16_t* table = m_map.entries().data();
        for (uint16_t& sample : strip.samples(0, lines))
            sample = table[sample];
        return kNoError;
    }

private:
    Ttonemap m_map;
};

template <class Stage>
void measure(benchmark::State& state, Settings settings = {}, PixelType type = kPixelRgb16)
{
    cParamRoot root;
    BandSource source(&root, type, std::move(settings));
    Stage stage(&root);
    stage.connect(&source);
    // Comes after connect, since apply tells by reading a key back whether the stage has taken it.
    source.apply();

    TstripBuf band(stage.getOutputFormat());
    if (stage.open() != kNoError || !band.alloc(kBandLines))
        return state.SkipWithError("the stage did not open");
    for (auto _ : state) {
        // Set again each time, because pull may change it.
        int lines = kBandLines;
        benchmark::DoNotOptimize(stage.pull(lines, band));
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kBandLines);
}

constexpr ParamValue fixed(double value) { return ParamValue::fromDouble(value); }

// Taken as rows of three, each row adds up to 1, so equal channels would stay equal.
constexpr double kCalibration[] = {1.3, -0.2, -0.1, -0.15, 1.25, -0.1, 0.05, -0.35, 1.3};
constexpr double kCrosstalk[] = {.1, .2, .1, .2, .1, .2, .1, .2, .1, .2, .1, .2, .1, .2, .1, .2, .1, .2};

void copyOnly(benchmark::State& state) { measure<TransformSW>(state); }
void plainLookup(benchmark::State& state) { measure<PlainLookup>(state); }
void masterTable(benchmark::State& state) { measure<TapplyStandardGamma>(state); }
void channelTables(benchmark::State& state) { measure<TlinearizePrint>(state, {{kParamPrintGammaRed, fixed(1.1)}}); }
void matrix(benchmark::State& state) { measure<TmatrPrint>(state, {{kParamPrintMatrix, kCalibration}}); }

void matrixWithShadowBand(benchmark::State& state)
{
    // The matrix is the one that the plain matrix benchmark uses, so the difference between the
    // two figures is the cost of the shadow settings.
    measure<TmatrPrint>(
        state,
        {{kParamPrintMatrix, kCalibration}, {kParamPrintMatrixShadowLevel, 16}, {kParamPrintMatrixShadowWidth, 8}});
}

void slideTables(benchmark::State& state)
{
    measure<TtransparencyLinearize>(state, {{kParamSlideDarkThreshold, fixed(150)}});
}

void interImage(benchmark::State& state) { measure<TpaperInterImage>(state, {{kParamInterImageCoefs, kCrosstalk}}); }
void greyFromColor(benchmark::State& state) { measure<Timtyp>(state, {{kParamImageType, kImageGrey}}); }
void threshold(benchmark::State& state)
{
    measure<Tthreshold>(state, {{kParamImageType, kImageHalftone}}, kPixelGrey16);
}
void diffusion(benchmark::State& state) { measure<TpalDiffusion>(state, {{kParamImageType, kImagePalette}}); }

BENCHMARK(copyOnly);
BENCHMARK(plainLookup);
BENCHMARK(masterTable);
BENCHMARK(channelTables);
BENCHMARK(matrix);
BENCHMARK(matrixWithShadowBand);
BENCHMARK(slideTables);
BENCHMARK(interImage);
BENCHMARK(greyFromColor);
BENCHMARK(threshold);
BENCHMARK(diffusion);

}  // namespace
}  // namespace dravix
