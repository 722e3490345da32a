// Tells the bare bed from what lies on it, by the grey and the hue that prevail in a band along the image's border.
#pragma once

#include "zoning/analysis.h"

namespace dravix::zoning {

// The greys that count as bed, both ends included. They may lie outside 0..255.
struct BedGreys {
    int32_t darkest = 0;
    int32_t lightest = 0;
};

// The grey histogram of the band, counted on first use.
const Histogram& TessaryBorderHistogram(TessaryAnalysis& analysis);

// Around the lid's greys if the caller gave them, or else around those of the band.
BedGreys bedGreysOf(TessaryAnalysis& analysis);

// In degrees from 0 to 359; 0 for a pixel that is nearly grey.
int32_t hueOf(int32_t first, int32_t second, int32_t third);

// How far the bed's hue is smeared over the pixels next to it.
int32_t hueSmearLength(const TessaryAnalysis& analysis);

// Foreground where the image differs from the bed in grey or in hue.
Mask markWhatIsNotBed(const TessaryAnalysis& analysis, BedGreys bed);

}  // namespace dravix::zoning
