// Where an image goes on the printed page, and how large. The image's size and resolution must be positive.
#pragma once

#include "pipeline/image_format.h"
#include "platform/printer.h"

namespace dravix {

// An inch of the image is an inch on paper. It is centred; one too large for the page starts at the page's edge.
platform::PageMapping placeAtTrueSize(const TimageFormat& image, const platform::PageMetrics& page);

// At its true size if that fits; else as large as fits, from the top left.
platform::PageMapping placeToFit(const TimageFormat& image, const platform::PageMetrics& page);

// At 25 to 400 percent of the size of the item that was scanned, from the top left.
platform::PageMapping placeAtPercent(const TimageFormat& image, const platform::PageMetrics& page, double percent);

}  // namespace dravix
