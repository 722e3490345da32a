/*
 * Pairs up the lines found at each skew into candidate rectangles, scores them by the edge pixels
 * on their sides and by how well they match a print size, and appends those above a threshold to
 * the analysis. The supports of all closed rectangles of a skew are gathered first, because both
 * the scores and the threshold depend on them. Rectangles with sides on the image's border come
 * last, for the most level skew only, and must also be backed by objects along those sides.
 * Whether a print size has turned up is carried from one skew to the next, so the order of the
 * skews matters.
 */
#include "finder/search/hypotheses.h"

#include "finder/regions/photo_regions.h"
#include "finder/regions/print_sizes.h"
#include "finder/search/lines.h"
#include "zoning/toolkit/angle_histogram.h"
#include "zoning/toolkit/moments.h"
#include "zoning/toolkit/skew_frame.h"

namespace dravix::zoning {

namespace {

// Without a print size the score is the sum of two parts of at most 1 each. Even a rectangle with
// the greatest support therefore needs edges on more than half of its perimeter to pass 1.5.
constexpr double kLenientScore = 1.5;
constexpr double kStrictScore = 1.8;
constexpr double kScoreAboveWeakSupport = 0.9;
constexpr double kBorderScoreAboveWeakSupport = 1.05;  // beside a rectangle of print size
constexpr double kLeastBorderCover = 0.5;              // of a side on the border, by the objects on the bed

// A null side is the image's border.
struct Sides {
    const Line* first = nullptr;
    const Line* second = nullptr;

    int32_t lineCount() const { return (first != nullptr) + (second != nullptr); }
    Interval spanIn(int32_t size) const { return {first ? first->index : 0, second ? second->index : size}; }

    // The edge pixels on the sides, were they that long.
    int32_t support(int32_t length) const
    {
        // A line's hits are counted along its whole run through the image. Capping them at the
        // side's length keeps a short side from claiming more than it can hold: 900 hits on a side
        // of 400 count as 400.
        return (first ? std::min(first->hits, length) : 0) + (second ? std::min(second->hits, length) : 0);
    }

    // Needs both lines, so it is for closed rectangles only.
    Range positions() const { return {first->position, first->position + (second->index - first->index)}; }
};

// A candidate rectangle, closed when all four sides are lines. The columns come first wherever one
// is built from braces.
struct Hypothesis {
    Sides columns;
    Sides rows;

    int32_t sidesOnBorder() const { return (2 - columns.lineCount()) + (2 - rows.lineCount()); }

    // Line indexes stand in for pixels.
    Box boxIn(const Box& page) const
    {
        const Interval across = columns.spanIn(page.width());
        const Interval down = rows.spanIn(page.height());
        return {across.begin, across.end, down.begin, down.end};
    }
};

// Gives n(n - 1) / 2 pairs, so 10 lines make 45, and 10 rows with 10 columns make 2025 rectangles.
// The lines arrive in ascending order of index, which keeps first before second and every span
// positive.
std::vector<Sides> TessaryEnumerateLinePairs(std::span<const Line> lines)
{
    std::vector<Sides> pairs;
    for (size_t i = 0; i < lines.size(); ++i) {
        for (const Line& second : lines.subspan(i + 1))
            pairs.push_back({&lines[i], &second});
    }
    return pairs;
}

// From the line to the far border, and from the near border to the line.
std::array<Sides, 2> eitherSideOf(const Line& line) { return {{{&line, nullptr}, {nullptr, &line}}}; }

// Counts whole lines, not capped to a side, and needs both of them.
int32_t lineSumOf(const Sides& pair) { return pair.first->hits + pair.second->hits; }

template <typename CodeAt>
bool mostlyForeground(Interval span, CodeAt codeAt)
{
    int32_t foreground = 0;
    for (int32_t i = span.begin; i < span.end; ++i)
        foreground += codeAt(i) == kForeground;
    // Exactly half is enough, and an empty span passes.
    return foreground >= kLeastBorderCover * span.length();
}

// Whether the objects cover the rectangle's sides on the border, so that it may stand for an object that lies against
// the border or runs past it. The border holds no edges, and a side there would take the hits of a whole line of the
// rectangle's for its own: without this, the bare bed between an object and the border passes for part of it.
bool reachesTheBorder(const Hypothesis& hypothesis, const Box& box, const Mask& objects)
{
    // Box ends are exclusive, so the last column and row are at xmax - 1 and ymax - 1. A side that
    // has a line passes without a look at the objects.
    const Box page = objects.box();
    const Interval across{box.xmin, box.xmax};
    const Interval down{box.ymin, box.ymax};
    const auto onColumn = [&](int32_t x) { return [&, x](int32_t y) { return objects.at(x, y); }; };
    const auto onRow = [&](int32_t y) { return [&, y](int32_t x) { return objects.at(x, y); }; };
    return (hypothesis.columns.first || mostlyForeground(down, onColumn(page.xmin))) &&
           (hypothesis.columns.second || mostlyForeground(down, onColumn(page.xmax - 1))) &&
           (hypothesis.rows.first || mostlyForeground(across, onRow(page.ymin))) &&
           (hypothesis.rows.second || mostlyForeground(across, onRow(page.ymax - 1)));
}

// The rectangles of one skew. The grid must have two lines each way.
class Hypotheses {
public:
    Hypotheses(TessaryAnalysis& analysis, const LineGrid& grid, const Mask& objects);

