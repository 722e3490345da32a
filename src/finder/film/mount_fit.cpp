#include "finder/film/mount_fit.h"

#include <cstdlib>
#include <numeric>

#include "finder/film/axes.h"

namespace dravix::zoning {

namespace {

// Shares of a stretch's length.
constexpr double kEdgeReach = 0.1;
constexpr double kEdgeTolerance = 0.025;

constexpr double kLeastEdgeShareOfPeak = 0.2;
constexpr double kLeastEdgeRatio = 3;  // of the step to the level on its dark side

constexpr double kNegligibleContrast = 1e-6;
constexpr double kRatioWithoutShortContrast = 100;

enum class Slope : int32_t { kRising = 1, kFalling = -1 };

// The place of the steepest step between two entries of `range`, if it is sharp enough to be the edge of a window.
std::optional<int32_t> findEdge(std::span<const int32_t> profile, Interval range, Slope slope)
{
    int32_t steepest = 0;
    int32_t place = 0;
    for (int32_t i = range.begin + 1; i < range.end; ++i) {
        const int32_t step = static_cast<int32_t>(slope) * (profile[i] - profile[i - 1]);
        if (step > steepest) {
            steepest = step;
            place = i;
        }
    }
    if (steepest == 0 || steepest < TessaryRound(kLeastEdgeShareOfPeak * std::ranges::max(profile)))
        return std::nullopt;
    const int32_t darkSide = std::min(profile[place], profile[place - 1]);
    return darkSide > 0 && steepest >= kLeastEdgeRatio * darkSide ? std::optional(place) : std::nullopt;
}

// One entry for each row of the box. The brightest pixel counts double, so that a row through a dark picture still
// stands out from the mount.
std::vector<int32_t> brightnessProfile(const Plane& gray, const Box& box)
{
    std::vector<int32_t> profile;
    profile.reserve(box.height());
    for (int32_t y = box.ymin; y < box.ymax; ++y) {
        const std::span<const uint8_t> row = gray.pixels({y, box.xmin, box.xmax});
        const auto sum = static_cast<double>(std::accumulate(row.begin(), row.end(), int64_t{0}));
        profile.push_back(TessaryRound(sum / box.width()) + 2 * std::ranges::max(row));
    }
    return profile;
}

// The window's extent along one axis.
struct SideFit {
    Interval range;
    Interval alternate{};  // when both sides of a frame were tried, the range of the one that lost
    double shortContrast = 0;
    double longContrast = 0;

    // How much better the long side fits than the short one.
    double longPreference() const
    {
        return shortContrast > kNegligibleContrast ? longContrast / shortContrast
                                                   : longContrast * kRatioWithoutShortContrast;
    }

