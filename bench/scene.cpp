// What the simulated scanner spends on a laid letter bed at 300 dpi before its first scan: finding the bare bed's
// colour, with prints in all four corners, in three, and in none.
#include <benchmark/benchmark.h>

#include "simulated/samples/samples.h"
#include "support/simulated/letter_beds.h"

namespace dravix {
namespace {

using test::Corner;
using test::Print;

std::vector<Print> printsOf(int64_t corners)
{
    std::vector<Print> prints{{test::nightPhoto(0), 1200, 1500, Corner::kTopLeft},
                              {simulated::lakePhoto(), 1200, 1500, Corner::kTopRight},
                              {test::nightPhoto(1), 1200, 1500, Corner::kBottomLeft},
                              {simulated::balloonPhoto(), 1050, 1500, Corner::kBottomRight}};
    prints.erase(prints.begin() + corners, prints.end());
    return prints;
}

// Argument: the number of corners with a print.
void groundOfALetterBed(benchmark::State& state)
{
    const simulated::Picture bed = test::letterBed(printsOf(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(simulated::Scene::of(bed).ground);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(groundOfALetterBed)->Arg(4)->Arg(3)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dravix