    bool includePrintSize() const { return m_includePrintSize; }

    // What the weaker hypotheses have of the greatest support, from 0 to 1; nothing when no line has an edge pixel.
    std::optional<double> weakSupport() const;

    void TessaryEmitSkewedRectangles(double skew, double threshold);
    void TessaryEmitAxisRectangles(double threshold);

private:
    struct Rating {
        double score;
        bool printSize;
    };

    template <typename Visit>
    void forEachClosed(Visit visit) const
    {
        for (const Sides& rows : m_rowPairs) {
            for (const Sides& columns : m_columnPairs)
                visit(Hypothesis{columns, rows});
        }
    }

    Rating rate(const Hypothesis& hypothesis) const;
    void emitAgainstBorder(const Hypothesis& hypothesis, double threshold);

    TessaryAnalysis& m_analysis;
    // The pairs hold pointers to this grid's lines, so the grid must outlive this object and its
    // lines must not move.
    const LineGrid& m_grid;
    const Mask& m_objects;
    std::vector<Sides> m_rowPairs;
    std::vector<Sides> m_columnPairs;
    // Must stay declared after both lists of pairs, because its initialiser reads them.
    int32_t m_greatestSupport;
    Moments m_lineSums;
    bool m_includePrintSize = false;
};

// The greatest support joins the best pair of rows and the best pair of columns, whether or not
// their rectangle is plausible. Taking the maximum of an empty list is undefined, hence the need
// for two lines each way.
Hypotheses::Hypotheses(TessaryAnalysis& analysis, const LineGrid& grid, const Mask& objects)
    : m_analysis(analysis),
      m_grid(grid),
      m_objects(objects),
      m_rowPairs(TessaryEnumerateLinePairs(grid.rows)),
      m_columnPairs(TessaryEnumerateLinePairs(grid.columns)),
      m_greatestSupport(lineSumOf(std::ranges::max(m_rowPairs, {}, lineSumOf)) +
                        lineSumOf(std::ranges::max(m_columnPairs, {}, lineSumOf)))
{
    // Without any hits the sums stay empty and no print size is noted, so weakSupport has nothing
    // to return.
    if (m_greatestSupport < 1)
        return;
    forEachClosed([&](const Hypothesis& hypothesis) {
        m_lineSums.add(lineSumOf(hypothesis.rows) + lineSumOf(hypothesis.columns));
        m_includePrintSize =
            m_includePrintSize || TessaryIsPrintSize(inchesOf(analysis, hypothesis.boxIn(analysis.page())));
    });
}

std::optional<double> Hypotheses::weakSupport() const
{
    if (m_lineSums.empty())
        return std::nullopt;
    // One deviation below the mean, but not below 0. A mean of 900, a deviation of 50 and a
    // greatest support of 1000 give 0.85.
    return static_cast<double>(std::max(0, TessaryRound(m_lineSums.mean() - m_lineSums.deviation()))) /
           m_greatestSupport;
}

Hypotheses::Rating Hypotheses::rate(const Hypothesis& hypothesis) const
{
    const auto& [columns, rows] = hypothesis;
    const Box box = hypothesis.boxIn(m_analysis.page());
    const double support = rows.support(box.width()) + columns.support(box.height());
    const int32_t perimeter = rows.lineCount() * box.width() + columns.lineCount() * box.height();
    const Inches size = inchesOf(m_analysis, box);
    const std::optional<double> bonus = TessaryMatchPrintSize(size);

    // Adds the support relative to the best of this skew and the share of the perimeter that has
    // edges. A 400 by 600 rectangle with 1800 of its 2000 perimeter pixels and a greatest support
    // of 2400 scores 0.75 + 0.9 = 1.65. Border sides are not in the perimeter; the whole page has
    // no lines at all and can score only by its print size.
    double score = support * (1.0 / std::max(m_greatestSupport, 1)) + (perimeter > 0 ? support / perimeter : 0);
    score += bonus.value_or(0);
    if (size.width * size.height < 1)
        score = score * size.width * size.height;
    return {score, bonus.has_value()};
}

void Hypotheses::TessaryEmitSkewedRectangles(double skew, double threshold)
{
    const SkewFrame frame(skew);
    forEachClosed([&](const Hypothesis& hypothesis) {
        const Rating rating = rate(hypothesis);
        if (rating.score <= threshold)
            return;
        Polygon corners = frame.rectangleOf({hypothesis.columns.positions(), hypothesis.rows.positions()});
        // Lines of a skewed grid can cross outside the image, and a rectangle with a corner out
        // there is dropped.
        if (!m_analysis.page().contains(TessaryPolygonBBox(corners)))
            return;
        // The result can be null, so the mark is set only on a rectangle that was added. It is
        // stored as 1 or 0, which hasPrintSize reads back.
        if (TessaryFullRegion* rectangle = TessaryAddPolygonRegion(m_analysis, std::move(corners), rating.score, skew))
            rectangle->m_n_rows = rating.printSize;
    });
}

void Hypotheses::emitAgainstBorder(const Hypothesis& hypothesis, double threshold)
{
    const Rating rating = rate(hypothesis);
    const Box box = hypothesis.boxIn(m_analysis.page());
    // The score is tested first, so the border's pixels are read only for rectangles that would
    // otherwise be accepted.
    if (rating.score <= threshold || !reachesTheBorder(hypothesis, box, m_objects))
        return;
    if (TessaryFullRegion* rectangle = TessaryAddRectangleRegion(m_analysis, box, rating.score)) {
        rectangle->m_n_rows = rating.printSize;
        rectangle->m_n_columns = hypothesis.sidesOnBorder();
    }
}

// By the number of sides on the border. The order decides between rectangles that later tie.
void Hypotheses::TessaryEmitAxisRectangles(double threshold)
{
    const auto emitBesideRows = [&](const Sides& columns, const Line& row) {
        for (const Sides& rows : eitherSideOf(row))
            emitAgainstBorder({columns, rows}, threshold);
    };
    const auto emitBesideColumns = [&](const Sides& rows) {
        for (const Line& column : m_grid.columns) {
            for (const Sides& columns : eitherSideOf(column))
                emitAgainstBorder({columns, rows}, threshold);
        }
    };
    for (const Sides& columns : m_columnPairs) {
        for (const Line& row : m_grid.rows)
            emitBesideRows(columns, row);
    }
    std::ranges::for_each(m_rowPairs, emitBesideColumns);
    // Two sides on the border, which meet in a corner here. After these come three sides, with a
    // single row or column as the only line, and last the whole page.
    for (const Line& row : m_grid.rows) {
        for (const Line& column : m_grid.columns) {
            emitBesideRows({nullptr, &column}, row);
            emitBesideRows({&column, nullptr}, row);
        }
    }
    for (const Line& row : m_grid.rows)
        emitBesideRows({}, row);
    emitBesideColumns({});
    emitAgainstBorder({}, threshold);
}

// The more alike the hypotheses' supports, the more it takes to be accepted.
double TessaryHypothesisThreshold(const Hypotheses& hypotheses)
{
    const std::optional<double> weakSupport = hypotheses.weakSupport();
    // A weak support of 0.7 asks for 1.6. Up to 0.6 the lenient score applies, from 0.9 on the
    // strict one, and the strict one also when there are no hits.
    return weakSupport ? std::clamp(*weakSupport + kScoreAboveWeakSupport, kLenientScore, kStrictScore) : kStrictScore;
}

double borderThreshold(const Hypotheses& hypotheses)
{
    if (!hypotheses.includePrintSize())
        return TessaryHypothesisThreshold(hypotheses);
    // Has a value here, since a print size is noted only in the loop that also fills the sums.
    // There is no upper limit: a weak support of 0.85 asks for 1.9, and one above 0.95 for more
    // than edges alone can score.
    return std::max(*hypotheses.weakSupport() + kBorderScoreAboveWeakSupport, kLenientScore);
}

}  // namespace

void TessaryRectangleHypotheses(TessaryAnalysis& analysis, std::span<const double> skews, const Mask& edges,
                                const Mask& objects)
{
    const std::vector<Point> edgePixels = foregroundPixels(edges);
    const auto mostLevel =
        std::ranges::min_element(skews, {}, [](double skew) { return std::abs(skew); }) - skews.begin();
    bool printSeen = false;
    for (int32_t rank = 0; rank < std::ssize(skews); ++rank) {
        const double skew = skews[rank];
        // The rank limits how many lines are kept: 10 up to rank 5, 9 at ranks 6 and 7, and so on
        // down to 2.
        const LineGrid grid = findLines(analysis, edgePixels, skew, rank);
        // Also skips the border rectangles of this skew, even if it is the most level one.
        if (grid.rows.size() < 2 || grid.columns.size() < 2)
            continue;
        Hypotheses hypotheses(analysis, grid, objects);
        // Stays set once a closed rectangle of print size has been tried, accepted or not. From
        // that skew on, skewed rectangles need the strict score; those added for earlier skews
        // remain.
        printSeen = printSeen || hypotheses.includePrintSize();
        hypotheses.TessaryEmitSkewedRectangles(skew, printSeen ? kStrictScore : TessaryHypothesisThreshold(hypotheses));
        // Border rectangles use line indexes as pixel rows and columns, which fits only when the
        // lines run about level.
        if (rank == mostLevel && isLevel(skew))
            hypotheses.TessaryEmitAxisRectangles(borderThreshold(hypotheses));
    }
}

}  // namespace dravix::zoning
