// Zones letter pages at 75 dpi, in grey and in colour. A page of 10,000 specks should take at most twenty times as long
// as a page of text.
#include <benchmark/benchmark.h>

#include "platform/file.h"
#include "platform/overrides.h"
#include "platform/paths.h"
#include "zoning/page_zoning.h"
#include "zoning/pages.h"
#include "zoning/result/zoning_xml.h"

namespace dravix::zoning {
namespace {

Page textPage()
{
    Page page;
    page.text({56, 56}, 105, 51);
    return page;
}

// Far enough apart that each is a region of its own.
template <typename Draw>
Page speckledPage(Draw drawSpeck)
{
    constexpr int32_t kSpecks = 10000;
    constexpr int32_t kSpecksPerRow = 88;
    constexpr int32_t kPitch = 7;
    Page page;
    for (int32_t i = 0; i < kSpecks; ++i)
        drawSpeck(page, 10 + i % kSpecksPerRow * kPitch, 10 + i / kSpecksPerRow * kPitch);
    return page;
}

Page solidSpecks()
{
    return speckledPage([](Page& page, int32_t x, int32_t y) { page.fill({x, x + 2, y, y + 3}); });
}

Page hollowSpecks()
{
    return speckledPage([](Page& page, int32_t x, int32_t y) { page.frame({x, x + 3, y, y + 3}, 1); });
}

Page scatteredSpecks()
{
    return speckledPage([random = std::minstd_rand()](Page& page, int32_t, int32_t) mutable {
        const auto x = static_cast<int32_t>(random() % (kLetterPage.xmax - 2));
        const auto y = static_cast<int32_t>(random() % (kLetterPage.ymax - 3));
        page.fill({x, x + 2, y, y + 3});
    });
}

Page noise()
{
    std::minstd_rand random;
    const auto sample = [&] { return static_cast<uint8_t>(random() >> 8); };
    return Page().paint(kLetterPage, [&](int32_t, int32_t) { return Page::Colour{sample(), sample(), sample()}; });
}

void zone(benchmark::State& state, Page (*makePage)())
{
    platform::FolderOverride folders;
    folders.host = platform::temporaryFolder();
    const TessaryAnalysis loaded = makePage().load(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        TessaryAnalysis analysis = loaded;
        if (TessaryPerformAnalysis(analysis) != TESSARY_OK)
            state.SkipWithError("the zoning failed");
        state.counters["regions"] = static_cast<double>(analysis.m_full_regions.size());
    }
    platform::removeFile(platform::joinPath(folders.host, kZoningXmlName));
}

void inBothDepths(benchmark::internal::Benchmark* run)
{
    run->ArgName("bits")->Arg(kGreyBits)->Arg(kColourBits)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(zone, text, textPage)->Apply(inBothDepths);
BENCHMARK_CAPTURE(zone, solidSpecks, solidSpecks)->Apply(inBothDepths);
BENCHMARK_CAPTURE(zone, hollowSpecks, hollowSpecks)->Apply(inBothDepths);
BENCHMARK_CAPTURE(zone, scatteredSpecks, scatteredSpecks)->Apply(inBothDepths);
BENCHMARK_CAPTURE(zone, noise, noise)->Apply(inBothDepths);

}  // namespace
}  // namespace dravix::zoning
