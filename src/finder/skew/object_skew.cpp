/*
 * Estimates skews by letting pixels or region centres vote on angles and reading the highest bin.
 * For each object, squareUpEach paints the region, reduces it to its outline, measures that with
 * TessaryMaskSkew and then squares up the region itself. The skew goes into the shared m_Skew,
 * which is overwritten for each region and not restored here.
 */
#include "finder/skew/object_skew.h"

#include "finder/regions/reshape.h"
#include "zoning/toolkit/angle_histogram.h"

namespace dravix::zoning {

namespace {

constexpr size_t kUsualSamples = 1000;
constexpr size_t kMostSamples = 2000;
constexpr double kWidestStepInVotingDistances = 2.5;

// Long outlines get 2000 samples where 1000 would lie too far apart. If the widest step is 10,
// 25,000 pixels have a step of 25, and 25 / 10 is cut to 2, so 2000; 15,000 pixels come to 1, so
// 1000.
size_t sampleCountFor(const TessaryAnalysis& analysis, size_t pixels)
{
    if (pixels <= kUsualSamples)
        return pixels;
    const size_t step = pixels / kUsualSamples;
    const auto widestStep =
        static_cast<size_t>(TessaryRound(kWidestStepInVotingDistances * leastVotingDistance(analysis)));
    if (widestStep < 1 || widestStep >= step)
        return kUsualSamples;
    return std::min(step / widestStep * kUsualSamples, kMostSamples);
}

SkewEstimate estimateFrom(Histogram votes)
{
    // The spike goes first, so that both the skew and the confidence are read from the votes
    // without it.
    TessarySuppressZeroSpike(votes);
    return {skewOfHighestBin(votes), TessaryHistogramPeakConfidence(votes, highestBin(votes))};
}

// From the first to the last foreground pixel of each row that has any.
RunTable rowExtentsOf(const Mask& mask)
{
    RunTable extents;
    for (int32_t y = mask.box().ymin; y < mask.box().ymax; ++y) {
        const std::span<const uint8_t> row = mask.row(y);
        const auto first = std::ranges::find(row, kForeground);
        // In a row without foreground, `first` is the row's end and `last` its beginning, so the
        // test below drops it.
        const auto last = std::find(row.rbegin(), row.rend(), kForeground).base();
        const auto xOf = [&](auto pixel) { return mask.box().xmin + static_cast<int32_t>(pixel - row.begin()); };
        if (first < last)
            extents.push_back({y, xOf(first), xOf(last)});
    }
    return extents;
}

}  // namespace

void TessaryReduceToOutline(Mask& mask)
{
    const Box box = mask.box();
    // Taken before the mask is replaced. Gaps within a row are lost: foreground at columns 3 and 9
    // alone counts as 3 to 9 in the search for tops and bottoms.
    const RunTable rows = rowExtentsOf(mask);
    std::vector<int32_t> tops(box.width(), box.ymax);
    std::vector<int32_t> bottoms(box.width(), box.ymin);
    mask = Mask(box);
    for (const auto [y, begin, end] : rows) {
        mask.at(begin, y) = mask.at(end - 1, y) = kForeground;
        for (int32_t column = begin - box.xmin; column < end - box.xmin; ++column) {
            tops[column] = std::min(tops[column], y);
            // The rows come from the top down, so the last one written is the lowest.
            bottoms[column] = y;
        }
    }
    for (int32_t column = 0; column < box.width(); ++column) {
        if (tops[column] < box.ymax)
            mask.at(box.xmin + column, tops[column]) = mask.at(box.xmin + column, bottoms[column]) = kForeground;
    }
}

SkewEstimate TessaryMaskSkew(const TessaryAnalysis& analysis, const Mask& mask)
{
    const std::vector<Point> pixels = foregroundPixels(mask);
    const size_t samples = sampleCountFor(analysis, pixels.size());
    return samples < kFewestSkewSamples ? SkewEstimate{} : estimateFrom(voteOnPixels(analysis, pixels, samples));
}

SkewEstimate TessarySkewFromSmallRegions(std::span<const TessaryRegion> regions)
{
    std::vector<Centroid> centres;
    for (const TessaryRegion& region : regions) {
        if (!region.m_solid)
            centres.push_back(TessaryRunsCentroid(region.m_runs));
    }
    return estimateFrom(voteOnAngles(centres));
}

std::vector<TessaryFullRegion> squareUpEach(TessaryAnalysis& analysis, std::vector<TessaryRegion> regions)
{
    std::vector<TessaryFullRegion> objects;
    for (TessaryRegion& region : regions) {
        Mask outline(region.box());
        TessaryPaintRegionRuns(outline, region.m_runs, kForeground);
        TessaryReduceToOutline(outline);
        analysis.m_Skew = TessaryMaskSkew(analysis, outline).skew;
        TessaryRectangularizeRegion(analysis, region);
        objects.emplace_back(std::move(region)).m_skew = analysis.m_Skew;
    }
    return objects;
}

}  // namespace dravix::zoning
