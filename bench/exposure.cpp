// The three photo stages: toning a 4 x 6 inch photo at 600 dpi, and analysing its preview.
#include <benchmark/benchmark.h>

#include "analysis/exposure/negative/negative_stage.h"
#include "analysis/exposure/positive/print_stage.h"
#include "analysis/exposure/positive/transparency_stage.h"

namespace dravix {
namespace {

// Pulls a synthetic picture through one stage at a time and times whole passes, from open to
// close. For each benchmark, run connects a new stage to a GradientSource and reads the picture in
// bands of kBandLines. The tone runs leave the pending keys alone; the analyse runs provide them
// before each open, on a picture with a hundredth of the pixels.
constexpr Tpoint kPhoto{2400, 3600};
constexpr Tpoint kPreview{240, 360};
constexpr int kBandLines = 8;

// A warm gradient with a little grain, the same on every line. It asks for an analysis whenever the keys are fired.
class GradientSource : public Tsource {
public:
    GradientSource(cParamRoot* root, Tpoint size) : Tsource(root)
    {
        m_outFormat.setType(kPixelRgb16);
        m_outFormat.setMode(kLayoutWorking);
        m_outFormat.setWidth(size.x);
        m_outFormat.setHeight(size.y);
        // Three interleaved samples a pixel, so the first pixel is 2000, 1700, 1400. The peak
        // stays below 2000 + 40000 + 256, well inside 16 bits.
        for (int x = 0; x < size.x; ++x)
            for (double tint : {1.0, 0.85, 0.7})
                m_line.push_back(truncateTo<uint16_t>(tint * (2000 + 40000.0 * x / size.x + x * 37 % 256)));
    }

    ParamValue get(ParamKey) override { return true; }

private:
    Status onLinesBefore(int& lines, TstripBuf& strip) override
    {
        for (int y = 0; y < lines; ++y)
            std::ranges::copy(m_line, strip.lineSamples(y).begin());
        return kNoError;
    }

    std::vector<uint16_t> m_line;
};

template <class Stage>
void run(benchmark::State& state, Tpoint size, bool analysing)
{
    cParamRoot root;
    GradientSource source(&root, size);
    Stage stage(&root);
    stage.connect(&source);
    TstripBuf strip(source.getOutputFormat());
    if (!strip.alloc(kBandLines))
        return state.SkipWithError("out of memory");

    for (auto _ : state) {
        // Provided anew in each iteration, so that every pass is asked for an analysis and not
        // just the first.
        if (analysing)
            source.provide({kParamAutoExposurePending, kParamAutoColorPending});
        stage.open();
        // pull takes lines by reference, so y advances by the count it leaves there. With full
        // bands the photo takes 3600 / 8 = 450 pulls.
        for (int y = 0, lines = kBandLines; y < size.y; y += lines)
            stage.pull(lines, strip);
        stage.close();
    }
    state.SetItemsProcessed(state.iterations() * size.x * size.y);
}

template <class Stage>
void tone(benchmark::State& state)
{
    run<Stage>(state, kPhoto, false);
}

template <class Stage>
void analyse(benchmark::State& state)
{
    run<Stage>(state, kPreview, true);
}

BENCHMARK(tone<TphotPrt>)->Unit(benchmark::kMillisecond);
BENCHMARK(tone<TphotTransparency>)->Unit(benchmark::kMillisecond);
BENCHMARK(tone<TphotNeg>)->Unit(benchmark::kMillisecond);
BENCHMARK(analyse<TphotPrt>)->Unit(benchmark::kMillisecond);
BENCHMARK(analyse<TphotTransparency>)->Unit(benchmark::kMillisecond);
BENCHMARK(analyse<TphotNeg>)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dravix
