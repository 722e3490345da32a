// One model can hold a print in a light frame at a fixed place on the glass. The finder then reports the frame's
// outline, where the print inside it is wanted.
#pragma once

#include <optional>

#include "analysis/page/working_image.h"
#include "bus/rect.h"

namespace dravix {

// The frame's window, when one of the boxes has the frame's edges and the colour image shows its three bars.
std::optional<Trect> checkFixedFrames(const WorkingImage& image, std::span<const Trect> boxes);

}  // namespace dravix
