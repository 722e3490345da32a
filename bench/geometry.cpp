// The geometry stages on square colour images. The rate, in input pixels a second, should not fall with the size.
#include <benchmark/benchmark.h>

#include "stages/geometry/mirror.h"
#include "stages/geometry/rotate90.h"
#include "stages/geometry/scale_x.h"
#include "stages/geometry/scale_y.h"
#include "stages/geometry/small_angle_rotate.h"

namespace dravix {
namespace {

// Times full passes through one or two stages, from open to close. Each benchmark sets up its
// stages first, by target size or by firing an event, then gives runPasses the first and last of
// the chain. That puts an IdleSource in front, sets the skew angle and pulls the output in bands
// of about kOutputBandBytes, so that band memory hardly grows with the image.
constexpr int kOutputBandBytes = 256 * 1024;

// Delivers whatever the strip holds, and answers for an output run with straightening on.
class IdleSource : public Tsource {
public:
    IdleSource(cParamRoot* root, int64_t side) : Tsource(root)
    {
        m_outFormat.setMode(kLayoutWorking);
        m_outFormat.setWidth(saturateTo(side));
        m_outFormat.setHeight(saturateTo(side));
        provide({kParamRunState, kParamAutoStraightenEnabled});
    }

    ParamValue get(ParamKey) override { return kRunOutput; }
};

void runPasses(benchmark::State& state, cParamRoot& root, Transform& first, Transform& tail)
{
    IdleSource source(&root, state.range(0));
    first.connect(&source);
    source.setParamDouble(kParamSkewAngle, 2);
    for (auto _ : state) {
        Status status = tail.open();
        const TimageFormat& format = tail.getOutputFormat();
        TstripBuf band(format);
        // At 18000 bytes a line this makes 14 lines; a line longer than 131072 bytes would make
        // fewer than two and is raised to 2.
        if (status == kNoError && !band.alloc(std::max(2, kOutputBandBytes / format.m_bytesPerLine)))
            status = kMemoryError;
        for (int left = format.m_height; left > 0 && status == kNoError;) {
            // The last request is cut to what is left, and left falls by the count that pull
            // leaves in lines.
            int lines = std::min(left, band.lines());
            status = tail.pull(lines, band);
            left -= lines;
        }
        if (firstFailure(status, tail.close()) != kNoError)
            state.SkipWithError("the pass failed");
    }
    // Input pixels, whatever the output size: at 3000 a pass counts 9 million, though scaling
    // delivers only 4 million.
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}

void scaleToTwoThirds(benchmark::State& state)
{
    cParamRoot root;
    TscaleX across(&root);
    TscaleY down(&root);
    // Multiplied before it is divided, so 1500 gives 1000; 2 / 3 alone would be 0 in integers.
    const int32_t side = saturateTo(state.range(0) * 2 / 3);
    across.setTargetSize(side, side);
    down.setTargetSize(side, side);
    down.connect(&across);
    runPasses(state, root, across, down);
}

template <class Stage, ParamKey kEvent>
void oneStage(benchmark::State& state)
{
    cParamRoot root;
    Stage stage(&root);
    stage.fire(kEvent);
    runPasses(state, root, stage, stage);
}

void sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1500)->Arg(3000)->Arg(6000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(scaleToTwoThirds)->Apply(sizes);
BENCHMARK(oneStage<Tmirror, kParamResetMirror>)->Apply(sizes);
BENCHMARK(oneStage<Trotate90, kParamRotateSet90>)->Apply(sizes);
BENCHMARK(oneStage<Trotate90, kParamRotateSet180>)->Apply(sizes);
BENCHMARK(oneStage<TsmallAngleRotate, kParamPublishScanArea>)->Apply(sizes);

}  // namespace
}  // namespace dravix
