/*
 * Turns a polygon into sorted pixel runs and measures, searches and compares such tables.
 * Rasterizing walks the edges twice, first to count the crossings of each row and then to store
 * them in one shared array, where they are sorted row by row and paired into runs. The queries
 * rely on the order by row and then by column: it lets them bisect for a row and merge two tables
 * in one pass.
 */
#include "zoning/toolkit/run_table.h"

#include <numeric>

#include "platform/numeric.h"

namespace dravix::zoning {

namespace {

// Where the edge crosses the middle of row y. Only the page's first row rounds; all others truncate.
int32_t crossingOf(Point from, Point to, int32_t y)
{
    if (from.x == to.x)
        return from.x;
    // The edge from (0, 0) to (4, 8) crosses row 3 at 3.5 * 4 / 8 = 1.75, which gives x = 1. The
    // divisor is never 0, since a horizontal edge gets no visit.
    const double offset = (y + 0.5 - from.y) * (to.x - from.x) / (to.y - from.y);
    return from.x + truncateTo(y == 0 ? offset + 0.5 : offset);
}

// Calls visit(from, to, y) for every edge and every one of the box's rows that it crosses.
template <typename Visit>
void forEachCrossing(const Polygon& polygon, const Box& rows, Visit visit)
{
    for (size_t i = 1; i < polygon.size(); ++i) {
        const Point from = polygon[i - 1];
        const Point to = polygon[i];
        // The lower end is left out, so a vertex between two descending edges counts once in its
        // row, and a closed outline crosses each row an even number of times.
        const int32_t bottom = std::min(std::max(from.y, to.y), rows.ymax);
        for (int32_t y = std::max(std::min(from.y, to.y), rows.ymin); y < bottom; ++y)
            visit(from, to, y);
    }
}

}  // namespace

std::optional<RunTable> rasterize(const Polygon& polygon, const Box& page)
{
    Box rows = TessaryPolygonBBox(polygon);
    rows.ymin = std::max(rows.ymin, page.ymin);
    rows.ymax = std::min(rows.ymax, page.ymax);
    // This also catches a polygon without vertices, whose box is all zero.
    if (rows.height() < 1)
        return std::nullopt;

    // Each row's cursor starts at the row's first slot and ends at the next row's.
    std::vector<size_t> cursors(rows.height() + 1);
    // Counts go one slot further on, so that the sums become starts: rows with 2, 2 and 4
    // crossings give the cursors 0, 2, 4, 8.
    forEachCrossing(polygon, rows, [&](Point, Point, int32_t y) { ++cursors[y - rows.ymin + 1]; });
    std::partial_sum(cursors.begin(), cursors.end(), cursors.begin());
    std::vector<int32_t> crossings(cursors.back());
    forEachCrossing(polygon, rows, [&](Point from, Point to, int32_t y) {
        // Crossings beyond the page are moved to its edge, not dropped, because the pairing below
        // needs both ends of a run.
        crossings[cursors[y - rows.ymin]++] = std::clamp(crossingOf(from, to, y), page.xmin, page.xmax);
    });

    RunTable runs;
    runs.reserve(crossings.size() / 2);
    size_t rowStart = 0;
    for (int32_t y = rows.ymin; y < rows.ymax; ++y) {
        const size_t rowEnd = cursors[y - rows.ymin];
        std::sort(crossings.begin() + rowStart, crossings.begin() + rowEnd);
        // Pairs follow the even-odd rule: crossings 2, 5, 7, 9 cover 2 to 5 and 7 to 9, and the
        // gap stays out. A pair that meets in one place covers no pixel and is skipped.
        for (size_t i = rowStart; i + 1 < rowEnd; i += 2) {
            if (crossings[i] < crossings[i + 1])
                runs.push_back({y, crossings[i], crossings[i + 1]});
        }
        rowStart = rowEnd;
    }
    return runs;
}

std::span<const Run> runsInRows(const RunTable& runs, int32_t top, int32_t bottom)
{
    const auto first = std::ranges::lower_bound(runs, top, {}, &Run::y);
    // The second search begins at first, so a bottom at or above top gives an empty span.
    return {first, std::ranges::lower_bound(first, runs.end(), bottom, {}, &Run::y)};
}

int32_t TessaryRunsArea(const RunTable& runs)
{
    int32_t area = 0;
    for (const Run& run : runs)
        area += run.length();
    return area;
}

Centroid TessaryRunsCentroid(const RunTable& runs)
{
    if (runs.empty())
        return {};
    Centroid sum;
    for (const Run& run : runs) {
        // Each run weighs in by its length: 4 to 8 has its middle at 6 and counts four times.
        sum.x += (run.begin + 0.5 * run.length()) * run.length();
        sum.y += (run.y + 0.5) * run.length();
    }
    const int32_t area = TessaryRunsArea(runs);
    return {sum.x / area, sum.y / area};
}

int32_t TessaryRegionsOverlap(const RunTable& first, const RunTable& second)
{
    if (first.empty() || second.empty())
        return 0;
    const int32_t top = std::max(first.front().y, second.front().y);
    auto a = std::ranges::lower_bound(first, top, {}, &Run::y);
    auto b = std::ranges::lower_bound(second, top, {}, &Run::y);
    int32_t shared = 0;
    while (a != first.end() && b != second.end()) {
        if (a->y == b->y)
            shared += std::max(0, std::min(a->end, b->end) - std::max(a->begin, b->begin));
        // The run that ends later stays, as it may meet the other table's next run too: 2 to 9
        // shares 2 pixels with 0 to 4 and then 2 more with 5 to 7.
        const bool firstEndsSooner = a->y != b->y ? a->y < b->y : a->end < b->end;
        ++(firstEndsSooner ? a : b);
    }
    return shared;
}

}  // namespace dravix::zoning
