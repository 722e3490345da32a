// Finds the photos and documents that lie on the glass in a preview of about 75 dpi. Load the preview with
// TessaryInternalizeData, call TessaryCropToRectangle, and read m_full_regions: one photo region for each object, with
// its polygon, box and skew. The frames of film holders have finders of their own, in film/.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// Replaces m_full_regions by the objects found, which may be none. The two bounds are the greys of the lid; when either
// is 0 they are measured along the border of the image. `confidence` receives the trust in m_Skew, from 0 to 1, except
// when the objects stood out so clearly that each was measured on its own.
TessaryStatus TessaryCropToRectangle(TessaryAnalysis& analysis, double& confidence, int32_t bgPeakLow,
                                     int32_t bgPeakHigh);

// Judges from what lies outside the final regions whether they are mere parts of one page that covers the bed. `score`
// is a threshold on entry, and the likelihood of such a page on return. A flag is set, never cleared, when the text
// alone or the pictures alone exceed the threshold. Replaces m_regions and uses up m_saved_mask.
TessaryStatus TessaryTestFullScanbedDocument(TessaryAnalysis& analysis, bool& textPage, bool& nonTextArea,
                                             double& score);

// Makes the whole image the only final region.
TessaryStatus TessaryFormSingleFullScanbedRegion(TessaryAnalysis& analysis);

}  // namespace dravix::zoning
