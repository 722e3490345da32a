/*
 * Both finders run the same steps and differ only in the function passed in to find the frames,
 * whose result is handed on through m_regions.
 */
#include "finder/film/film_finder.h"

#include "finder/film/negatives.h"
#include "finder/film/slides.h"
#include "zoning/result/full_regions.h"

namespace dravix::zoning {

namespace {

TessaryStatus runFilmFinder(TessaryAnalysis& analysis, Frames (*findFrames)(TessaryAnalysis&, const FrameSize&))
{
    return runEntryPoint(analysis, [&] {
        if (!analysis.isLoaded() || analysis.m_resolution < 1)
            return TESSARY_OK;
        // This also keeps the lengths that an absurd resolution gives out of the arithmetic.
        const FrameSize size(analysis.m_resolution);
        const bool holdsAPiece = analysis.page().area() >= size.smallestPiece();
        // An image too small for even a piece gets an empty list, and the steps below still run.
        analysis.m_regions = holdsAPiece ? findFrames(analysis, size) : Frames();
        TessaryBuildFullRegions(analysis);
        // The frames were only held here for the step above, so the list is left empty.
        analysis.m_regions.clear();
        return TESSARY_OK;
    });
}

}  // namespace

TessaryStatus TessaryFindSlides(TessaryAnalysis& analysis) { return runFilmFinder(analysis, findSlideWindows); }

TessaryStatus TessaryFindNegatives(TessaryAnalysis& analysis) { return runFilmFinder(analysis, findNegativeFrames); }

}  // namespace dravix::zoning
