/*
 * Raises the confidence of rectangles that others support, without removing any candidate, so
 * positions stay valid throughout. TessaryMergeAlignedGroups grows an AlignedGroup from every
 * seed, draws a rectangle around it and gives that shape to the largest member if one of three
 * tests speaks for it. TessaryPromoteContainers leaves the shapes alone and lifts a rectangle
 * above those it contains if it is nearly as confident. Both work in place, so later candidates
 * are judged by the shapes and confidences that earlier ones received.
 */
#include "finder/overlaps/groups.h"

#include "finder/regions/photo_regions.h"
#include "finder/regions/print_sizes.h"

namespace dravix::zoning {

namespace {

constexpr double kOvertakingFactor = 1.01;

constexpr double kNestedShare = 0.95;
constexpr double kEqualSideTolerance = 0.02;
constexpr double kEqualConfidenceTolerance = 0.02;
constexpr double kFilledShareSquared = 0.95;
constexpr double kHighConfidence = 100;
constexpr double kMostSpreadPerRival = 0.6;

constexpr double kAlignedContainedShare = 0.98;
constexpr double kContainedShare = 0.985;
constexpr double kNearlyAsConfident = 0.8;
constexpr double kMarginShare = 0.8;  // of each side, or of the square of the area

// For an upright rectangle its width and height.
Point TessaryPolygonMaxSteps(const Polygon& polygon)
{
    Point steps;
    // The closing edge is skipped; in a rectangle it only repeats the opposite one. On a turned
    // rectangle the two maxima may come from different edges.
    for (size_t i = 1; i < polygon.size(); ++i) {
        steps.x = std::max(steps.x, std::abs(polygon[i].x - polygon[i - 1].x));
        steps.y = std::max(steps.y, std::abs(polygon[i].y - polygon[i - 1].y));
    }
    return steps;
}

double TessaryRelativeDifference(int32_t one, int32_t other)
{
    // A side below one pixel counts as entirely different, which also avoids dividing by zero.
    return one < 1 || other < 1 ? 1 : static_cast<double>(std::abs(one - other)) / std::max(one, other);
}

bool reachesShare(int32_t pixels, double share, int32_t whole)
{
    // Without the first test, no overlap at all would reach any share of an empty region.
    return pixels > 0 && pixels >= TessaryRound(share * whole);
}

// Grows from a seed. The first candidate to join settles whether the members agree in width or in height.
class AlignedGroup {
public:
    AlignedGroup(Candidates& candidates, std::span<const Point> steps, size_t seed)
        : m_candidates(candidates), m_steps(steps), m_members{seed}
    {
        // Sweeps repeat until one adds nobody, since a new member can let in a candidate that was
        // refused before.
        for (size_t before = 0; before < m_members.size();) {
            before = m_members.size();
            for (const size_t i : candidates.positions())
                offer(i);
        }
    }

    const Members& members() const { return m_members; }

private:
    using Axis = int32_t Point::*;

    void offer(size_t i)
    {
        const auto place = std::ranges::lower_bound(m_members, i);
        if (place != m_members.end() && *place == i)
            return;
        for (const Axis axis : {&Point::x, &Point::y}) {
            const auto agrees = [&](size_t member) {
                return TessaryRelativeDifference(m_steps[member].*axis, m_steps[i].*axis) <= kEqualSideTolerance;
            };
            // The member that agrees and the one that overlaps need not be the same, and neither
            // has to be the seed. Widths can therefore drift along a chain: 1000, 985 and 970 join
            // one after the other, although the ends differ by 3 percent. Width is tried before
            // height while the axis is open.
            if ((!m_axis || m_axis == axis) && std::ranges::any_of(m_members, agrees) && nestsWithMember(i)) {
                m_axis = axis;
                // Inserting at the lower bound keeps the members ascending, which the binary
                // searches here and in holdsAllRivals rely on.
                m_members.insert(place, i);
                return;
            }
        }
    }

    bool nestsWithMember(size_t i) const
    {
        return std::ranges::any_of(m_members, [&](size_t member) {
            const int32_t smaller = std::min(m_candidates.pixels(i), m_candidates.pixels(member));
            return reachesShare(m_candidates.shared(i, member), kNestedShare, smaller);
        });
    }

