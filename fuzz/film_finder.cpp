// The searches for slides and for negatives on drawn holders.
#include "finder/film/film_finder.h"

#include "support/scene.h"
#include "support/target.h"

using namespace dravix::fuzz;
using namespace dravix::zoning;

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Scene scene = drawScene({data, size});
    // Each search works on its own copy of the analysis, so the regions of the first cannot
    // influence the second, and a failure points to one search.
    for (const auto findFrames : {TessaryFindSlides, TessaryFindNegatives}) {
        TessaryAnalysis analysis = scene.analysis;
        require(findFrames(analysis) == TESSARY_OK, "any holder can be searched");
        requireSoundRegions(analysis);
    }
    return 0;
}
