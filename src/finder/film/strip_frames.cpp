/*
 * Projects the dense pixels of a strip onto its two axes and paints a cell wherever a fitted
 * stretch of rows crosses one of columns. TessaryPaintFrameCells copies the strip's greys into a
 * window and runs frameRows on it and on its transpose. frameRows turns one axis into a profile of
 * counts, TessaryFitFrameRuns cuts that into runs, and trimRun settles both ends of a run through
 * placeEdge. Profile indices start at zero, so frameRows shifts them back into coordinates.
 */
#include "finder/film/strip_frames.h"

#include <cmath>
#include <numeric>

#include "finder/film/axes.h"

namespace dravix::zoning {

namespace {

constexpr uint8_t kOutsideStrip = 255;
constexpr int32_t kLeastMargin = 3;  // pixels

// Below both, the rim of a run at the end of a profile is more of the same picture.
constexpr double kSmoothStepRatio = 0.15;
constexpr double kSimilarLevels = 0.3;

// ---- Counting ----

Plane TessaryRegionGreyWindow(const Plane& gray, const TessaryRegion& strip)
{
    // Pixels of the box outside the strip's runs keep the filler, so whatever else lies there
    // stays out of the counts as long as the picture greys end at or below 255.
    Plane window(strip.box(), kOutsideStrip);
    for (const Run& run : strip.m_runs)
        std::ranges::copy(gray.pixels(run), window.pixels(run).begin());
    return window;
}

// The pixels to leave out at both ends of each row, where the film's rim lies rather than its pictures.
int32_t rowMargin(const Box& window, const FrameSize& size, int32_t fallback)
{
    if (window.height() <= size.midSide)
        return fallback;
    if (window.width() <= size.midSide)
        return std::max(kLeastMargin, (window.width() - size.shortSide + 1) / 2);
    // The width that whole frames leave over is shared out among them: 1000 with a long side of
    // 300 holds 3 frames and leaves 100, so the margin is (1 + 100) / 3 = 33. A width just below
    // the long side holds none, and the fallback avoids a division by zero.
    const int32_t frames = window.width() / size.longSide;
    return frames > 0 ? std::max(kLeastMargin, (frames / 2 + window.width() % size.longSide) / frames) : fallback;
}

// Rounded, so that it can be added to the integer counts. The span must not be empty, which
// frameRows ensures by returning early.
int32_t standardDeviation(std::span<const uint8_t> greys)
{
    const auto count = static_cast<double>(greys.size());
    const int32_t mean =
        TessaryRound(static_cast<double>(std::accumulate(greys.begin(), greys.end(), int64_t{0})) / count);
    int64_t squares = 0;
    for (const uint8_t grey : greys)
        squares += (grey - mean) * (grey - mean);
    return TessaryRound(std::sqrt(static_cast<double>(squares) / count));
}

// Where the gaps between frames are as dense as pictures the counts cannot show them; their evenness can.
void TessaryAddRowTexture(const Plane& window, const Box& counted, int32_t frameLength, std::span<int32_t> counts)
{
    const std::vector<Interval> full =
        stretchesWhere(counts.size(), [&](int32_t row) { return counts[row] == counted.width(); });
    // A longer stretch of full rows has no weakest entry to cut at. The deviation lifts rows with
    // detail above an even gap, so that the cut falls into the gap.
    if (std::ranges::none_of(full, [=](Interval rows) { return rows.length() > frameLength; }))
        return;
    for (int32_t y = counted.ymin; y < counted.ymax; ++y)
        counts[y - counted.ymin] += standardDeviation(window.pixels({y, counted.xmin, counted.xmax}));
}

// In the window's coordinates.
std::vector<Interval> frameRows(const Plane& window, int32_t margin, Interval pictureGreys, const FrameSize& size)
{
    const Box counted = window.box().grown(-margin, 0);
    if (counted.empty())
        return {};
    const auto isPicture = [=](uint8_t grey) { return (grey >= pictureGreys.begin) & (grey < pictureGreys.end); };
    std::vector<int32_t> counts;
    counts.reserve(counted.height());
    for (int32_t y = counted.ymin; y < counted.ymax; ++y) {
        const std::span<const uint8_t> row = window.pixels({y, counted.xmin, counted.xmax});
        counts.push_back(static_cast<int32_t>(std::ranges::count_if(row, isPicture)));
    }
    TessaryAddRowTexture(window, counted, size.longSide, counts);

    std::vector<Interval> frames = TessaryFitFrameRuns(counts, size);
    for (Interval& rows : frames)
        rows = {counted.ymin + rows.begin, counted.ymin + rows.end};
    return frames;
}

// ---- Fitting ----

// The counts on one side of a frame's edge. `inward` is the direction of the frame's middle, 1 or -1; entries that have
// no neighbour that way are left out.
struct CountBand {
    CountBand(std::span<const int32_t> counts, Interval band, int32_t inward)
    {
        const auto size = static_cast<int32_t>(counts.size());
        const int32_t end = std::min(band.end, inward > 0 ? size - 1 : size);
        // The bounds keep both i and i + inward inside the counts. On a tie the lowest index
        // stays, and stepPlace means nothing while largestStep is 0.
        for (int32_t i = std::max(band.begin, inward > 0 ? 0 : 1); i < end; ++i) {
            const int32_t step = std::abs(counts[i] - counts[i + inward]);
            if (step > largestStep) {
                largestStep = step;
                stepPlace = i;
            }
            sum += counts[i];
            ++entries;
        }
    }

