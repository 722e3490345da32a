#include "zoning/segmentation/border_runs.h"

namespace dravix::zoning {

namespace {

constexpr double kDeepInkInches = 0.2;
constexpr double kDeepInkPageShare = 0.05;
constexpr double kThinInkInches = 0.066667;
constexpr int32_t kLongestObjectSideInDepths = 5;

// One side of the mask, seen as rays that lead from it into the page.
struct Edge {
    Point corner;
    Point along;
    Point inward;
    int32_t rays;

    uint8_t& pixel(Mask& mask, int32_t ray, int32_t depth) const
    {
        return mask.at(corner.x + ray * along.x + depth * inward.x, corner.y + ray * along.y + depth * inward.y);
    }

    int32_t inkDepth(Mask& mask, int32_t ray, int32_t limit) const
    {
        int32_t depth = 0;
        while (depth < limit && pixel(mask, ray, depth) == kForeground)
            ++depth;
        return depth;
    }
};

// Measures the ink on every ray, up to the depth from which it stays; lets choose(depths, deep) flag the rays to clear;
// and then clears the left, right, top and bottom edge in turn.
template <typename Choose>
void eraseChosenRuns(const TessaryAnalysis& analysis, Mask& mask, Choose choose)
{
    const int32_t width = mask.width();
    const int32_t height = mask.height();
    const int32_t deep =
        std::min(analysis.pixelsIn(kDeepInkInches), TessaryRound(kDeepInkPageShare * std::min(width, height)));
    if (deep < 1)
        return;
    const std::array<Edge, 4> edges{{{{0, 0}, {0, 1}, {1, 0}, height},
                                     {{width - 1, 0}, {0, 1}, {-1, 0}, height},
                                     {{0, 0}, {1, 0}, {0, 1}, width},
                                     {{0, height - 1}, {1, 0}, {0, -1}, width}}};

    std::array<std::vector<bool>, edges.size()> chosen;
    for (size_t side = 0; side < edges.size(); ++side) {
        std::vector<int32_t> depths(edges[side].rays);
        for (int32_t ray = 0; ray < edges[side].rays; ++ray)
            depths[ray] = edges[side].inkDepth(mask, ray, deep);
        chosen[side] = choose(depths, deep);
    }
    for (size_t side = 0; side < edges.size(); ++side) {
        for (int32_t ray = 0; ray < edges[side].rays; ++ray) {
            const int32_t depth = edges[side].inkDepth(mask, ray, deep);
            if (!chosen[side][ray] || depth == deep)
                continue;
            for (int32_t i = 0; i < depth; ++i)
                edges[side].pixel(mask, ray, i) = kBackground;
        }
    }
}

std::vector<bool> findInkShallowerThan(const std::vector<int32_t>& depths, int32_t limit)
{
    std::vector<bool> shallow(depths.size());
    for (size_t ray = 0; ray < depths.size(); ++ray)
        shallow[ray] = depths[ray] < limit;
    return shallow;
}

// Thin ink is always shadow. Thicker ink is only when its stretch runs into a corner of the page, and even there a
// shallow part of moderate length that ends the stretch is taken for the side of an object.
std::vector<bool> findShadows(const std::vector<int32_t>& depths, int32_t thin, int32_t deep)
{
    std::vector<bool> shadows = findInkShallowerThan(depths, thin);
    for (const Interval stretch : stretchesWhere(depths.size(), [&](int32_t ray) { return depths[ray] >= thin; })) {
        if (stretch.begin > 0 && stretch.end < std::ssize(depths))
            continue;
        const auto isShallow = [&](int32_t offset) { return depths[stretch.begin + offset] < deep; };
        for (const Interval part : stretchesWhere(stretch.length(), isShallow)) {
            const bool endsStretch = part.begin == 0 || part.end == stretch.length();
            const bool moderate = part.length() >= deep && part.length() <= kLongestObjectSideInDepths * deep;
            std::fill_n(shadows.begin() + stretch.begin + part.begin, part.length(), !(endsStretch && moderate));
        }
    }
    return shadows;
}

}  // namespace

void TessaryEraseBorderRuns(const TessaryAnalysis& analysis, Mask& mask)
{
    const int32_t thin = analysis.pixelsIn(kThinInkInches);
    eraseChosenRuns(analysis, mask,
                    [=](const std::vector<int32_t>& depths, int32_t deep) { return findShadows(depths, thin, deep); });
}

void TessaryEraseShortBorderRuns(const TessaryAnalysis& analysis, Mask& mask)
{
    eraseChosenRuns(analysis, mask, findInkShallowerThan);
}

}  // namespace dravix::zoning
