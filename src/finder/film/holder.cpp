/*
 * Turns the smoothed histogram into a threshold, the threshold into a mask of the plastic, and
 * that mask into one of the light it encloses. Both threshold functions choose among the same
 * three limits. No state is kept between calls, so the caller hands each result on to the next
 * step.
 */
#include "finder/film/holder.h"

#include "finder/regions/reshape.h"
#include "zoning/segmentation/border_runs.h"
#include "zoning/segmentation/threshold.h"
#include "zoning/toolkit/contour.h"
#include "zoning/toolkit/morphology.h"

namespace dravix::zoning {

namespace {

constexpr int32_t kSmoothingHalfWidth = 12;  // greys
constexpr Interval kPlasticGreys{0, 64};
constexpr int32_t kWidePeakEnd = 32;  // a peak that reaches this grey is its own threshold

constexpr double kLargeHolderSquareInches = 40;
constexpr int32_t kCleaningPixels = 2;

// The greys at which the plastic may be said to end; all the same when its peak is wide.
struct DarkLimits {
    int32_t peakEnd;
    int32_t valley;   // the emptiest grey above the peak
    int32_t halfway;  // from the peak to the lightest plastic
};

DarkLimits darkLimitsOf(const Histogram& smoothed)
{
    const int32_t peakEnd = TessaryFindHistogramPeak(smoothed, kPlasticGreys).bins.end;
    // Past this return the peak ends below 32, so the search for the valley up to grey 64 has
    // entries to look at.
    if (peakEnd >= kWidePeakEnd)
        return {peakEnd, peakEnd, peakEnd};
    const auto valley = std::min_element(smoothed.begin() + peakEnd, smoothed.begin() + kPlasticGreys.end);
    return {peakEnd, static_cast<int32_t>(valley - smoothed.begin()), (peakEnd + kPlasticGreys.end + 1) / 2};
}

bool isLargeHolder(const TessaryAnalysis& analysis)
{
    const double dpi = analysis.m_resolution;
    // In inches, so that the resolution of the preview does not matter: 8 by 5 inches is just
    // large enough.
    return (analysis.m_width / dpi) * (analysis.m_height / dpi) >= kLargeHolderSquareInches;
}

}  // namespace

Histogram smoothedGreys(TessaryAnalysis& analysis)
{
    return TessaryMovingAverageInt(TessaryGrayHistogram(analysis), kSmoothingHalfWidth);
}

int32_t mountThreshold(const Histogram& smoothed)
{
    const auto [peakEnd, valley, halfway] = darkLimitsOf(smoothed);
    // With a peak end of 10, halfway is 37. A valley at 50 lies 40 above the peak and is taken;
    // one at 45 lies only 35 above it, which gives 37.
    return valley - peakEnd > halfway ? valley : std::min(valley, halfway);
}

int32_t stripHolderThreshold(const Histogram& smoothed)
{
    const DarkLimits limits = darkLimitsOf(smoothed);
    return std::min(limits.valley, limits.halfway);
}

Mask holderMask(const TessaryAnalysis& analysis, int32_t darkThreshold)
{
    Mask holder = maskWhere(analysis.m_gray, [=](uint8_t grey) { return grey < darkThreshold; });
    if (isLargeHolder(analysis)) {
        TessaryEraseBorderRuns(analysis, holder);
        // All erosions come before the first dilation; taken in turns, each dilation would undo
        // the erosion before it.
        for (int32_t pass = 0; pass < kCleaningPixels; ++pass)
            TessaryErodeRuns(holder);
        for (int32_t pass = 0; pass < kCleaningPixels; ++pass)
            TessaryDilateRuns(holder);
    }
    return holder;
}

Mask openingsOf(Mask holder, const Plane& gray, Interval greys)
{
    const auto codeOf = [greys](uint8_t grey) {
        return (grey >= greys.begin) & (grey < greys.end) ? kForeground : kBackground;
    };
    Mask openings(holder.box());
    for (TessaryRegion& shape : takeObjects(holder)) {
        TessaryRetraceRegion(shape, openings.box());
        // The code depends on the pixel's grey alone, so shapes that overlap may write it in any
        // order.
        for (const Run& run : shape.m_runs)
            std::ranges::transform(gray.pixels(run), openings.pixels(run).begin(), codeOf);
    }
    return openings;
}

}  // namespace dravix::zoning
