#include "finder/search/lines.h"

#include "zoning/toolkit/moments.h"
#include "zoning/toolkit/skew_frame.h"

namespace dravix::zoning {

namespace {

constexpr int32_t kMostLines = 10;
constexpr int32_t kLeastLineLimit = 2;
constexpr int32_t kLastFullRank = 4;
constexpr int32_t kRanksPerLine = 2;
constexpr size_t kFewestLinesToCompare = 3;

constexpr int32_t kPercentBins = 100;
constexpr double kOutlierDeviations = 1.96;
constexpr int32_t kFewestStrongLines = 5;
constexpr int32_t kSolidLinePercent = 67;
constexpr int32_t kFewestSolidLines = 15;

constexpr int32_t kNeighbourLines = 2;
constexpr double kLeastNeighbourRatio = 0.01;

// One family of parallel lines. A pixel is `along` the lines and `across` them: for rows that is x and y.
struct Family {
    int32_t Point::*along;
    int32_t Point::*across;
    Range positions;  // of the page's corners
    double slope;
};

std::vector<LineRecord> scan(const Family& family, Point size, std::span<const Point> edgePixels)
{
    const int32_t count = TessaryRound(family.positions.max) - TessaryRound(family.positions.min);
    // Where line 0 is at each step along it, and how many lines enter and leave the image there.
    std::vector<int32_t> starts(size.*family.along);
    std::vector<int32_t> totalChanges(count + 1);
    for (size_t step = 0; step < starts.size(); ++step) {
        starts[step] = truncateTo(family.positions.min + 0.5 + (step + 0.5) * family.slope);
        ++totalChanges[std::clamp(-starts[step], 0, count)];
        --totalChanges[std::clamp(size.*family.across - starts[step], 0, count)];
    }
    std::vector<LineRecord> lines(count);
    for (int32_t line = 0, total = 0; line < count; ++line)
        lines[line].total = total += totalChanges[line];
    for (const Point pixel : edgePixels) {
        const int32_t line = pixel.*family.across - starts[pixel.*family.along];
        if (line >= 0 && line < count)
            ++lines[line].hits;
    }
    return lines;
}

int32_t percentOf(double ratio) { return truncateTo(100 * ratio); }

int64_t linesFrom(const Histogram& percentages, int32_t percent) { return sumOf(percentages, {percent, kPercentBins}); }

// The histogram must hold that many lines.
int32_t percentReachedBy(const Histogram& percentages, int32_t lines)
{
    int32_t percent = kPercentBins - 1;
    while (linesFrom(percentages, percent) < lines)
        --percent;
    return percent;
}

// Cuts the outliers off the top of the distribution until what is left has none.
int32_t leastOutlier(const Histogram& percentages)
{
    for (int32_t threshold = kPercentBins;;) {
        Moments rest;
        for (int32_t percent = 0; percent < threshold; ++percent)
            rest.add(percent, percentages[percent]);
        if (rest.empty())
            return threshold;
        const int32_t cut = std::max(1, roundHalfUp(kOutlierDeviations * rest.deviation() + rest.mean()));
        if (cut >= threshold || sumOf(percentages, {cut, threshold}) == 0)
            return threshold;
        threshold = cut;
    }
}

// The line with those of its neighbours that exist.
std::span<const LineRecord> around(std::span<const LineRecord> lines, int32_t index, int32_t reach)
{
    const int32_t first = std::max(0, index - reach);
    return lines.subspan(first, std::min<size_t>(index + reach + 1, lines.size()) - first);
}

// Prefers long lines that stand out from their neighbours, and the later of equals. Ties are cut to the limit as well,
// and lines without an edge pixel are all dropped: a striped or an empty bed has hundreds of equal lines, and every
// two pairs of them would be tried as a rectangle.
void TessaryKeepStrongestLines(std::vector<int32_t>& selected, std::span<const LineRecord> lines, size_t limit)
{
    std::vector<double> scores(lines.size());
    for (const int32_t index : selected) {
        const double valley = std::ranges::min(around(lines, index, kNeighbourLines), {}, &LineRecord::ratio).ratio();
        scores[index] = lines[index].hits * lines[index].ratio() / std::max(valley, kLeastNeighbourRatio);
    }
    std::ranges::stable_sort(selected, {}, [&](int32_t index) { return scores[index]; });
    const size_t kept = scores[selected.back()] > 0 ? limit : 0;
    selected.erase(selected.begin(), selected.end() - kept);
    std::ranges::sort(selected);
}

}  // namespace

LineGrid findLines(const TessaryAnalysis& analysis, std::span<const Point> edgePixels, double skew, int32_t rank)
{
    const size_t limit = std::clamp(kMostLines - (rank - kLastFullRank) / kRanksPerLine, kLeastLineLimit, kMostLines);
    const auto linesOf = [&](const Family& family) {
        const std::vector<LineRecord> records = scan(family, {analysis.m_width, analysis.m_height}, edgePixels);
        std::vector<Line> lines;
        for (const int32_t index : TessarySelectLines(analysis, records, limit))
            lines.push_back({index, records[index].hits, family.positions.min + 0.5 + index});
        return lines;
    };
    const SkewFrame frame(skew);
    const Extents page = frame.extentsOf(rectangleOf(analysis.page()));
    return {linesOf({&Point::x, &Point::y, page.v, frame.slope()}),
            linesOf({&Point::y, &Point::x, page.u, -frame.slope()})};
}

std::vector<int32_t> TessarySelectLines(const TessaryAnalysis& analysis, std::span<const LineRecord> lines,
                                        size_t limit)
{
    if (lines.size() < kFewestLinesToCompare)
        return {};
    // The lines that merely clip a corner of the image say little.
    const int32_t longest = std::ranges::max(lines, {}, &LineRecord::total).total;
    const int32_t leastTotal = std::min((longest + 1) / 2, analysis.m_resolution);

    Moments ratios;
    std::vector<int32_t> peaks;
    Histogram percentages(kPercentBins);
    for (int32_t index = 0; index < std::ssize(lines); ++index) {
        if (lines[index].total < leastTotal)
            continue;
        const double ratio = lines[index].ratio();
        ratios.add(ratio);
        if (ratio < std::ranges::max(around(lines, index, 1), {}, &LineRecord::ratio).ratio())
            continue;
        peaks.push_back(index);
        ++percentages[std::min(percentOf(ratio), kPercentBins - 1)];
    }

    const int32_t threshold = std::max(TessaryLineRatioThreshold(percentages), percentOf(ratios.mean()));
    std::erase_if(peaks, [&](int32_t index) { return percentOf(lines[index].ratio()) < threshold; });
    if (peaks.size() > limit)
        TessaryKeepStrongestLines(peaks, lines, limit);
    return peaks;
}

int32_t TessaryLineRatioThreshold(const Histogram& percentages)
{
    const int64_t lines = linesFrom(percentages, 0);
    if (lines <= kFewestStrongLines)
        return 0;
    const int32_t threshold = std::min(leastOutlier(percentages), percentReachedBy(percentages, kFewestStrongLines));
    if (threshold < kSolidLinePercent || lines < kFewestSolidLines)
        return threshold;
    return std::clamp(percentReachedBy(percentages, kFewestSolidLines), kSolidLinePercent, threshold);
}

}  // namespace dravix::zoning
