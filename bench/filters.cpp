// Each filter stage on its own, over a colour picture of gradients, edges, sensor noise and dust. The line filters run
// on a letter page at 600 dpi; dust removal runs on a 4 x 6 inch photo, beside the filters of a default scan of it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <random>

#include "dravix/driver.h"
#include "stages/filters/de_echo.h"
#include "stages/filters/descreen.h"
#include "stages/filters/dust_and_scratch.h"
#include "stages/filters/edge_sharpen.h"
#include "stages/filters/line_prefilter.h"
#include "stages/filters/noise_reduction.h"
#include "stages/filters/sharpen_map.h"
#include "stages/filters/soften_center.h"

namespace dravix {
namespace {

// Times whole passes over a drawn picture, through a chain of stages chosen by template arguments.
// PatternSource draws its strip once, in its constructor, and a pass only copies lines from it.
// filter links the stages behind the source, sets the parameters and calls runPass for each
// iteration, which opens the tail, pulls until no lines come and closes it. The chain without
// stages shows what the source and the pulling cost by themselves.
constexpr int kDpi = 600;
constexpr Tpoint kPage{5100, 6600};
constexpr Tpoint kPhoto{2400, 3600};
constexpr int kPatternLines = 96;
constexpr int kBandLines = 8;
constexpr int kPixelsPerSpeck = 2000;

constexpr TstreakRuleRecord kStreakRule{9999, 2, 3, 4000, 20000};
constexpr TdustRuleRecord kDustRule{kDpi, 7, 4, 10};

// Repeats a strip of picture down the page, and gives the values that a scanner would.
class PatternSource : public Tsource {
public:
    PatternSource(cParamRoot* root, Tpoint size) : Tsource(root)
    {
        m_outFormat.setMode(kLayoutWorking);
        m_outFormat.setWidth(size.x);
        m_outFormat.setHeight(size.y);
        m_outFormat.m_xResolution = m_outFormat.m_yResolution = kDpi;
        m_outFormat.m_xScale = m_outFormat.m_yScale = 100;
        drawPattern();
        for (const auto& [key, value] : m_values)
            provide(key);
    }

    // at throws for a key that is not in the map, so a new key belongs in m_values, from where the
    // constructor also provides it.
    ParamValue get(ParamKey key) override { return m_values.at(key); }

protected:
    Status postInit() override
    {
        // Without this the second pass would start at the end of the page and get no lines.
        m_next = 0;
        return kNoError;
    }

    Status onLinesBefore(int& lines, TstripBuf& strip) override
    {
        // Past the last line this gives 0, which ends the loop in runPass. Pulled directly, a page
        // of 6600 lines makes 825 full bands and then an empty one.
        lines = std::min(lines, m_outFormat.m_height - m_next);
        for (int y = 0; y < lines; ++y)
            std::ranges::copy(m_pattern.line(m_next++ % kPatternLines), strip.line(y).begin());
        return kNoError;
    }

private:
    void drawPattern()
    {
        if (!m_pattern.alloc(kPatternLines))
            throw std::bad_alloc();
        std::minstd_rand random(1);
        std::normal_distribution noise(0.0, 500.0);
        for (int y = 0; y < kPatternLines; ++y) {
            for (int x = 0; x < m_outFormat.m_width; ++x) {
                // Ranges from 2000 to 42000, which leaves four standard deviations of noise above
                // zero.
                const double scene = 22000 + 12000 * std::sin(x * 0.01) + ((x + y) / 48 % 2 ? 8000 : -8000);
                const double level = random() % kPixelsPerSpeck == 0 ? 60000 : scene;
                for (uint16_t& sample : m_pattern.lineSamples(y).subspan(3 * x, 3))
                    sample = truncateTo<uint16_t>(level + noise(random));
            }
        }
    }

    const std::map<ParamKey, ParamValue> m_values{{kParamImageType, kImageColor}, {kParamSharpenForce, true},
                                                  {kParamSharpStrength2, 40},     {kParamFromFileSource, true},
                                                  {kParamSoftenGreen, -40},       {kParamStreakMode, 2},
                                                  {kParamStreakRuleCount, 1},     {kParamStreakRules, &kStreakRule},
                                                  {kParamDustRuleCount, 1},       {kParamDustRules, &kDustRule}};
    TstripBuf m_pattern{m_outFormat};
    int m_next = 0;
};

void runPass(benchmark::State& state, Transform& tail)
{
    Status status = tail.open();
    TstripBuf band(tail.getOutputFormat());
    if (!band.alloc(kBandLines))
        status = kMemoryError;
    for (int lines = kBandLines; status == kNoError && lines > 0;)
        status = tail.pull(lines, band);
    // The tail is closed after a failure as well.
    if (firstFailure(status, tail.close()) != kNoError)
        state.SkipWithError("the pass failed");
}

// Times a chain of stages. The argument of the benchmark is the mode or level of those that have one.
template <const Tpoint& kSize, class... Stages>
void filter(benchmark::State& state)
{
    const auto root = std::make_unique<cParamRoot>();
    PatternSource source(root.get(), kSize);
    const std::array<std::unique_ptr<Transform>, sizeof...(Stages)> stages{std::make_unique<Stages>(root.get())...};
    Transform* tail = &source;
    // exchange hands over the old tail and makes this stage the new one. For TbiselSmooth5 and
    // TsharpMap, the first reads from the source, the second from the first, and tail ends at
    // TsharpMap.
    for (const auto& stage : stages)
        stage->connect(std::exchange(tail, stage.get()));

    for (ParamKey key : {kParamNoiseReductionEnabled, kParamDescreenEnabled, kParamDustAndScratchEnabled})
        source.setParam(key, true);
    for (ParamKey key : {kParamSharpenLevel, kParamConv2400Mode, kParamDustAndScratchLevel})
        source.setParam(key, state.range(0));

    for (auto _ : state)
        runPass(state, *tail);
    state.SetItemsProcessed(state.iterations() * kSize.x * kSize.y);
}

// Arg adds a run rather than replacing one, so a benchmark given Arg(1) before this runs at both 1
// and 2.
void medium(benchmark::internal::Benchmark* benchmark) { benchmark->Unit(benchmark::kMillisecond)->Arg(2); }

BENCHMARK(filter<kPage>)->Name("page/source_alone")->Apply(medium);
BENCHMARK(filter<kPage, TsharpMap>)->Name("page/sharpen")->Apply(medium);
BENCHMARK(filter<kPage, TbiselSmooth5>)->Name("page/noise_reduction")->Apply(medium);
BENCHMARK(filter<kPage, TbiselSharp5>)->Name("page/edge_sharpen")->Apply(medium);
BENCHMARK(filter<kPage, TsoftenCenter>)->Name("page/soften_center")->Apply(medium);
BENCHMARK(filter<kPage, Tdescreen>)->Name("page/descreen")->Apply(medium);
BENCHMARK(filter<kPage, TconvFor2400>)->Name("page/line_prefilter")->Arg(1)->Apply(medium);
BENCHMARK(filter<kPage, TdeEcho>)->Name("page/streaks")->Apply(medium);
BENCHMARK(filter<kPhoto, TbiselSmooth5, TsharpMap>)->Name("photo/default_filters")->Apply(medium);
BENCHMARK(filter<kPhoto, Tdustnscratch>)->Name("photo/dust")->Arg(1)->Apply(medium)->Arg(3);

}  // namespace
}  // namespace dravix