    double sum = 0;
    int32_t entries = 0;
    int32_t largestStep = 0;
    int32_t stepPlace = 0;
};

// Chooses between the frame's edge as its length suggests it, the end of the run, and the largest step between them.
int32_t placeEdge(std::span<const int32_t> counts, int32_t runEdge, int32_t frameEdge, int32_t excess, int32_t inward)
{
    const auto between = [](int32_t a, int32_t b) { return Interval{std::min(a, b), std::max(a, b)}; };
    const int32_t depth = 2 * excess;
    const CountBand rim(counts, between(runEdge, frameEdge), inward);
    const CountBand picture(counts, between(frameEdge, frameEdge + inward * depth), inward);
    const int32_t rimLevel = rim.entries > 0 ? TessaryRound(rim.sum / rim.entries) : 0;
    // The depth is not zero, because trimRun asks only when there is an excess. Entries beyond the
    // profile lower this level, whereas the rim's mean leaves them out.
    const int32_t pictureLevel = TessaryRound(picture.sum / depth);
    const double stepRatio = pictureLevel > 0 ? static_cast<double>(rim.largestStep) / pictureLevel : 0;
    const auto [lower, higher] = std::minmax(rimLevel, pictureLevel);
    const double difference = lower > 0 ? 1 - static_cast<double>(lower) / higher : 1;

    if (runEdge == 0 || runEdge == std::ssize(counts)) {
        if (stepRatio < kSmoothStepRatio && difference < kSimilarLevels)
            return runEdge;
    } else {
        // Inside the profile a run ends at an empty line, which is a real edge, or at a cut. The
        // cut stands only if the counts jump more there than anywhere in the rim.
        const int32_t beyond = counts[inward > 0 ? runEdge - 1 : runEdge];
        if (beyond == 0 || std::abs(counts[runEdge] - counts[runEdge - 1]) > rim.largestStep)
            return runEdge;
    }
    // With levels of 100 for the picture and 60 for the rim the difference is 0.4. A largest step
    // of 50 gives a ratio of 0.5 and takes the edge; one of 30 gives 0.3 and leaves it to the
    // frame's length.
    return stepRatio > difference ? rim.stepPlace : frameEdge;
}

Interval trimRun(std::span<const int32_t> counts, Interval run, int32_t side)
{
    const int32_t excess = run.length() - side;
    if (excess <= 0)
        return run;
    // The odd pixel goes to the beginning: a run from 10 to 115 with a side of 100 has an excess
    // of 5 and suggests 13 to 113.
    const int32_t begin = run.begin + (excess + 1) / 2;
    return {placeEdge(counts, run.begin, begin, excess, 1), placeEdge(counts, run.end, begin + side, excess, -1)};
}

}  // namespace

void TessaryPaintFrameCells(Mask& cells, const Plane& gray, const TessaryRegion& strip, Interval pictureGreys,
                            const FrameSize& size)
{
    const auto paint = [&](const Box& box, uint8_t code) {
        for (int32_t y = box.ymin; y < box.ymax; ++y)
            std::ranges::fill(cells.pixels({y, box.xmin, box.xmax}), code);
    };
    const Box box = strip.box();
    paint(box, kBackground);
    // The box is already cleared here, so a strip this small ends up without any foreground.
    if (box.width() <= size.midSide && box.height() <= size.midSide)
        return;

    const Plane window = TessaryRegionGreyWindow(gray, strip);
    const int32_t marginX = rowMargin(box, size, kLeastMargin);
    const int32_t marginY = rowMargin(box.transposed(), size, marginX);
    const std::vector<Interval> frameColumns = frameRows(transposedWindow(window, box), marginY, pictureGreys, size);
    for (const Interval rows : frameRows(window, marginX, pictureGreys, size)) {
        for (const Interval columns : frameColumns)
            paint(boxOf(columns, rows), kForeground);
    }
}

std::vector<Interval> TessaryFitFrameRuns(std::span<const int32_t> counts, const FrameSize& size)
{
    const int32_t midSide = (size.longSide + size.shortSide + 1) / 2;
    std::vector<Interval> pending = stretchesWhere(counts.size(), [&](int32_t i) { return counts[i] > 0; });
    std::vector<Interval> frames;
    while (!pending.empty()) {
        const Interval run = pending.back();
        pending.pop_back();
        if (run.length() > midSide + size.longSide) {
            // Sides of 36 and 24 allow runs of up to 30 + 36 = 66. The first of equal entries is
            // cut and belongs to neither part, so the parts keep shrinking and the loop ends; an
            // empty part is dropped below.
            const auto weakest = std::min_element(counts.begin() + run.begin, counts.begin() + run.end);
            const auto cut = static_cast<int32_t>(weakest - counts.begin());
            pending.insert(pending.end(), {{run.begin, cut}, {cut + 1, run.end}});
        } else if (run.length() > 0) {
            frames.push_back(trimRun(counts, run, run.length() > midSide ? size.longSide : size.shortSide));
        }
    }
    // The right part of a cut is pushed last and popped first, so the frames were collected from
    // the end.
    std::ranges::reverse(frames);
    return frames;
}

}  // namespace dravix::zoning
