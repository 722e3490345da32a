// Tells the dark plastic of holders and mounts from the openings in it, through which the film is seen.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// The preview's grey histogram, smoothed until each material is one peak.
Histogram smoothedGreys(TessaryAnalysis& analysis);

// Greys below the threshold are plastic. The one for mounts may follow a distant valley of the histogram; the one for
// strips stays close to the plastic's peak, because dense negatives are nearly as dark.
int32_t mountThreshold(const Histogram& smoothed);
int32_t stripHolderThreshold(const Histogram& smoothed);

// The plastic as foreground. On a large holder it is rid of specks, thin bridges and shadows along the border.
Mask holderMask(const TessaryAnalysis& analysis, int32_t darkThreshold);

// Joins the parts of a holder whose strips run out of the image, by a line along the two edges that they cross.
void TessaryCloseHolderEdges(Mask& holder, const Plane& gray, int32_t darkThreshold, int32_t frameLength);

// The pixels with greys in that range that the shapes of the holder enclose, in holes or in notches.
Mask openingsOf(Mask holder, const Plane& gray, Interval greys);

}  // namespace dravix::zoning
