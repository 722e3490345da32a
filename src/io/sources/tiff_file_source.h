#pragma once

#include <string>

#include "codecs/tiff/tiff_file.h"
#include "io/sources/file_source.h"

namespace dravix {

// The first image of a TIFF file, 8- or 16-bit grey or colour, taken to need no correction.
class TTIFFileSource final : public FileSource {
public:
    // Throws std::runtime_error when the file will not do.
    TTIFFileSource(cParamRoot* root, const std::string& path);

private:
    bool readRows(std::span<uint8_t> rows, int32_t first, int32_t count) override;
    int32_t extentOf(int32_t pixels, int32_t resolution) const override;

    cTiffFile m_reader;
};

}  // namespace dravix