    void takeAlternate(const FrameSize& size)
    {
        if (alternate.length() >= size.shortSide)
            range = alternate;
    }
};

// Fits the window's rows inside `search`, a box with the columns of `seen`.
SideFit TessaryFitMountRows(const Plane& gray, const Box& search, const Box& seen, const FrameSize& size, bool isLong)
{
    SideFit fit{rowsOf(search)};
    if (seen.contains(search))
        return fit;
    const std::vector<int32_t> profile = brightnessProfile(gray, search);
    const auto fitStretch = [&](int32_t length, double& contrast) {
        const Interval stretch = TessaryRefineStretchEdges(profile, TessaryBrightestStretch(profile, length));
        contrast = TessaryStretchContrast(profile, stretch, {seen.ymin - search.ymin, seen.ymax - search.ymin});
        return Interval{search.ymin + stretch.begin, search.ymin + stretch.end};
    };
    const bool longFits = size.longSide <= search.height();
    if (longFits)
        fit.range = fitStretch(size.longSide, fit.longContrast);
    if (isLong || size.shortSide > search.height())
        return fit;
    const Interval shortRange = fitStretch(size.shortSide, fit.shortContrast);
    if (longFits)
        fit.alternate = shortRange;
    else
        fit.range = shortRange;
    if (longFits && fit.longContrast <= fit.shortContrast)
        std::swap(fit.range, fit.alternate);
    return fit;
}

// The rows of every window of that height that holds the box.
Box searchAround(const Box& seen, int32_t height, const Box& page)
{
    const Box search = seen.grown(0, std::max(0, height - seen.height()));
    return {seen.xmin, seen.xmax, std::max(search.ymin, page.ymin), std::min(search.ymax, page.ymax)};
}

// Makes one side long and the other short where both came out alike, and tells whether x is the long one.
bool settleOrientation(SideFit& x, SideFit& y, const FrameSize& size)
{
    const bool xIsLong = x.range.length() >= size.midSide;
    const bool yIsLong = y.range.length() >= size.midSide;
    if (xIsLong != yIsLong)
        return xIsLong;
    const bool xShouldBeLong = x.longPreference() >= y.longPreference();
    (xShouldBeLong == xIsLong ? y : x).takeAlternate(size);
    return xShouldBeLong;
}

}  // namespace

MountWindow fitMountWindow(const Plane& gray, const Box& seen, const FrameSize& size)
{
    const bool xIsLong = seen.width() > size.shortSide && seen.width() >= seen.height();
    const bool yIsLong = seen.height() > size.shortSide && !xIsLong;
    const Box rows = searchAround(seen, xIsLong ? size.shortSide : size.longSide, gray.box());
    const Box columns =
        searchAround(seen.transposed(), yIsLong ? size.shortSide : size.longSide, gray.box().transposed());

    const Plane transposed = transposedWindow(gray, columns.transposed());
    SideFit x = TessaryFitMountRows(transposed, columns, seen.transposed(), size, xIsLong);
    SideFit y = TessaryFitMountRows(gray, rows, seen, size, yIsLong);
    const double score =
        settleOrientation(x, y, size) ? x.longContrast + y.shortContrast : y.longContrast + x.shortContrast;
    return {boxOf(x.range, y.range), std::max(score, kNegligibleContrast)};
}

Interval TessaryBrightestStretch(std::span<const int32_t> profile, int32_t length)
{
    const auto size = static_cast<int32_t>(profile.size());
    const std::vector<double> values(profile.begin(), profile.end());
    return densestWindow(values, {0, size}, length);
}

Interval TessaryRefineStretchEdges(std::span<const int32_t> profile, Interval stretch)
{
    const auto size = static_cast<int32_t>(profile.size());
    const int32_t reach = TessaryRound(kEdgeReach * stretch.length());
    const int32_t tolerance = TessaryRound(kEdgeTolerance * stretch.length());

    const Interval aroundBegin{std::max(stretch.begin - reach, 0), std::min(stretch.begin + reach, stretch.end)};
    int32_t begin = findEdge(profile, aroundBegin, Slope::kRising).value_or(stretch.begin);
    const Interval aroundEnd{std::max(stretch.end - reach, begin + 1), std::min(stretch.end + reach, size)};
    int32_t end = findEdge(profile, aroundEnd, Slope::kFalling).value_or(stretch.end);

    const int32_t beginMove = begin - stretch.begin;
    const int32_t endMove = end - stretch.end;
    const bool beginMovedFar = std::abs(beginMove) > tolerance;
    const bool endMovedFar = std::abs(endMove) > tolerance;
    if (endMovedFar)
        begin = (beginMovedFar ? begin : stretch.begin) + endMove;
    if (beginMovedFar)
        end = (endMovedFar ? end : stretch.end) + beginMove;
    begin = std::max(begin, 0);
    return {begin, std::max(begin, std::min(end, size))};
}

double TessaryStretchContrast(std::span<const int32_t> profile, Interval stretch, Interval seen)
{
    const auto meanOver = [&](Interval first, Interval second = {}) {
        const int32_t entries = first.length() + second.length();
        return entries > 0 ? static_cast<double>(sumOf(profile, first) + sumOf(profile, second)) / entries : 0;
    };
    const Interval covered{std::max(seen.begin, stretch.begin), std::min(seen.end, stretch.end)};
    const double inside =
        covered == stretch ? meanOver(covered) : meanOver({stretch.begin, covered.begin}, {covered.end, stretch.end});
    const double outside = meanOver({0, stretch.begin}, {stretch.end, static_cast<int32_t>(profile.size())});
    return outside > 0 ? inside / outside : 0;
}

}  // namespace dravix::zoning
