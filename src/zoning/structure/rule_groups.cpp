#include "zoning/structure/rule_groups.h"

#include "zoning/toolkit/skew_frame.h"

namespace dravix::zoning {

namespace {

constexpr double kRuleThicknessInches = 0.05;
constexpr double kLeastColumnInches = 0.2;
constexpr double kNegligibleSlope = 1e-6;

// What a working region looked like before any rule was rebuilt.
struct Shape {
    Extents extents;
    bool verticalRule = false;
    bool horizontalRule = false;

    bool isRule(bool vertical) const { return vertical ? verticalRule : horizontalRule; }
    const Range& alongRule(bool vertical) const { return vertical ? extents.v : extents.u; }
};

std::vector<Shape> shapesOf(const TessaryAnalysis& analysis)
{
    const SkewFrame frame(analysis.m_Skew);
    std::vector<Shape> shapes;
    for (const TessaryRegion& region : analysis.m_regions) {
        const auto isThin = [&](const Range& range) {
            return !region.m_solid && std::max(range.length(), 1.0) <= kRuleThicknessInches * analysis.m_resolution;
        };
        const Extents extents = frame.extentsOf(region.m_vertices);
        shapes.push_back({extents, isThin(extents.u), isThin(extents.v)});
    }
    return shapes;
}

// Both lists hold positions in m_regions, in ascending order.
struct RuleGroup {
    bool vertical = false;
    Range extent;  // along the rules
    std::vector<size_t> rules;
    std::vector<size_t> content;  // the other regions level with the first rule
};

RuleGroup groupFrom(const std::vector<Shape>& shapes, size_t first)
{
    const bool vertical = shapes[first].verticalRule;
    const Range level = shapes[first].alongRule(vertical);
    RuleGroup group{vertical, level, {}, {}};
    for (size_t i = 0; i < shapes.size(); ++i) {
        if (!shapes[i].alongRule(vertical).meets(level))
            continue;
        if (!shapes[i].isRule(vertical)) {
            group.content.push_back(i);
        } else if (i >= first) {
            group.rules.push_back(i);
            group.extent = unionOf(group.extent, shapes[i].alongRule(vertical));
        }
    }
    return group;
}

// The strip that a group spans: across the page's width for vertical rules, down its height for horizontal ones. A
// position in it is an x for the first kind and a y for the second.
class Band {
public:
    Band(const TessaryAnalysis& analysis, const RuleGroup& group)
        : m_page(analysis.page()),
          m_vertical(group.vertical),
          m_edges(group.extent),
          m_slope(SkewFrame(analysis.m_Skew).slope() * (m_vertical ? 1 : -1))
    {
    }

    Polygon outline() const { return between({0, m_vertical ? m_page.xmax : m_page.ymax}, &Band::cornerOnPage); }

    Polygon stretch(Interval positions) const { return between(positions, &Band::corner); }

private:
    // Corners are (position, offset across the band) until `between` puts them on the page.
    Point corner(int32_t position, double edge) const { return {position, TessaryRound(position * m_slope + edge)}; }

    // A corner off the page slides along its edge of the band until it is on it.
    Point cornerOnPage(int32_t position, double edge) const
    {
        const Point unmoved = corner(position, edge);
        const int32_t offset = std::clamp(unmoved.y, 0, m_vertical ? m_page.ymax : m_page.xmax);
        if (offset == unmoved.y || std::abs(m_slope) <= kNegligibleSlope)
            return unmoved;
        return {TessaryRound((offset - edge) / m_slope), offset};
    }

    Polygon between(Interval positions, Point (Band::*cornerAt)(int32_t, double) const) const
    {
        const auto at = [&](int32_t position, double edge) {
            const Point point = (this->*cornerAt)(position, edge);
            return m_page.clamp(m_vertical ? point : Point{point.y, point.x});
        };
        const auto [begin, end] = positions;
        const auto [low, high] = m_edges;
        return m_vertical ? quadrilateral(at(begin, high), at(end, high), at(end, low), at(begin, low))
                          : quadrilateral(at(end, low), at(end, high), at(begin, high), at(begin, low));
    }

