// Finds the photos on previews of the whole bed, in grey and in colour. No hostile bed should take more than twenty
// times as long as three photos. The survey reports how well, rather than how fast, a hundred random beds come out.
#include <benchmark/benchmark.h>

#include "finder/beds.h"

namespace dravix::zoning {
namespace {

void find(benchmark::State& state, const std::function<Page()>& draw)
{
    const TessaryAnalysis loaded = draw().load(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        const TessaryAnalysis analysis = cropped(loaded);
        if (analysis.m_status != TESSARY_OK)
            state.SkipWithError("the finder failed");
        state.counters["regions"] = static_cast<double>(analysis.m_full_regions.size());
    }
}

// Whether the upright box around the photo meets that of another. The finder takes the objects of such boxes for one.
bool sharesItsBox(const Bed& bed, const Photo& photo)
{
    const Box box = TessaryPolygonBBox(photo.outline());
    return std::ranges::any_of(bed.photos, [&](const Photo& other) {
        return &other != &photo && TessaryBoxesTouch(box, TessaryPolygonBBox(other.outline()));
    });
}

struct Errors {
    void add(double error)
    {
        sum += error;
        worst = std::max(worst, error);
    }

    double sum = 0, worst = 0;
};

// A photo counts as found when one region has all its corners within a tenth of an inch. Those whose box is clear of
// the others' are counted apart as well.
void survey(benchmark::State& state)
{
    constexpr uint32_t kBeds = 100;
    constexpr double kFoundPixels = 7.5;
    double photos = 0, found = 0, clear = 0, foundClear = 0;
    Errors corners, skews;
    for (auto _ : state) {
        for (uint32_t seed = 0; seed < kBeds; ++seed) {
            const Bed bed = randomBed(seed);
            const TessaryAnalysis analysis = cropped(bed.page().load(kColourBits));
            for (const Photo& photo : bed.photos) {
                ++photos;
                const bool isClear = !sharesItsBox(bed, photo);
                clear += isClear;
                const auto region = std::ranges::find_if(analysis.m_full_regions, [&](const TessaryRegion& candidate) {
                    return candidate.m_vertices.size() == kRectangleVertices &&
                           photo.cornerError(candidate) <= kFoundPixels;
                });
                if (region == analysis.m_full_regions.end())
                    continue;
                ++found;
                foundClear += isClear;
                corners.add(photo.cornerError(*region));
                skews.add(photo.skewError(*region));
            }
        }
    }
    state.counters["photos"] = photos;
    state.counters["found"] = found;
    state.counters["clear"] = clear;
    state.counters["foundClear"] = foundClear;
    state.counters["cornerPixels"] = corners.sum / found;
    state.counters["worstCornerPixels"] = corners.worst;
    state.counters["skewDegrees"] = skews.sum / found;
    state.counters["worstSkewDegrees"] = skews.worst;
}

const bool kRegistered = [] {
    std::vector<HostileBed> beds = hostileBeds();
    beds.insert(beds.begin(), {"threePhotos", [] { return threePhotos().page(); }});
    for (const HostileBed& bed : beds) {
        auto* run = benchmark::RegisterBenchmark((std::string("find/") + bed.name).c_str(), find, bed.draw);
        run->ArgName("bits")->Arg(kGreyBits)->Arg(kColourBits)->Unit(benchmark::kMillisecond);
    }
    return true;
}();

BENCHMARK(survey)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace dravix::zoning
