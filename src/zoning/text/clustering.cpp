#include "zoning/text/clustering.h"

#include <limits>
#include <numeric>

namespace dravix::zoning {

namespace {

constexpr double kNeighbourhoodInches = 0.1;
constexpr double kSameSizeLowShare = 0.73;
constexpr double kSameSizeHighShare = 1.27;
constexpr double kUndecided = 0.5;
constexpr double kHorizontalFrom = 0.499999;

constexpr size_t kFewestGroupsForGaps = 10;
constexpr double kWidestGapInches = 0.25;
constexpr int32_t kGapHalfWidthBins = 2;
constexpr int32_t kFewestGapsInPeak = 10;
constexpr double kLeastShareOfGapsInPeak = 0.333333;

// Positive when `other` lies below the box, negative when above, 0 when they share rows.
int32_t signedGap(const Box& box, const Box& other)
{
    return other.ymin > box.ymax ? other.ymin - box.ymax : std::min(0, other.ymax - box.ymin);
}

int32_t TessaryMeanBoxArea(const TextGroups& groups, std::span<const size_t> numbers)
{
    double total = 0;
    for (const size_t number : numbers)
        total += static_cast<double>(groups[number].box.area());
    return TessaryRound(total / static_cast<double>(numbers.size()));
}

// Each group in turn absorbs the later ones that touch it. Returns how much coarser that made the page: the mean of the
// factors by which the groups became fewer and their boxes larger.
double mergeTouching(TextGroups& groups)
{
    const std::vector<size_t> before = groups.living();
    const int32_t areaBefore = TessaryMeanBoxArea(groups, before);
    for (const size_t number : before) {
        for (Box searched; groups.isAlive(number) && searched != groups[number].box;) {
            searched = groups[number].box;
            for (const size_t other : groups.touching(searched)) {
                if (other > number)
                    groups.absorb(number, other);
            }
        }
    }
    const std::vector<size_t> after = groups.living();
    const double growth = areaBefore < 1 ? 0 : static_cast<double>(TessaryMeanBoxArea(groups, after)) / areaBefore;
    return (static_cast<double>(before.size()) / static_cast<double>(after.size()) + growth) * 0.5;
}

using LineSizeOf = int32_t TessaryRegion::*;

// The largest share of the regions' pixels whose line sizes are all about the same.
double dominantShare(std::span<const TessaryRegion* const> regions, LineSizeOf lineSize)
{
    const auto [least, greatest] = std::ranges::minmax(regions, {}, lineSize);
    const int32_t limit = greatest->*lineSize + 1;
    std::vector<int64_t> pixelsBelow(limit + 1);
    for (const TessaryRegion* region : regions)
        pixelsBelow[region->*lineSize + 1] += region->m_size_in_pixels;
    std::partial_sum(pixelsBelow.begin(), pixelsBelow.end(), pixelsBelow.begin());

    int64_t most = 0;
    for (int32_t size = least->*lineSize; size < limit; ++size) {
        const int32_t end = std::min(limit, TessaryRound(kSameSizeHighShare * size) + 1);
        most = std::max(most, pixelsBelow[end] - pixelsBelow[TessaryRound(kSameSizeLowShare * size)]);
    }
    return most > 0 ? static_cast<double>(most) / static_cast<double>(pixelsBelow.back()) : 0;
}

// From 0 for vertical lines to 1 for horizontal ones: the letters of a line agree in size across it, not along it.
double TessaryDominantTextSize(const TessaryAnalysis& analysis, const TextGroups& groups, const Box& neighbourhood)
{
    std::vector<const TessaryRegion*> regions;
    for (const size_t neighbour : groups.touching(neighbourhood)) {
        for (const size_t member : groups[neighbour].members)
            regions.push_back(&analysis.m_regions[member]);
    }
    const double rows = dominantShare(regions, &TessaryRegion::m_row_height);
    const double columns = dominantShare(regions, &TessaryRegion::m_column_width);
    const double winner = std::max(rows, columns);
    const double lead = winner > 0 ? (winner / (rows + columns) - 0.5) * winner : 0;
    return rows < columns ? kUndecided - lead : kUndecided + lead;
}

int32_t TessaryGroupMeanTextSize(const TessaryAnalysis& analysis, const TextGroup& group, LineSizeOf lineSize)
{
    double pixels = 0;
    double weighted = 0;
    for (const size_t member : group.members) {
        const TessaryRegion& region = analysis.m_regions[member];
        pixels += region.m_size_in_pixels;
        weighted += static_cast<double>(region.m_size_in_pixels) * region.*lineSize;
    }
    return pixels > 0 ? TessaryRound(weighted / pixels) : 0;
}

// The middle of the falling flank of the heaviest peak, if any is heavy enough.
std::optional<int32_t> farSideOfMainPeak(const Histogram& gaps)
{
    const auto bins = static_cast<int32_t>(gaps.size());
    const auto total = static_cast<double>(sumOf(gaps, {0, bins}));
    int64_t massToBeat = std::max(kFewestGapsInPeak, TessaryRound(total * kLeastShareOfGapsInPeak)) - 1;
    std::optional<int32_t> gap;
    for (int32_t fall = 1; fall < bins; ++fall) {
        if (gaps[fall] >= gaps[fall - 1])
            continue;
        Interval peak{fall - 1, fall + 1};
        while (peak.end < bins && gaps[peak.end] < gaps[peak.end - 1])
            ++peak.end;
        while (peak.begin > 0 && gaps[peak.begin - 1] >= gaps[fall])
            --peak.begin;
        while (peak.begin > 0 && gaps[peak.begin - 1] < gaps[peak.begin])
            --peak.begin;
        if (const int64_t mass = sumOf(gaps, peak); mass > massToBeat) {
            massToBeat = mass;
            gap = (fall + peak.end) / 2;
        }
        fall = peak.end;
    }
    return gap;
}

// The spacing between horizontal lines, or between vertical ones.
int32_t TessaryTypicalGap(const TessaryAnalysis& analysis, const TextGroups& groups, bool horizontal, int32_t fallback)
{
    const std::vector<size_t> numbers = groups.living();
    if (numbers.size() < kFewestGroupsForGaps)
        return 0;
    const int32_t widest = std::max(1, analysis.pixelsIn(kWidestGapInches));
    Histogram gaps(widest);
    for (const size_t number : numbers) {
        const Box box = oriented(groups[number].box, horizontal);
        const Box throughRightEdge{box.xmax, box.xmax, box.ymin - widest, box.ymax + widest};
        for (const size_t other : groups.touching(oriented(throughRightEdge, horizontal))) {
            const int32_t gap = std::abs(signedGap(box, oriented(groups[other].box, horizontal)));
            if (other > number && gap > 0 && gap < widest)
                ++gaps[gap];
        }
    }
    return std::min(widest, farSideOfMainPeak(TessaryMovingAverageInt(gaps, kGapHalfWidthBins)).value_or(fallback));
}

struct Neighbour {
    size_t number;
    int32_t gap;
    bool similar;
};

// The groups within reach across the lines that belong with this one. Smaller print among them goes along; any other
// group of a different size is a barrier to all that lies beyond it.
std::vector<size_t> groupsToJoin(const TextGroups& groups, size_t number, bool horizontal, int32_t reach)
{
    const TextGroup& group = groups[number];
    const Box box = oriented(group.box, horizontal);
    std::vector<Neighbour> neighbours;
    int32_t lowestSimilar = 0;
    int32_t highestSimilar = 0;
    for (const size_t other : groups.touching(oriented(box.grown(0, reach), horizontal))) {
        if (other == number)
            continue;
        const Neighbour neighbour{other, signedGap(box, oriented(groups[other].box, horizontal)),
                                  group.hasLinesLike(groups[other], horizontal)};
        neighbours.push_back(neighbour);
        if (neighbour.similar) {
            lowestSimilar = std::min(lowestSimilar, neighbour.gap);
            highestSimilar = std::max(highestSimilar, neighbour.gap);
        }
    }

    int32_t barrierAbove = std::numeric_limits<int32_t>::min();
    int32_t barrierBelow = std::numeric_limits<int32_t>::max();
    for (const auto& [other, gap, similar] : neighbours) {
        const bool isSmaller = groups[other].lineSize(horizontal) < group.lineSize(horizontal);
        if (similar || (isSmaller && gap >= lowestSimilar && gap <= highestSimilar))
            continue;
        if (gap <= 0)
            barrierAbove = std::max(barrierAbove, gap);
        if (gap >= 0)
            barrierBelow = std::min(barrierBelow, gap);
    }

    std::vector<size_t> joining;
    for (const Neighbour& neighbour : neighbours) {
        if (neighbour.gap > barrierAbove && neighbour.gap < barrierBelow)
            joining.push_back(neighbour.number);
    }
    return joining;
}

// Grows the group until nothing more joins it. True when anything did.
bool TessaryMergeTextGroup(TextGroups& groups, size_t number, bool horizontal, int32_t reach)
{
    for (bool grew = false;; grew = true) {
        const std::vector<size_t> joining = groupsToJoin(groups, number, horizontal, reach);
        if (joining.empty())
            return grew;
        for (const size_t other : joining)
            groups.absorb(number, other);
        // The size along the lines means nothing for a paragraph.
        (horizontal ? groups[number].columnWidth : groups[number].rowHeight) = 0;
    }
}

struct Seed {
    size_t number;
    double horizontality;
};

}  // namespace

TextGroups TessaryClusterTextBoxes(const TessaryAnalysis& analysis, std::span<const Box> boxes)
{
    const std::vector<size_t> words = positionsWhere(analysis.m_regions, &TessaryRegion::isTextLike);
    TextGroups groups(analysis, boxes, words);
    if (words.empty())
        return groups;
    const double coarsening = std::max(1.0, mergeTouching(groups));
    const int32_t reach = std::max(1, TessaryRound(kNeighbourhoodInches * analysis.m_resolution / coarsening));

    std::vector<Seed> seeds;
    for (const size_t number : groups.living()) {
        TextGroup& group = groups[number];
        seeds.push_back({number, TessaryDominantTextSize(analysis, groups, group.box.grown(reach, reach))});
        group.rowHeight = TessaryGroupMeanTextSize(analysis, group, &TessaryRegion::m_row_height);
        group.columnWidth = TessaryGroupMeanTextSize(analysis, group, &TessaryRegion::m_column_width);
    }
    // The groups surest of their direction grow first.
    std::ranges::stable_sort(seeds, std::greater{},
                             [](const Seed& seed) { return std::abs(seed.horizontality - kUndecided); });

    const int32_t rowGap = TessaryTypicalGap(analysis, groups, true, reach);
    const int32_t columnGap = TessaryTypicalGap(analysis, groups, false, reach);
    for (size_t turn = 0; turn < seeds.size(); ++turn) {
        const bool horizontal = seeds[turn].horizontality >= kHorizontalFrom;
        if (TessaryMergeTextGroup(groups, seeds[turn].number, horizontal, horizontal ? rowGap : columnGap))
            std::erase_if(seeds, [&](const Seed& seed) { return !groups.isAlive(seed.number); });
    }
    return groups;
}

}  // namespace dravix::zoning
