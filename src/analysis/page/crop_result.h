// From a finder's answer in working pixels to the rectangle on the bed and the skew that the other stages use.
#pragma once

#include "analysis/page/found_photo.h"
#include "analysis/page/scanner_traits.h"
#include "analysis/page/working_lines.h"

namespace dravix {

struct CropConverter {
    // The whole scan, in 1/300 inch.
    Trect imageRect() const;

    FoundPhoto convertCropResult(FoundPhoto found) const;

    // Makes the height a multiple of 4: downward, or upward at the end of the image.
    Trect withRoundedHeight(Trect crop) const;

    TimageFormat input;  // with the height that came
    WorkingGeometry geometry;
    const ScannerTraits& scanner;
    int32_t scanType = kScanTypePhoto;
    bool straightening = false;
};

}  // namespace dravix
