#pragma once

#include <cstdint>
#include <vector>

#include "codecs/kit/rows.h"

namespace dravix::kit {

// The body of a JPEG file's APP1 segment: the image's resolution and the options' comments as Exif fields.
std::vector<uint8_t> makeExif(const RowFormat& format, const KitSaveOptions& options);

}  // namespace dravix::kit
