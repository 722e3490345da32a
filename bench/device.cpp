// What a scan costs before its lines: small scans one after another from the simulated scanner, through the scanner
// model and the decompressor, with the device's tables in the sizes that drivers use. Beside them, as the yardstick,
// the work that the start of a scan is spared: drawing the coding curve for each of its tables and inverting all of it.
#include <benchmark/benchmark.h>

#include "device/discovery.h"
#include "device/uncompress.h"
#include "pipeline/input_converter.h"
#include "platform/com.h"
#include "simulated/scanner.h"

namespace dravix {
namespace {

constexpr int kWidth = 64, kLines = 4;  // in pixels at the bed's resolution
constexpr double kCodingGamma = 2.2;

// The keys that the session would provide.
class Session : public cCollaborator {
public:
    explicit Session(cParamRoot* root) : cCollaborator(root)
    {
        provide({kParamBrelScanEnabled, kParamPhotoNegativeEnabled, kParamCancel, kParamPreviewMode});
    }

    ParamValue get(ParamKey key) override { return m_values[key - kFirstParamKey]; }
    void set(ParamKey key, ParamValue value) override { m_values[key - kFirstParamKey] = value; }

private:
    std::array<ParamValue, kLastParamKey - kFirstParamKey + 1> m_values{};
};

// Asks for a few lines at the top left, as the geometry stages would.
class SmallArea : public TransformSW {
public:
    using TransformSW::TransformSW;

    Offer offerControl(TscanControl& control) override
    {
        if (auto* geometry = dynamic_cast<TgeomControl*>(&control)) {
            geometry->m_x.origin = geometry->m_y.origin = 0;
            geometry->m_x.pixels = geometry->m_x.extent = kWidth;
            geometry->m_y.pixels = geometry->m_y.extent = kLines;
        }
        return Offer::kPassOn;
    }
};

Status scanOnce(Transform& tail, TstripBuf& band)
{
    Status status = tail.open();
    if (status == kNoError && !band.alloc(kLines))
        status = kMemoryError;
    for (int lines = kLines; status == kNoError && lines > 0;) {
        lines = kLines;
        status = tail.pull(lines, band);
    }
    return firstFailure(status, tail.close());
}

// Arguments: the entries of the device's tables, and 1 for a preview.
void smallScan(benchmark::State& state)
{
    const platform::ComApartment apartment;
    simulated::Scanner scanner;
    scanner->electronics.tableEntries = static_cast<int32_t>(state.range(0));
    scanner->electronics.tableMaxValue = static_cast<int32_t>(state.range(0) - 1);
    scanner->electronics.tableEntryBytes = state.range(0) > 256 ? 2 : 1;

    cParamRoot root;
    Session session(&root);
    session.setParam(kParamPreviewMode, state.range(1) != 0);
    Status status = kBadThingError;
    const std::unique_ptr<Tsource> source = TscanSrc(&root).open(status, {});
    if (!source)
        return state.SkipWithError("no scanner");
    TunCompress expander(&root);
    SmallArea area(&root);
    expander.connect(source.get());
    area.connect(&expander);

    TstripBuf band(area.getOutputFormat());
    if (scanOnce(area, band) != kNoError)
        return state.SkipWithError("the scan failed");
    for (auto _ : state) {
        if (scanOnce(area, band) != kNoError)
            return state.SkipWithError("the scan failed");
    }
    state.SetItemsProcessed(state.iterations());
}

// The curve drawn anew for the three tables and the decompressor, and all of its inverse made.
void sparedWork(benchmark::State& state)
{
    Ttonemap curve, inverse;
    for (auto _ : state) {
        for (int table = 0; table < 4; ++table)
            curve.setGammaWithToe(kCodingGamma, kDeviceMaxSlope);
        inverse.invert(curve);
        benchmark::DoNotOptimize(inverse[128 << 8]);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(smallScan)->ArgsProduct({{256, 4096, 65536}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(sparedWork)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dravix
