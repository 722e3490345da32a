// The page zoning on drawn pages.
#include "support/private_environment.h"
#include "support/scene.h"
#include "support/target.h"
#include "zoning/page_zoning.h"

using namespace dravix::fuzz;
using namespace dravix::zoning;

// Draws a page from the input bytes, zones it and checks the status and regions; a resolution
// below 1 must give TESSARY_ERR_BAD_IMAGE, and the regions are checked even then.
int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static, so the first input sets it up and later ones in the same process share it.
    static const dravix::test::PrivateEnvironment environment;  // takes the XML file
    TessaryAnalysis analysis = drawScene({data, size}).analysis;
    const TessaryStatus expected = analysis.m_resolution < 1 ? TESSARY_ERR_BAD_IMAGE : TESSARY_OK;
    require(TessaryPerformAnalysis(analysis) == expected, "a page with a resolution can be zoned");
    requireSoundRegions(analysis);
    return 0;
}
