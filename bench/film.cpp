// Runs both film finders on their holders and on images that are nothing of the kind, at 75 dpi. A letter page is
// rid of specks before it is traced; a small holder is not.
#include <benchmark/benchmark.h>

#include "finder/film/holders.h"

namespace dravix::zoning {
namespace {

void findFrames(benchmark::State& state, FilmFinder find, const Page& page)
{
    const TessaryAnalysis loaded = page.load(kColourBits);
    for (auto _ : state) {
        TessaryAnalysis analysis = loaded;
        if (find(analysis) != TESSARY_OK)
            state.SkipWithError("the finder failed");
        state.counters["frames"] = static_cast<double>(analysis.m_full_regions.size());
    }
}

void onPattern(benchmark::State& state, FilmFinder find)
{
    const Pattern& pattern = kHostilePatterns[state.range(0)];
    state.SetLabel(pattern.name);
    const Box size = state.range(1) ? kLetterPage : kSmallHolder;
    findFrames(state, find, Page(size).paint(size, pattern.greyAt));
}

void everyPattern(benchmark::internal::Benchmark* run)
{
    run->ArgNames({"pattern", "letter"})->Unit(benchmark::kMillisecond);
    run->ArgsProduct({benchmark::CreateDenseRange(0, std::ssize(kHostilePatterns) - 1, 1), {false, true}});
}

BENCHMARK_CAPTURE(findFrames, slides, TessaryFindSlides, slideHolder(kLetterPage))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(onPattern, slides, TessaryFindSlides)->Apply(everyPattern);
BENCHMARK_CAPTURE(findFrames, negatives, TessaryFindNegatives, NegativeHolder(6, kLetterPage).page)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(onPattern, negatives, TessaryFindNegatives)->Apply(everyPattern);

}  // namespace
}  // namespace dravix::zoning