    Box m_page;
    bool m_vertical;
    Range m_edges;
    double m_slope;
};

// What each position of the band holds.
constexpr uint8_t kContent = kForeground;
constexpr uint8_t kRule = kBackground;
constexpr uint8_t kNothing = kEnclosed;

// A column goes by its lowest pixel that holds anything, a row by its leftmost.
std::vector<uint8_t> TessaryRuleBandProfile(const std::vector<TessaryRegion>& regions, const RuleGroup& group,
                                            const TessaryRegion& band)
{
    Mask window(band.box(), kNothing);
    std::vector<size_t> painted;
    std::ranges::merge(group.rules, group.content, std::back_inserter(painted));
    for (const size_t i : painted)
        TessaryPaintRegionRuns(window, regions[i].m_runs,
                               std::ranges::binary_search(group.rules, i) ? kRule : kContent);

    std::vector<uint8_t> profile(group.vertical ? band.m_xmax : band.m_ymax, kNothing);
    const auto holdsAnything = [](uint8_t code) { return code != kNothing; };
    for (const Run& run : band.m_runs) {
        const std::span<const uint8_t> codes = window.pixels(run);
        if (group.vertical) {
            const auto columns = profile.begin() + run.begin;
            std::transform(codes.begin(), codes.end(), columns, columns,
                           [&](uint8_t code, uint8_t above) { return holdsAnything(code) ? code : above; });
        } else if (const auto first = std::ranges::find_if(codes, holdsAnything); first != codes.end()) {
            profile[run.y] = holdsAnything(profile[run.y]) ? profile[run.y] : *first;
        }
    }
    return profile;
}

// Content joins the content before it unless a rule stands between them.
std::vector<Interval> contentStretches(const std::vector<uint8_t>& profile)
{
    std::vector<Interval> stretches;
    bool open = false;
    for (int32_t position = 0; position < std::ssize(profile); ++position) {
        if (profile[position] == kNothing)
            continue;
        if (profile[position] == kContent && open)
            stretches.back().end = position + 1;
        else if (profile[position] == kContent)
            stretches.push_back({position, position + 1});
        open = profile[position] == kContent;
    }
    return stretches;
}

bool TessaryRebuildRuleRegions(TessaryAnalysis& analysis, const RuleGroup& group, const Band& band,
                               const std::vector<Interval>& stretches)
{
    for (size_t i = 0; i < stretches.size(); ++i) {
        TessaryRegion& region = analysis.m_regions[group.rules[i]];
        if (!region.setPolygon(band.stretch(stretches[i]), analysis.page()))
            return false;
        if (std::max(region.box().width(), region.box().height()) >= analysis.pixelsIn(kLeastColumnInches))
            region.m_structure = Structure::kRuleColumn;
    }
    return true;
}

bool TessaryAnalyzeRuleGroup(TessaryAnalysis& analysis, std::vector<Shape>& shapes, const RuleGroup& group)
{
    const Band band(analysis, group);
    const std::optional<TessaryRegion> area = TessaryRegion::fromPolygon(band.outline(), analysis.page());
    if (!area)
        return false;
    if (area->box().empty())
        return true;
    const std::vector<Interval> stretches = contentStretches(TessaryRuleBandProfile(analysis.m_regions, group, *area));
    if (stretches.size() >= group.rules.size())
        return true;
    if (!TessaryRebuildRuleRegions(analysis, group, band, stretches))
        return false;

    std::vector<bool> spare(shapes.size());
    for (const size_t rule : std::span(group.rules).subspan(stretches.size()))
        spare[rule] = true;
    removeFlagged(analysis.m_regions, spare);
    removeFlagged(shapes, spare);
    return true;
}

}  // namespace

TessaryStatus resolveRuleGroups(TessaryAnalysis& analysis)
{
    // A group that removes its own first rule moves the next region into that place, which then starts no group.
    std::vector<Shape> shapes = shapesOf(analysis);
    for (size_t first = 0; first < shapes.size(); ++first) {
        if (!shapes[first].verticalRule && !shapes[first].horizontalRule)
            continue;
        const RuleGroup group = groupFrom(shapes, first);
        if (group.rules.size() > 1 && !TessaryAnalyzeRuleGroup(analysis, shapes, group))
            return TESSARY_ERR_MEMORY;
    }
    return TESSARY_OK;
}

}  // namespace dravix::zoning
