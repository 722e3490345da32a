// The kit's TIFF files, of one page or many. Rows stream through a strip at a time.
#pragma once

#include <string>

#include "codecs/kit/rows.h"
#include "codecs/tiff/tiff_types.h"

namespace dravix::kit {

void writeTiff(const std::string& path, RowSource& source, TiffCompression compression);

// Pages count from 1.
void writeTiffPage(const std::string& path, RowSource& source, int32_t page);
KitBitmap readTiffPage(const std::string& path, int32_t page, const KitLoadCallback& onRow);

}  // namespace dravix::kit
