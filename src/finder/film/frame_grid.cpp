#include "finder/film/frame_grid.h"

#include <cstdlib>
#include <set>

#include "finder/film/axes.h"
#include "finder/film/frame_bands.h"
#include "finder/regions/reshape.h"

namespace dravix::zoning {

namespace {

// Shares of a frame's long side.
constexpr double kShortestWholeFrame = 0.95;
constexpr double kLongestWholeFrame = 1.05;
constexpr double kNarrowGap = 0.02;  // also how far a frame may be off its place
constexpr double kWidestGap = 0.1;

constexpr double kStartReach = 0.6;  // share of the short side

enum class EdgeMark : uint8_t { kNone, kTop, kBottom };

// One entry for each row boundary of the image.
using EdgeMarks = std::vector<EdgeMark>;

void markEdges(EdgeMarks& marks, std::span<const Interval> extents)
{
    const auto mark = [&](int32_t y, EdgeMark edge) {
        if (y >= 0 && y < std::ssize(marks))
            marks[y] = edge;
    };
    for (const Interval rows : extents) {
        mark(rows.begin, EdgeMark::kTop);
        mark(rows.end, EdgeMark::kBottom);
    }
}

// How far it is from any y >= 0 to the nearest mark of one kind; the number of entries when there is no such mark.
class MarkDistances {
public:
    MarkDistances(const EdgeMarks& marks, EdgeMark edge) : m_distances(marks.size())
    {
        const auto size = static_cast<int32_t>(marks.size());
        int32_t distance = size;
        for (int32_t y = 0; y < size; ++y)
            m_distances[y] = distance = marks[y] == edge ? 0 : std::min(distance + 1, size);
        for (int32_t y = size - 2; y >= 0; --y)
            m_distances[y] = std::min(m_distances[y], m_distances[y + 1] + 1);
    }

    int32_t from(int32_t y) const
    {
        const auto size = static_cast<int32_t>(m_distances.size());
        if (y < size)
            return m_distances[y];
        return m_distances.back() == size ? size : m_distances.back() + (y - size + 1);
    }

private:
    std::vector<int32_t> m_distances;
};

// The frames of one column band.
struct Strip {
    std::vector<size_t> members;
    std::vector<Interval> rows;  // of each member
    std::set<int32_t> rowBands;
    Interval extent;
};

Strip stripOf(std::span<const Box> frames, const FrameGrid& grid, int32_t columnBand)
{
    Strip strip;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (grid.columns.bandOfFrame[i] != columnBand)
            continue;
        strip.extent = strip.members.empty() ? rowsOf(frames[i]) : unionOf(strip.extent, rowsOf(frames[i]));
        strip.members.push_back(i);
        strip.rows.push_back(rowsOf(frames[i]));
        strip.rowBands.insert(grid.rows.bandOfFrame[i]);
    }
    return strip;
}

// Several frames, one to a row band, and at least half of them whole.
bool showsPitch(const Strip& strip, const FrameSize& size)
{
    const auto whole = std::ranges::count_if(strip.rows, [&](Interval rows) {
        return rows.length() >= TessaryRound(kShortestWholeFrame * size.longSide) &&
               rows.length() <= TessaryRound(kLongestWholeFrame * size.longSide);
    });
    return strip.rows.size() > 1 && strip.rowBands.size() == strip.rows.size() && 2 * whole >= std::ssize(strip.rows);
}

// Places for frames, one after the other.
struct Sequence {
    int32_t start = 0;
    int32_t pitch = 0;
    int32_t length = 0;

    Interval place(int32_t slot) const { return {start + slot * pitch, start + slot * pitch + length}; }

