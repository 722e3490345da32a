#include "zoning/scoring/tables.h"

#include <cmath>

#include "zoning/structure/profile_peaks.h"

namespace dravix::zoning {

namespace {

constexpr double kLeastSquareInches = 1;
constexpr double kLeastFillOfBox = 0.85;
constexpr double kThickestRuleInches = 0.05;

// Ink ratios.
constexpr double kRuleRatio = 0.833333;
constexpr double kSplitRuleRatio = 0.7;  // a rule that straddles two lines
constexpr double kClearRatio = 0.2;
constexpr double kInkedRatio = 0.1;
constexpr double kLargestMeanStep = 0.175;
constexpr double kNegligibleStep = 1e-6;

constexpr int32_t kManyRules = 6;
constexpr double kLeastShareOfInkInText = 0.9;
constexpr double kShareCreditPerRule = 0.01;
constexpr double kLargestSizeRatio = 3;
constexpr double kLeastInkedShareOfLines = 0.8;
constexpr double kLeastSmoothness = 0.1;
constexpr double kMostSmoothness = 0.9;
constexpr int32_t kFarSamples = 10;

constexpr Scores kTableScores{.junk = 0.05, .text = 0.25, .photo = 0.1, .drawing = 0.2, .table = 0.35};
constexpr double kScorePerRuleOrLine = 0.01;

// What one direction of a region shows.
struct Axis {
    Direction direction;
    Profile profile;
    std::vector<bool> ruled = {};  // the profile lines on and beside a rule
    int32_t rules = 0;
    LineSizes text = {};
    double shareOfInkInText = 0;

    void markRule(int32_t begin, int32_t end)
    {
        std::fill(ruled.begin() + std::max(begin, 0), ruled.begin() + std::min<ptrdiff_t>(end, std::ssize(ruled)),
                  true);
        ++rules;
    }

    bool isDivided() const { return text.count > 1 || rules > 1; }
    bool hasRulesAndText() const { return text.count > 0 && rules > 0; }

    // The ratio of the largest line of text to the smallest; the more rules, the less it matters.
    double sizeRatio() const
    {
        const double ratio = static_cast<double>(text.largest) / text.smallest;
        return rules > 0 ? ratio / std::sqrt(rules) * std::sqrt(static_cast<double>(text.count) / rules) : ratio;
    }

    double evidence() const
    {
        const double weight = static_cast<double>(text.count) * rules * shareOfInkInText;
        return text.largest > text.smallest ? weight * (static_cast<double>(text.smallest) / text.largest) : weight;
    }
};

void findRules(Axis& axis, int32_t thickestRule)
{
    const Profile& profile = axis.profile;
    const auto lines = static_cast<int32_t>(profile.size());
    axis.ruled.resize(lines);
    for (const Interval band : stretchesWhere(lines, [&](int32_t i) { return profile[i].ratio >= kRuleRatio; })) {
        if (band.length() <= thickestRule)
            axis.markRule(band.begin - 1, band.end + 1);
    }
    const auto isClear = [&](int32_t i) { return i < 0 || i >= lines || profile[i].ratio <= kClearRatio; };
    for (int32_t i = 0; i < lines; ++i) {
        if (profile[i].ratio >= kSplitRuleRatio && profile[i].ratio < kRuleRatio && isClear(i - 1) && isClear(i + 2))
            axis.markRule(i, i + 2);
    }
}

double inkOn(const Profile& profile, Interval lines)
{
    double ink = 0;
    for (int32_t i = lines.begin; i < lines.end; ++i)
        ink += profile[i].ink;
    return ink;
}

// Text is what lies between the rules and is thicker than one.
void findText(const TessaryAnalysis& analysis, Axis& axis, int32_t thickestRule)
{
    const std::vector<bool> peaks = TessaryAnalyzeTableProfile(analysis, axis.profile);
    std::vector<Interval> lines = stretchesWhere(peaks.size(), [&](int32_t i) { return peaks[i] && !axis.ruled[i]; });
    std::erase_if(lines, [=](Interval line) { return line.length() <= thickestRule; });
    axis.text = sizesOf(lines);

    double inkInText = 0;
    for (const Interval line : lines)
        inkInText += inkOn(axis.profile, line);
    if (inkInText > 0)
        axis.shareOfInkInText = inkInText / inkOn(axis.profile, {0, static_cast<int32_t>(peaks.size())});
}

bool hasCells(const Axis& rows, const Axis& columns)
{
    return (rows.isDivided() && columns.isDivided()) ||
           (rows.rules + columns.rules >= kManyRules && rows.hasRulesAndText() && columns.hasRulesAndText());
}

// Rules make up for some stray ink, the more so when they form a grid.
bool inkIsInText(const Axis& rows, const Axis& columns)
{
    if (rows.shareOfInkInText + columns.shareOfInkInText >= 2 * kLeastShareOfInkInText)
        return true;
    const double credit = kShareCreditPerRule * (rows.rules + columns.rules);
    const int32_t fewerRules = std::min(rows.rules, columns.rules);
    const double gridCredit = fewerRules >= 3 ? credit : fewerRules == 2 ? 0.5 * credit : 0;
    return (credit + rows.shareOfInkInText + columns.shareOfInkInText) * 0.5 + gridCredit >= kLeastShareOfInkInText;
}

bool isUneven(const Axis& axis) { return axis.text.count > 0 && axis.sizeRatio() > kLargestSizeRatio; }

// The mean of some steps between the ratios of profile lines.
class MeanStep {
public:
    void add(const ProfileLine& from, const ProfileLine& to)
    {
        m_sum += std::abs(to.ratio - from.ratio);
        ++m_steps;
    }

