#pragma once

#include <string_view>

#include "analysis/page/working_image.h"

namespace dravix {

// Saves a colour image as a BMP file in the diagnostics folder, when the registry asks for such pictures. A file that
// cannot be written is not missed.
void saveDebugBitmap(std::string_view name, const WorkingImage& image);

}  // namespace dravix