    // Counting the members would not do, for a strip may lack a frame; nor would their tops, for one may be a piece.
    int32_t slotOf(Interval rows) const
    {
        return TessaryRound((rows.begin + rows.end - 2 * start - length) / (2.0 * pitch));
    }
};

struct GapLimits {
    int32_t least;
    int32_t most;
};

GapLimits gapLimitsOf(const Strip& strip, const FrameSize& size)
{
    const auto frames = static_cast<double>(strip.rows.size());
    const auto gapBetween = [&](double frameShare) {
        return TessaryRound((strip.extent.length() - TessaryRound(frameShare * size.longSide) * frames) / (frames - 1));
    };
    const int32_t least =
        std::min(std::max(gapBetween(kLongestWholeFrame), 1), TessaryRound(kNarrowGap * size.longSide));
    return {least,
            std::min(std::max(gapBetween(kShortestWholeFrame), least), TessaryRound(kWidestGap * size.longSide))};
}

// The sequence whose edges lie closest to the marks. Nothing when none is close, or when its gap is the least allowed.
std::optional<Sequence> searchSequence(const Strip& strip, GapLimits gaps, const EdgeMarks& marks, size_t rowBands,
                                       const FrameSize& size)
{
    const auto height = static_cast<int32_t>(marks.size()) - 1;
    const int32_t reach = TessaryRound(kStartReach * size.shortSide);
    const MarkDistances toTop(marks, EdgeMark::kTop);
    const MarkDistances toBottom(marks, EdgeMark::kBottom);

    Sequence best;
    int64_t leastCost = 2 * int64_t{height} * static_cast<int64_t>(rowBands);
    const Interval starts{std::max(strip.extent.begin - reach, 0), std::min(strip.extent.begin + reach, height)};
    for (int32_t start = starts.begin; start < starts.end; ++start) {
        for (int32_t pitch = size.longSide + gaps.least; pitch <= size.longSide + gaps.most; ++pitch) {
            // A place beyond the last frame has no marks near it, and would push the whole sequence down.
            int64_t cost = 0;
            for (int32_t top = start; top < strip.extent.end; top += pitch)
                cost += toTop.from(top) + toBottom.from(top + size.longSide);
            if (cost < leastCost) {
                leastCost = cost;
                best = {start, pitch, size.longSide};
            }
        }
    }
    return best.pitch > size.longSide + gaps.least ? std::optional(best) : std::nullopt;
}

// Takes the length and the start from the frames that were seen whole, if any: those that fit a place with the least
// gap to spare.
Sequence alignToWholeFrames(const Sequence& found, const Strip& strip, int32_t leastGap)
{
    Histogram excesses(found.pitch - leastGap - found.length + 1);
    std::vector<Interval> whole;
    for (const Interval rows : strip.rows) {
        const int32_t excess = rows.length() - found.length;
        if (excess >= 0 && excess < std::ssize(excesses)) {
            ++excesses[excess];
            whole.push_back(rows);
        }
    }
    if (whole.empty())
        return found;
    const int32_t length = found.length + static_cast<int32_t>(std::ranges::max_element(excesses) - excesses.begin());
    std::vector<int32_t> starts;
    starts.reserve(whole.size());
    for (const Interval rows : whole)
        starts.push_back((rows.begin + rows.end - length - 2 * found.slotOf(rows) * found.pitch + 1) / 2);
    std::ranges::sort(starts);
    return {starts[(starts.size() - 1) / 2], found.pitch, length};
}

void moveOntoPlaces(const TessaryAnalysis& analysis, Frames& frames, const Strip& strip, const Sequence& sequence,
                    int32_t tolerance)
{
    // Two pieces of one frame would come out as the same picture twice.
    std::set<int32_t> slots;
    if (!std::ranges::all_of(strip.rows, [&](Interval rows) { return slots.insert(sequence.slotOf(rows)).second; }))
        return;
    for (const size_t member : strip.members) {
        const Box box = frames[member].box();
        const Interval place = sequence.place(sequence.slotOf(rowsOf(box)));
        const Interval rows{std::max(place.begin, 0), std::min(place.end, analysis.m_height)};
        if (rows.length() > 0 && std::max(std::abs(box.ymin - rows.begin), std::abs(box.ymax - rows.end)) > tolerance)
            TessaryRectangularizePolygonRegionFromBBox(analysis, frames[member], boxOf(columnsOf(box), rows));
    }
}

}  // namespace

void TessaryRegularizeFrameGrid(const TessaryAnalysis& analysis, Frames& frames, const FrameSize& size)
{
    const std::vector<Box> boxes = boxesOf(frames);
    const std::optional<FrameGrid> grid = boxes.size() > 1 ? TessaryFitFrameBands(boxes, size) : std::nullopt;
    if (!grid)
        return;
    // Strips lie level with each other, so the marks of one stay to guide the next.
    EdgeMarks marks(static_cast<size_t>(analysis.m_height) + 1);
    for (int32_t band = 0; band < std::ssize(grid->columns.extents); ++band) {
        const Strip strip = stripOf(boxes, *grid, band);
        markEdges(marks, strip.rows);
        markEdges(marks, grid->rows.extents);
        if (!showsPitch(strip, size))
            continue;
        const GapLimits gaps = gapLimitsOf(strip, size);
        if (const std::optional<Sequence> found = searchSequence(strip, gaps, marks, grid->rows.extents.size(), size))
            moveOntoPlaces(analysis, frames, strip, alignToWholeFrames(*found, strip, gaps.least),
                           TessaryRound(kNarrowGap * size.longSide));
    }
}

}  // namespace dravix::zoning
