// The film holders of the transparency adapters: telling them apart by the marks cut into them, and hiding their webs
// from the frame finders. Both work on a colour image of the adapter's whole area.
#pragma once

#include "analysis/page/scanner_traits.h"
#include "analysis/page/working_image.h"

namespace dravix {

// kTemplateNone also for a model that has only one holder.
TemplateType detectTemplate(const WorkingImage& image, const ScannerTraits& scanner);

// Paints black what lies between the film windows, on the models whose holders let light through there.
void maskTemplateFrames(WorkingImage& image, const ScannerTraits& scanner);

}  // namespace dravix
