#include "finder/search/document_box.h"

namespace dravix::zoning {

namespace {

constexpr double kMostNoiseShare = 0.025;  // of the pixels across a profile's entry
constexpr double kStripInches = 0.1;
constexpr int32_t kStripMarginPixels = 2;
constexpr double kLeastGapToStrip = 10;

constexpr double kMostCoverage = 0.95;
constexpr double kLargeCoverage = 0.5;
constexpr double kCleanDensityRatio = 0.01;
constexpr double kLargeDensityRatioPerCoverage = 0.02;
constexpr double kNegligibleDensity = 1e-6;
constexpr int32_t kBorderPixels = 1;

// The first longest stretch of the range with counts of at most `level`.
Interval longestGap(const Histogram& profile, Interval range, int32_t level)
{
    const auto isGap = [&](int32_t i) { return i >= range.begin && profile[i] <= level; };
    const std::vector<Interval> gaps = stretchesWhere(range.end, isGap);
    return gaps.empty() ? Interval{} : std::ranges::max(gaps, {}, &Interval::length);
}

// Beyond the side of a document that lies across the profile, each entry holds only the few edge pixels of the two
// sides that run along it: too few for the level, but more than noise. The content reaches on over them.
Interval grownOverFaintEntries(const Histogram& profile, Interval content, int32_t noise)
{
    while (content.begin > 0 && profile[content.begin - 1] > noise)
        --content.begin;
    while (content.end < std::ssize(profile) && profile[content.end] > noise)
        ++content.end;
    return content;
}

bool cutsOffStrip(Interval gap, int32_t strip, int32_t widestStrip)
{
    return strip <= widestStrip && gap.length() >= kLeastGapToStrip * (strip > 0 ? strip : 0.5);
}

double densityOutside(const Histogram& profile, Interval content, int32_t crossLength)
{
    const auto size = static_cast<int32_t>(profile.size());
    const double pixels = static_cast<double>(crossLength) * (size - content.length());
    return pixels > 0 ? (sumOf(profile, {0, size}) - sumOf(profile, content)) / pixels : 0;
}

// The density of edges around the box, as a share of that inside it. The box must leave some of the page.
double densityRatio(const Box& box, const Box& page, const Histogram& rows, const Histogram& columns)
{
    const double inOuterRows = densityOutside(rows, {box.ymin, box.ymax}, page.width());
    const double inOuterColumns = densityOutside(columns, {box.xmin, box.xmax}, page.height());
    const double spareWidth = page.width() - box.width();
    const double spareHeight = page.height() - box.height();
    const double beside = box.height() * spareWidth;
    const double aboveAndBelow = box.width() * spareHeight;
    const double corners = spareHeight * spareWidth;
    const double outside =
        (aboveAndBelow * inOuterRows + beside * inOuterColumns + corners * (inOuterRows + inOuterColumns) / 2) /
        (beside + aboveAndBelow + corners);

    const int64_t edgesInside = sumOf(rows, {box.ymin, box.ymax}) - TessaryRound(beside * inOuterColumns);
    const double inside = static_cast<double>(edgesInside) / box.area();
    return inside > kNegligibleDensity ? outside / inside : 0;
}

// An edge is two pixels wide, and its outer pixel belongs to the bed.
Interval withoutOuterEdges(Interval content, int32_t size)
{
    if (content.length() <= 2)
        return content;
    return {content.begin + (content.begin > 0), content.end - (content.end < size)};
}

}  // namespace

std::optional<Box> findDocumentBox(const TessaryAnalysis& analysis, Mask edges, const Mask& borderShadows)
{
    subtract(edges, borderShadows);
    const Box page = analysis.page();
    Histogram rows(page.height());
    Histogram columns(page.width());
    for (const Point pixel : foregroundPixels(edges)) {
        ++rows[pixel.y];
        ++columns[pixel.x];
    }
    Interval across = TessaryProfileExtent(analysis, columns, page.height());
    Interval down = TessaryProfileExtent(analysis, rows, page.width());
    const Box box{across.begin, across.end, down.begin, down.end};

    const double coverage = static_cast<double>(box.area()) / page.area();
    const bool touchesBorder = !page.grown(-kBorderPixels - 1, -kBorderPixels - 1).contains(box);
    if (box.empty() || coverage > kMostCoverage || !touchesBorder)
        return std::nullopt;
    const double allowedRatio =
        coverage >= kLargeCoverage ? kLargeDensityRatioPerCoverage * coverage : kCleanDensityRatio;
    if (densityRatio(box, page, rows, columns) >= allowedRatio)
        return std::nullopt;

    across = withoutOuterEdges(across, page.width());
    down = withoutOuterEdges(down, page.height());
    return Box{across.begin, across.end, down.begin, down.end};
}

Interval TessaryProfileExtent(const TessaryAnalysis& analysis, const Histogram& profile, int32_t crossLength)
{
    const Interval whole{0, static_cast<int32_t>(profile.size())};
    const int32_t noiseLimit = TessaryRound(kMostNoiseShare * crossLength);
    if (noiseLimit < 1)
        return whole;

    // The noise ends at the level beyond which the longest gap grows no more.
    const int32_t longest = longestGap(profile, whole, noiseLimit - 1).length();
    int32_t noise = 0;
    while (longestGap(profile, whole, noise).length() < longest)
        ++noise;
    const int32_t level = noise < noiseLimit - 1 ? (noise + noiseLimit) / 2 : 0;

    const std::vector<Interval> filled = stretchesWhere(profile.size(), [&](int32_t i) { return profile[i] > level; });
    Interval content =
        filled.empty() ? whole : grownOverFaintEntries(profile, {filled.front().begin, filled.back().end}, noise);
    const Interval gap = longestGap(profile, content, noise);
    const int32_t widestStrip = analysis.pixelsIn(kStripInches);
    if (content.begin <= kStripMarginPixels && cutsOffStrip(gap, gap.begin, widestStrip))
        content.begin = gap.end;
    if (content.end >= whole.end - kStripMarginPixels && cutsOffStrip(gap, whole.end - gap.end, widestStrip))
        content.end = gap.begin;
    return content;
}

}  // namespace dravix::zoning
