/*
 * Splits plastic from light at one threshold, traces the light into patches, and gives each patch
 * a fitted box and a score before the list is thinned out and sorted.
 */
#include "finder/film/slides.h"

#include "finder/film/holder.h"
#include "finder/film/mount_fit.h"
#include "finder/regions/reshape.h"

namespace dravix::zoning {

namespace {

constexpr int32_t kSmearPixels = 2;  // bridges the thin dark lines of a picture

}  // namespace

Frames findSlideWindows(TessaryAnalysis& analysis, const FrameSize& size)
{
    const int32_t darkThreshold = mountThreshold(smoothedGreys(analysis));
    Mask light = openingsOf(holderMask(analysis, darkThreshold), analysis.m_gray, {darkThreshold, kGreyLevels});
    TessarySmear(light, kSmearPixels, kSmearPixels);

    Frames windows = traceCandidates(analysis, std::move(light));
    // Must precede the fit, which would complete a speck towards the size of a frame.
    removeSmallerThan(windows, size.smallestPiece());
    for (TessaryRegion& window : windows) {
        const MountWindow fitted = fitMountWindow(analysis.m_gray, window.box(), size);
        window.m_stats.photo = fitted.score;
        TessaryRectangularizePolygonRegionFromBBox(analysis, window, fitted.box);
    }
    // Completed windows can overlap even where the traced patches did not.
    removeOverlapping(windows, analysis.page(), size);
    removeNonPictures(windows, analysis.m_gray, size);
    TessarySortRegionsInReadingOrder(windows);
    return windows;
}

}  // namespace dravix::zoning