    Candidates& m_candidates;
    std::span<const Point> m_steps;
    Members m_members;
    Axis m_axis = nullptr;
};

struct GroupRectangle {
    Polygon corners;
    Box sides;  // in its own frame
};

// Along that skew, or upright when that would stick out of the page.
GroupRectangle TessaryGroupRectangle(const Candidates& candidates, const Members& members, double skew)
{
    const SkewFrame frame(skew);
    const Extents extents = candidates.extentsOf(members, frame);
    Polygon corners = frame.rectangleOf(extents);
    // The corners are tested by their upright box, while the sides are measured along the skew, so
    // that the turn does not inflate the area.
    if (candidates.analysis().page().contains(TessaryPolygonBBox(corners)))
        return {std::move(corners), extents.rounded()};
    const Box box = unionBoxOf(candidates.regionsOf(members));
    return {SkewFrame(0).rectangleOf(Extents::of(box)), box};
}

// A print that reaches the border may have been cut by it.
bool isPrint(const TessaryAnalysis& analysis, const GroupRectangle& rectangle)
{
    const Box box = TessaryPolygonBBox(rectangle.corners);
    return TessaryIsPrintSizeTolerant(inchesOf(analysis, rectangle.sides),
                                      box.xmin == 0 || box.xmax == analysis.m_width,
                                      box.ymin == 0 || box.ymax == analysis.m_height);
}

bool membersAreAlike(const Candidates& candidates, const Members& members, const GroupRectangle& rectangle)
{
    const Range confidences = confidencesOf(candidates.regionsOf(members));
    // Confidences of 100 and 101 differ by 1, less than 2 percent of their middle, 2.01. If all
    // are zero this test fails and the areas decide.
    if (confidences.length() < kEqualConfidenceTolerance * ((confidences.min + confidences.max) / 2))
        return true;
    double pixels = 0;
    for (const size_t member : members)
        pixels += candidates.pixels(member);
    // On average the members must fill about 0.975 of the rectangle: 960 and 1000 pixels in one of
    // 1000 give 0.98 and pass.
    return !rectangle.sides.empty() &&
           pixels / members.size() / rectangle.sides.area() >= std::sqrt(kFilledShareSquared);
}

// All candidates lie in the rectangle, all are sure of themselves, and none stands out.
bool holdsAllRivals(const Candidates& candidates, const Members& members, const GroupRectangle& rectangle)
{
    const Range confidences = confidencesOf(candidates.analysis().m_full_regions);
    // There must be at least two candidates, which a group of two members guarantees. With exactly
    // two the ratio is at least 1 and fails; three may differ by a factor of 1.2, four by 1.8.
    if (confidences.min < kHighConfidence ||
        confidences.max / confidences.min / (candidates.size() - 1) > kMostSpreadPerRival)
        return false;
    const Box bounds = TessaryPolygonBBox(rectangle.corners);
    return std::ranges::all_of(candidates.positions(), [&](size_t i) {
        const Box box = candidates[i].box();
        const Box inside = intersectionOf(box, bounds);
        // Members define the rectangle and need no test. Any other candidate must have 95 percent
        // of its box inside the rectangle's upright bounds.
        if (box.empty() || std::ranges::binary_search(members, i))
            return true;
        return !inside.empty() && static_cast<double>(inside.area()) / box.area() >= kNestedShare;
    });
}

bool contains(Candidates& candidates, size_t outer, size_t inner)
{
    // This also rules out a candidate containing itself, for which no shared count may be asked.
    if (candidates.pixels(outer) <= candidates.pixels(inner))
        return false;
    const int32_t shared = candidates.shared(outer, inner);
    if (!reachesShare(shared, kAlignedContainedShare, candidates.pixels(inner)))
        return false;
    const Point outerSteps = TessaryPolygonMaxSteps(candidates[outer].m_vertices);
    const Point innerSteps = TessaryPolygonMaxSteps(candidates[inner].m_vertices);
    // An overlap of 98 percent of the inner one needs further support: an equal step along one
    // axis, half a percent more overlap, or an outer one that is hardly larger. With 1000 inner
    // pixels, 982 shared ones need the first or the last, 990 are enough alone.
    return outerSteps.x == innerSteps.x || outerSteps.y == innerSteps.y ||
           reachesShare(shared, kContainedShare, candidates.pixels(inner)) ||
           reachesShare(shared, kAlignedContainedShare, candidates.pixels(outer));
}

// The outer rectangle seems to be the inner one with the strip of bed between it and the border.
bool onlyAddsMargin(const Candidates& candidates, size_t outer, size_t inner)
{
    const Box page = candidates.analysis().page();
    const double share = static_cast<double>(candidates.pixels(inner)) / candidates.pixels(outer);
    return TessaryBorderSideCount(candidates[inner].box(), page) <
               TessaryBorderSideCount(candidates[outer].box(), page) &&
           share > kMarginShare * kMarginShare && share < std::sqrt(kMarginShare);
}

}  // namespace

void TessaryMergeAlignedGroups(Candidates& candidates)
{
    // Those of the rectangles as they were found, whatever becomes of them below.
    std::vector<Point> steps;
    for (const size_t i : candidates.positions())
        steps.push_back(TessaryPolygonMaxSteps(candidates[i].m_vertices));

    for (const size_t seed : candidates.positions()) {
        // Copied, because the group is a temporary that ends with this statement.
        const Members members = AlignedGroup(candidates, steps, seed).members();
        if (members.size() < 2)
            continue;
        const size_t largest = std::ranges::max(members, {}, [&](size_t i) { return candidates.pixels(i); });
        GroupRectangle rectangle = TessaryGroupRectangle(candidates, members, candidates[largest].m_skew);
        // One reason is enough, and the test against all rivals comes last. The new confidence is
        // 1 percent above the best member's, so the merged rectangle leads its group.
        if (isPrint(candidates.analysis(), rectangle) || membersAreAlike(candidates, members, rectangle) ||
            holdsAllRivals(candidates, members, rectangle))
            candidates.reshape(largest, std::move(rectangle.corners),
                               kOvertakingFactor * confidencesOf(candidates.regionsOf(members)).max);
    }
}

void TessaryPromoteContainers(Candidates& candidates)
{
    for (const size_t outer : candidates.positions()) {
        Members inner;
        std::ranges::copy_if(candidates.positions(), std::back_inserter(inner),
                             [&](size_t i) { return contains(candidates, outer, i); });
        // A single inner rectangle may be the real picture with bed around it; two or more count
        // as support for the outer one whatever its margin.
        if (inner.empty() || (inner.size() == 1 && onlyAddsMargin(candidates, outer, inner.front())))
            continue;
        const double best = confidencesOf(candidates.regionsOf(inner)).max;
        // With a best of 100, an outer confidence of 85 rises to 101, 79 stays as it is, and 120
        // is not lowered.
        if (candidates.confidence(outer) >= kNearlyAsConfident * best)
            candidates.setConfidence(outer, std::max(candidates.confidence(outer), kOvertakingFactor * best));
    }
}

}  // namespace dravix::zoning
