#include "zoning/scoring/scores.h"

namespace dravix::zoning {

namespace {

constexpr double kScorePerLine = 0.1;
constexpr double kJunkScorePerShortfall = 0.1;

constexpr double kTinySquareInches = 0.0016;
constexpr double kSmallSquareInches = 0.2;
constexpr double kBigSquareInches = 1;
constexpr double kThinInches = 0.05;
constexpr double kMarginInches = 0.1;
constexpr double kLevelsPerDarkPixel = 128;
constexpr double kLeastCompactness = 0.1;

// What a drawing that stands free may have on the border, as a divisor of half its box's perimeter.
constexpr int32_t kSmallDrawingBorderDivisor = 8;
constexpr int32_t kBigDrawingBorderDivisor = 2;

constexpr double kNegligible = 1e-6;

// The junk score of each is the least it can be; falling short of a limit adds to it.
constexpr Scores kMark{.junk = 0.3, .text = 0.3, .photo = 0, .drawing = 0.3, .table = kBaseScore};
constexpr Scores kBorderPhoto{.junk = 0.3, .text = kBaseScore, .photo = 0.3, .drawing = 0.2, .table = kBaseScore};
constexpr Scores kBorderDrawing{.junk = 0.3, .text = kBaseScore, .photo = 0.2, .drawing = 0.3, .table = kBaseScore};

// `shortfall` is the factor by which a measure falls short of its limit; 0 when that says nothing.
Scores asJunk(Scores scores, double shortfall = 0)
{
    scores.junk += kJunkScorePerShortfall * (shortfall + 1);
    return scores;
}

double shortfallOf(double measure, double limit) { return measure > kNegligible ? limit / measure : 0; }

// How far the table's pixels lie below the threshold, in grey levels all told.
double TessaryRunsDarkness(const TessaryAnalysis& analysis, const RunTable& runs)
{
    int64_t darkness = 0;
    for (const Run& run : runs) {
        for (const uint8_t grey : analysis.m_gray.pixels(run))
            darkness += std::max(0, analysis.m_threshold - grey);
    }
    return static_cast<double>(darkness);
}

struct BorderDistance {
    double mean = 0;
    int32_t pixelsOnBorder = 0;
};

BorderDistance TessaryBorderDistance(const Box& page, const TessaryRegion& region)
{
    int64_t total = 0;
    int32_t pixelsOnBorder = 0;
    for (const Run& run : region.m_runs) {
        const int32_t rowDistance = std::min(run.y, page.ymax - 1 - run.y);
        for (int32_t x = run.begin; x < run.end; ++x) {
            const int32_t distance = std::min({rowDistance, x, page.xmax - 1 - x});
            total += distance;
            pixelsOnBorder += distance == 0;
        }
    }
    return {static_cast<double>(total) / std::max(1, region.m_size_in_pixels), pixelsOnBorder};
}

int32_t atLeastAPixel(const TessaryAnalysis& analysis, double squareInches)
{
    return std::max(1, analysis.pixelsInArea(squareInches));
}

std::optional<Scores> scoreAsSpeck(const TessaryAnalysis& analysis, const TessaryRegion& region)
{
    const int32_t size = region.m_size_in_pixels;
    const int32_t tiny = atLeastAPixel(analysis, kTinySquareInches);
    if (size < tiny)
        return asJunk(kMark, shortfallOf(size, tiny));
    if (size >= atLeastAPixel(analysis, kSmallSquareInches) || region.m_n_rows > 1 || region.m_n_columns > 1)
        return std::nullopt;
    if (TessaryCountForegroundInRuns(analysis.m_binary, region.m_runs) < tiny)
        return asJunk(kMark, shortfallOf(size, tiny));
    const int32_t darkPixels = TessaryRound(TessaryRunsDarkness(analysis, region.m_runs) / kLevelsPerDarkPixel);
    if (darkPixels <= tiny)
        return asJunk(kMark, shortfallOf(std::max(1, darkPixels), tiny));
    return std::nullopt;
}

std::optional<Scores> scoreAsBorderShadow(const TessaryAnalysis& analysis, const TessaryRegion& region)
{
    if (analysis.page().grown(-1, -1).contains(region.box()))
        return std::nullopt;
    const int32_t size = region.m_size_in_pixels;
    const int32_t halfPerimeter = region.box().width() + region.box().height();
    const double thickness = static_cast<double>(size) / halfPerimeter;
    if (const double thin = kThinInches * analysis.m_resolution; thickness <= thin)
        return asJunk(kMark, shortfallOf(thickness, thin));

    const BorderDistance distance = TessaryBorderDistance(analysis.page(), region);
    const int32_t margin = analysis.pixelsIn(kMarginInches);
    const bool reachesIn = distance.mean > margin;
    const Scores& scores = region.m_stats;
    if (std::max({scores.photo, scores.text, scores.table}) >= scores.drawing)
        return reachesIn ? std::nullopt : std::optional(asJunk(kBorderPhoto, shortfallOf(distance.mean, margin)));

    // A shadow looks like a drawing, so a drawing must also keep most of its outline off the border.
    if (const int32_t big = atLeastAPixel(analysis, kBigSquareInches); size < big) {
        const bool standsFree = reachesIn && distance.pixelsOnBorder < halfPerimeter / kSmallDrawingBorderDivisor;
        return standsFree ? std::nullopt : std::optional(asJunk(kBorderDrawing, shortfallOf(size, big)));
    }
    const bool standsFree = reachesIn && distance.pixelsOnBorder < halfPerimeter / kBigDrawingBorderDivisor &&
                            thickness / halfPerimeter > kLeastCompactness;
    return standsFree ? std::nullopt : std::optional(asJunk(kBorderDrawing));
}

bool hasContentOnBothSides(const Box& rule, const Box& content)
{
    if (rule.width() < rule.height())
        return content.xmin <= rule.xmin && content.xmax >= rule.xmax;
    return content.ymin <= rule.ymin && content.ymax >= rule.ymax;
}

}  // namespace

void TessaryScoreText(TessaryAnalysis& analysis)
{
    for (TessaryRegion& region : analysis.m_regions) {
        if (!region.isTextLike())
            continue;
        const int32_t lines = region.m_n_rows > 0 ? region.m_n_rows : region.m_n_columns;
        region.m_stats = kBaseScores;
        region.m_stats.text += kScorePerLine * lines;
        region.m_stats.photo = 0;
    }
}

void TessaryScoreDrawing(TessaryAnalysis& analysis)
{
    for (TessaryRegion& region : analysis.m_regions) {
        if (region.m_solid || region.isTextLike())
            continue;
        region.m_stats = kBaseScores;
        region.m_stats.drawing = 1 + kScorePerLine * region.m_n_rows;
    }
}

void TessaryScoreSmallRegions(TessaryAnalysis& analysis)
{
    std::vector<TessaryRegion*> ruleColumns;
    std::optional<Box> content;
    for (TessaryRegion& region : analysis.m_regions) {
        std::optional<Scores> junk = scoreAsSpeck(analysis, region);
        if (!junk)
            junk = scoreAsBorderShadow(analysis, region);
        if (junk)
            region.m_stats = *junk;
        else if (region.m_structure == Structure::kRuleColumn)
            ruleColumns.push_back(&region);
        else
            content = unionOf(content.value_or(region.box()), region.box());
    }
    for (TessaryRegion* column : ruleColumns) {
        if (!content || !hasContentOnBothSides(column->box(), *content))
            column->m_stats = asJunk(kMark);
    }
}

}  // namespace dravix::zoning
