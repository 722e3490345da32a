// Decides from the greys along the four edges of the image which way the strips run out of it.
#include "finder/film/axes.h"
#include "finder/film/holder.h"

namespace dravix::zoning {

namespace {

constexpr double kWidestStripInFrames = 1.1;
constexpr double kFullLineShare = 0.975;

// Two opposite edges of the image.
struct EdgePair {
    int32_t dark = 0;     // how many of them are plastic from end to end
    int32_t crossed = 0;  // how many are crossed by a single strip
    int32_t darkInMiddle = 0;

    bool bothDark() const { return dark == 2; }
    bool bothCrossed() const { return crossed == 2; }
    bool bothOpen() const { return dark == 0 && !bothCrossed(); }

    // Plastic along the middle half of both edges is enough when a strip crosses the other two.
    void giveWayTo(const EdgePair& other)
    {
        if (other.bothCrossed() && darkInMiddle == 2) {
            dark = 2;
            crossed = 0;
        }
    }

    void add(std::span<const uint8_t> edge, int32_t darkThreshold, int32_t frameLength)
    {
        const auto length = static_cast<int32_t>(edge.size());
        const std::vector<Interval> light =
            stretchesWhere(edge.size(), [&](int32_t i) { return edge[i] >= darkThreshold; });
        const Interval middle{length / 4, static_cast<int32_t>(int64_t{3} * length / 4)};
        darkInMiddle += std::ranges::none_of(light, [&](Interval stretch) { return overlapOf(stretch, middle) > 0; });
        if (light.empty()) {
            ++dark;
            return;
        }
        const Interval strip = unionOf(light.front(), light.back());
        const bool central = length <= 2 * frameLength || (strip.begin <= length / 2 && length / 2 <= strip.end);
        crossed += central && strip.length() <= roundHalfUp(kWidestStripInFrames * frameLength);
    }
};

// Whether the plastic runs through the image more often from top to bottom than from side to side.
bool barsAreUpright(const Mask& holder)
{
    const int32_t fullRow = TessaryRound(kFullLineShare * holder.width());
    const int32_t fullColumn = TessaryRound(kFullLineShare * holder.height());
    std::vector<int32_t> perColumn(holder.width());
    double fullRows = 0;
    for (int32_t y = 0; y < holder.height(); ++y) {
        const std::span<const uint8_t> row = holder.row(y);
        fullRows += std::ranges::count(row, kForeground) >= fullRow;
        for (size_t x = 0; x < row.size(); ++x)
            perColumn[x] += row[x] == kForeground;
    }
    const auto fullColumns =
        static_cast<double>(std::ranges::count_if(perColumn, [=](int32_t count) { return count >= fullColumn; }));
    return fullColumns / holder.height() > fullRows / holder.width();
}

void closeTopAndBottom(Mask& holder)
{
    for (const int32_t y : {0, holder.height() - 1})
        std::ranges::fill(holder.row(y), kForeground);
}

void closeSides(Mask& holder)
{
    for (int32_t y = 0; y < holder.height(); ++y)
        holder.row(y).front() = holder.row(y).back() = kForeground;
}

}  // namespace

void TessaryCloseHolderEdges(Mask& holder, const Plane& gray, int32_t darkThreshold, int32_t frameLength)
{
    EdgePair ends;
    for (const int32_t y : {0, gray.height() - 1})
        ends.add(gray.row(y), darkThreshold, frameLength);
    EdgePair sides;
    for (const int32_t x : {0, gray.width() - 1})
        sides.add(transposedWindow(gray, {x, x + 1, 0, gray.height()}).pixels(), darkThreshold, frameLength);
    sides.giveWayTo(ends);
    ends.giveWayTo(sides);

    if ((ends.bothOpen() && sides.bothDark()) || (ends.bothDark() && sides.bothOpen()))
        return;
    const bool runUpright = ends.bothCrossed() && sides.bothDark();
    const bool runSideways = ends.bothDark() && sides.bothCrossed();
    if (runUpright || (!runSideways && barsAreUpright(holder)))
        closeTopAndBottom(holder);
    else
        closeSides(holder);
}

}  // namespace dravix::zoning
