/*
 * Keeps a region's polygon, runs, pixel count and box in step, and turns its scores into shares
 * and a type. The runs come from rasterizing the polygon, and the count and the box follow from
 * them, so a shape should change through setPolygon or takeShape rather than field by field.
 */
#include "zoning/region.h"

#include <utility>

namespace dravix::zoning {

namespace {

constexpr double kNegligibleScore = 1e-6;

// In the order of the region types.
constexpr std::array kScoreOfType{&Scores::junk, &Scores::text, &Scores::photo, &Scores::drawing, &Scores::table};

// Tallies the run ends that lie inside the mask, and how many of them meet the code. One instance
// takes both the row pass and the column pass, so the ratio weighs all ends alike.
struct Contacts {
    int32_t ends = 0;
    int32_t touching = 0;

    // `holdsCode(position, line)` reads the mask along the runs, which lie on lines of that length.
    template <typename HoldsCode>
    void count(const RunTable& runs, int32_t lineLength, HoldsCode holdsCode)
    {
        // The neighbours are clamped to the line, so a run that starts or ends beside the edge
        // never reads outside the mask.
        const auto countEnd = [&](int32_t position, int32_t line) {
            ++ends;
            touching += holdsCode(std::max(position - 1, 0), line) || holdsCode(position, line) ||
                        holdsCode(std::min(position + 1, lineLength - 1), line);
        };
        for (const Run& run : runs) {
            // Run ends are exclusive, so the last pixel is at end - 1. On a line of 10 pixels, a
            // run from 0 to 10 counts no end, and one from 5 to 6 counts two, both at pixel 5.
            if (run.begin > 0)
                countEnd(run.begin, run.y);
            if (run.end < lineLength)
                countEnd(run.end - 1, run.y);
        }
    }
};

Polygon transposed(Polygon polygon)
{
    for (Point& vertex : polygon)
        std::swap(vertex.x, vertex.y);
    return polygon;
}

}  // namespace

std::optional<TessaryRegion> TessaryRegion::fromPolygon(Polygon polygon, const Box& page)
{
    TessaryRegion region;
    if (!region.setPolygon(std::move(polygon), page))
        return std::nullopt;
    return region;
}

bool TessaryRegion::setPolygon(Polygon polygon, const Box& page)
{
    // Rasterizing comes before any member changes, so a refused polygon leaves the old shape
    // whole.
    std::optional<RunTable> runs = rasterize(polygon, page);
    if (!runs)
        return false;
    m_vertices = std::move(polygon);
    m_runs = std::move(*runs);
    m_size_in_pixels = TessaryRunsArea(m_runs);
    setBox(TessaryPolygonBBox(m_vertices));
    return true;
}

// Scores, structure and row figures stay those of this region.
void TessaryRegion::takeShape(TessaryRegion&& other)
{
    m_vertices = std::move(other.m_vertices);
    m_runs = std::move(other.m_runs);
    m_size_in_pixels = other.m_size_in_pixels;
    setBox(other.box());
}

void TessaryRegion::setBox(const Box& box)
{
    m_xmin = box.xmin;
    m_xmax = box.xmax;
    m_ymin = box.ymin;
    m_ymax = box.ymax;
}

void TessaryRegion::normalizeStats()
{
    double sum = 0;
    // Clearing tiny and negative scores first means that the sum is negligible only when all are
    // 0. Text 3 and photo 1 become 0.75 and 0.25; five zeros become 0.2 each.
    for (const auto score : kScoreOfType) {
        if (m_stats.*score < kNegligibleScore)
            m_stats.*score = 0;
        sum += m_stats.*score;
    }
    for (const auto score : kScoreOfType)
        m_stats.*score = sum < kNegligibleScore ? 1.0 / kScoreOfType.size() : m_stats.*score * (1 / sum);
}

double TessaryRegion::contourContactRatio(const Mask& mask, uint8_t code) const
{
    Contacts contacts;
    contacts.count(m_runs, mask.width(), [&](int32_t x, int32_t y) { return mask.at(x, y) == code; });
    // In the transposed polygon each column is a run, so the position is y and the line is x. If
    // this rasterizing yields nothing, the row ends alone decide.
    if (const std::optional<RunTable> columns = rasterize(transposed(m_vertices), mask.box().transposed()))
        contacts.count(*columns, mask.height(), [&](int32_t y, int32_t x) { return mask.at(x, y) == code; });
    return contacts.ends > 0 ? static_cast<double>(contacts.touching) / contacts.ends : 0;
}

void TessaryFullRegion::chooseType()
{
    double best = 0;
    for (size_t type = 0; type < kScoreOfType.size(); ++type) {
        if (m_stats.*kScoreOfType[type] > best) {
            best = m_stats.*kScoreOfType[type];
            m_type = static_cast<TessaryRegionType>(type);
        }
    }
}

void removeSmallerThan(std::vector<TessaryRegion>& regions, int32_t pixels)
{
    std::erase_if(regions, [=](const TessaryRegion& region) { return region.m_size_in_pixels < pixels; });
}

}  // namespace dravix::zoning