    double value() const { return m_steps > 0 ? m_sum / m_steps : 0; }

private:
    double m_sum = 0;
    int32_t m_steps = 0;
};

bool TessaryTableRegularity(const Profile& profile)
{
    const auto inked = stretchesWhere(profile.size(), [&](int32_t i) { return profile[i].ink > 0; });
    if (inked.empty() ||
        (inked.back().end - inked.front().begin) / static_cast<double>(profile.size()) < kLeastInkedShareOfLines)
        return false;
    MeanStep step;
    for (size_t i = 1; i < profile.size(); ++i) {
        if (profile[i].ratio >= kInkedRatio)
            step.add(profile[i - 1], profile[i]);
    }
    const double smoothness = TessaryProfileSmoothness(profile);
    return step.value() <= kLargestMeanStep && smoothness >= kLeastSmoothness && smoothness <= kMostSmoothness;
}

std::optional<Scores> scoreAsTable(const TessaryAnalysis& analysis, const TessaryRegion& region)
{
    RegionWindow window(analysis, region);
    Axis rows{Direction::kRows, window.profile(Direction::kRows)};
    Axis columns{Direction::kColumns, window.profile(Direction::kColumns)};
    const int32_t thickestRule = std::max(1, analysis.pixelsIn(kThickestRuleInches));
    findRules(rows, thickestRule);
    findRules(columns, thickestRule);
    if (rows.profile.empty() || columns.profile.empty() || rows.rules + columns.rules == 0)
        return std::nullopt;

    window.eraseInk(rows.direction, rows.ruled);
    window.eraseInk(columns.direction, columns.ruled);
    for (Axis* axis : {&rows, &columns}) {
        if (axis->rules > 0)
            axis->profile = window.profile(axis->direction);
        findText(analysis, *axis, thickestRule);
    }
    const Axis& weaker = rows.evidence() < columns.evidence() ? rows : columns;
    if (!hasCells(rows, columns) || !inkIsInText(rows, columns) || (isUneven(rows) && isUneven(columns)) ||
        !TessaryTableRegularity(weaker.profile))
        return std::nullopt;

    Scores scores = kTableScores;
    scores.table += kScorePerRuleOrLine * (rows.text.count + rows.rules + columns.text.count + columns.rules);
    return scores;
}

}  // namespace

void TessaryDetectTables(TessaryAnalysis& analysis)
{
    for (TessaryRegion& region : analysis.m_regions) {
        const int32_t size = region.m_size_in_pixels;
        if (region.m_solid || size < std::max(1, analysis.pixelsInArea(kLeastSquareInches)) ||
            size / static_cast<double>(region.box().area()) < kLeastFillOfBox)
            continue;
        region.m_stats = scoreAsTable(analysis, region).value_or(region.m_stats);
    }
}

double TessaryProfileSmoothness(const Profile& profile)
{
    const size_t lines = profile.size();
    if (lines < 3)
        return 1;
    MeanStep distant;
    const size_t stride = lines / kFarSamples + 1;
    for (size_t i = stride / 4; i < lines; i += stride) {
        for (size_t j = stride / 2; j < lines; j += std::max<size_t>(1, stride / 3))
            distant.add(profile[i], profile[j]);
    }
    MeanStep adjacent;
    for (size_t i = 1; i + 1 < lines; i += 2) {
        adjacent.add(profile[i - 1], profile[i]);
        adjacent.add(profile[i], profile[i + 1]);
    }
    return distant.value() < kNegligibleStep ? 0 : std::max(0.0, 1 - adjacent.value() / distant.value());
}

}  // namespace dravix::zoning
