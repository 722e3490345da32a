#include "finder/film/frame_bands.h"

#include <cstdlib>
#include <limits>
#include <numeric>

#include "finder/film/axes.h"

namespace dravix::zoning {

namespace {

// Shares of a frame's side.
constexpr double kShortestSide = 0.9;
constexpr double kLongestSide = 1.1;
constexpr double kSideTolerance = 0.1;

constexpr int32_t kNoBand = -1;
constexpr size_t kLeastBandsForPitch = 3;

using FrameExtents = std::vector<Interval>;  // of the frames along one axis

FrameExtents extentsOf(std::span<const Box> frames, Interval (*along)(const Box&))
{
    FrameExtents extents(frames.size());
    std::ranges::transform(frames, extents.begin(), along);
    return extents;
}

// By how many the extents that pass for a long side outnumber those that pass for a short one.
int64_t longSideMajority(const FrameExtents& extents, const FrameSize& size)
{
    const auto votesFor = [&](int32_t side) {
        return std::ranges::count_if(extents, [=](Interval extent) {
            return extent.length() >= TessaryRound(kShortestSide * side) &&
                   extent.length() <= TessaryRound(kLongestSide * side);
        });
    };
    return votesFor(size.longSide) - votesFor(size.shortSide);
}

// In that order, each extent that is in no band yet opens one and draws in those that overlap it.
Bands groupIntoBands(const FrameExtents& extents, std::span<const size_t> seeds)
{
    Bands bands{{}, std::vector(extents.size(), kNoBand)};
    for (const size_t seed : seeds) {
        if (bands.bandOfFrame[seed] != kNoBand)
            continue;
        Interval band = extents[seed];
        for (size_t i = 0; i < extents.size(); ++i) {
            if (bands.bandOfFrame[i] == kNoBand && (i == seed || overlapOf(extents[i], extents[seed]) > 0)) {
                bands.bandOfFrame[i] = static_cast<int32_t>(bands.extents.size());
                band = unionOf(band, extents[i]);
            }
        }
        bands.extents.push_back(band);
    }
    return bands;
}

// In ascending order. Nothing when their number depends on the order in which they are opened.
std::optional<Bands> TessaryAssignBands(const FrameExtents& extents)
{
    std::vector<size_t> seeds(extents.size());
    std::iota(seeds.begin(), seeds.end(), size_t{0});
    const size_t inListOrder = groupIntoBands(extents, seeds).extents.size();
    std::ranges::stable_sort(seeds, {}, [&](size_t i) { return extents[i].begin; });
    Bands bands = groupIntoBands(extents, seeds);
    return bands.extents.size() == inListOrder ? std::optional(std::move(bands)) : std::nullopt;
}

// The greatest value of the lower half, which of two or three values is the smallest. There must be a value.
int32_t lowMedian(std::vector<int32_t> values)
{
    const auto median = values.begin() + std::max<ptrdiff_t>(std::ssize(values) / 2 - 1, 0);
    std::ranges::nth_element(values, median);
    return *median;
}

int32_t TessaryMedianExtent(const FrameExtents& extents)
{
    std::vector<int32_t> lengths(extents.size());
    std::ranges::transform(extents, lengths.begin(), &Interval::length);
    return lowMedian(std::move(lengths));
}

bool standUpright(const FrameExtents& columns, const FrameExtents& rows, const FrameSize& size)
{
    const int32_t width = TessaryMedianExtent(columns);
    return TessaryMedianExtent(rows) >= width &&
           static_cast<double>(std::abs(width - size.shortSide)) / size.shortSide < kSideTolerance;
}

void TessaryBandMedians(const FrameExtents& extents, Bands& bands)
{
    for (int32_t band = 0; band < std::ssize(bands.extents); ++band) {
        std::vector<int32_t> begins, ends;
        for (size_t i = 0; i < extents.size(); ++i) {
            if (bands.bandOfFrame[i] == band) {
                begins.push_back(extents[i].begin);
                ends.push_back(extents[i].end);
            }
        }
        bands.extents[band] = {lowMedian(std::move(begins)), lowMedian(std::move(ends))};
    }
}

// The usual distance between frames of neighbouring bands, of which there must be two.
int32_t pitchOf(const FrameExtents& extents, const Bands& bands)
{
    std::vector<int32_t> distances;
    for (size_t from = 0; from < extents.size(); ++from) {
        for (size_t to = 0; to < extents.size(); ++to) {
            if (std::abs(bands.bandOfFrame[to] - bands.bandOfFrame[from]) == 1)
                distances.insert(distances.end(),
                                 {extents[to].begin - extents[from].begin, extents[to].end - extents[from].end});
        }
    }
    std::erase_if(distances, [](int32_t distance) { return distance < 0; });
    return lowMedian(std::move(distances));
}

// Spaces the bands evenly, where their edges come closest to those of their frames.
void TessaryFitBandPitch(const FrameExtents& extents, Bands& bands, int32_t frameLength)
{
    const int32_t pitch = pitchOf(extents, bands);
    const Interval all = std::accumulate(extents.begin(), extents.end(), extents.front(),
                                         [](Interval a, Interval b) { return unionOf(a, b); });
    if (pitch < 1 || pitch >= all.length())
        return;
    int32_t bestStart = 0;
    int64_t leastCost = std::numeric_limits<int64_t>::max();
    for (int32_t start = all.begin - pitch; start < all.begin + pitch; ++start) {
        int64_t cost = 0;
        for (size_t i = 0; i < extents.size(); ++i) {
            const int64_t begin = start + int64_t{bands.bandOfFrame[i]} * pitch;
            cost += std::abs(extents[i].begin - begin) + std::abs(extents[i].end - begin - frameLength);
        }
        if (cost < leastCost) {
            leastCost = cost;
            bestStart = start;
        }
    }
    for (int32_t band = 0; band < std::ssize(bands.extents); ++band)
        bands.extents[band] = {bestStart + band * pitch, bestStart + band * pitch + frameLength};
}

// A cell's overlap is the product of those along x and y, so the best cell lies in the best band of each axis.
std::optional<int32_t> bestBandFor(Interval extent, const Bands& bands)
{
    const auto best =
        std::ranges::max_element(bands.extents, {}, [=](Interval band) { return overlapOf(extent, band); });
    if (overlapOf(extent, *best) <= 0)
        return std::nullopt;
    return static_cast<int32_t>(best - bands.extents.begin());
}

}  // namespace

std::optional<FrameGrid> TessaryFitFrameBands(std::span<const Box> frames, const FrameSize& size)
{
    const FrameExtents columns = extentsOf(frames, columnsOf);
    const FrameExtents rows = extentsOf(frames, rowsOf);
    if (longSideMajority(columns, size) * longSideMajority(rows, size) >= 0)
        return std::nullopt;
    std::optional<Bands> columnBands = TessaryAssignBands(columns);
    std::optional<Bands> rowBands = TessaryAssignBands(rows);
    if (!columnBands || !rowBands)
        return std::nullopt;

    FrameGrid grid{std::move(*columnBands), std::move(*rowBands)};
    if (standUpright(columns, rows, size)) {
        TessaryBandMedians(rows, grid.rows);
        TessaryBandMedians(columns, grid.columns);
        if (grid.rows.extents.size() >= kLeastBandsForPitch)
            TessaryFitBandPitch(rows, grid.rows, size.longSide);
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        const std::optional<int32_t> column = bestBandFor(columns[i], grid.columns);
        const std::optional<int32_t> row = bestBandFor(rows[i], grid.rows);
        if (column && row) {
            grid.columns.bandOfFrame[i] = *column;
            grid.rows.bandOfFrame[i] = *row;
        }
    }
    return grid;
}

}  // namespace dravix::zoning
