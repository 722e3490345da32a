// The search for photos on drawn beds, and then the test whether they are parts of one page.
#include "finder/bed_finder.h"

#include "support/scene.h"
#include "support/target.h"

using namespace dravix::fuzz;
using namespace dravix::zoning;

namespace {

constexpr int32_t kLidToleranceLevels = 10;

bool isShare(double value) { return value >= 0 && value <= 1; }

}  // namespace

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto [analysis, ground, choice] = drawScene({data, size});
    const TessaryStatus expected = analysis.m_resolution < 1 ? TESSARY_ERR_BAD_IMAGE : TESSARY_OK;

    // The lid is to be measured, or is as the caller says, rightly or not.
    const int32_t lid = choice == 1 ? ground : choice;
    const int32_t low = std::max(lid - kLidToleranceLevels, 0);
    double confidence = 0;
    require(TessaryCropToRectangle(analysis, confidence, low, lid + kLidToleranceLevels) == expected,
            "a bed with a resolution can be searched");
    require(isShare(confidence), "the confidence lies between 0 and 1");
    requireSoundRegions(analysis);

    bool textPage = false, nonTextArea = false;
    double score = 0.95;
    require(TessaryTestFullScanbedDocument(analysis, textPage, nonTextArea, score) == expected,
            "what is left of the bed can be judged");
    require(isShare(score), "the score lies between 0 and 1");
    return 0;
}
