#pragma once

#include <string>

#include "codecs/bmp_reader.h"
#include "io/sources/file_source.h"

namespace dravix {

// A 24-bit BMP file, taken to hold a scanner's uncorrected values.
class TBmpFileSource final : public FileSource {
public:
    // Throws std::runtime_error, with a text for the user, when the file will not do.
    TBmpFileSource(cParamRoot* root, const std::string& path);

private:
    bool readRows(std::span<uint8_t> rows, int32_t first, int32_t count) override;
    int32_t extentOf(int32_t pixels, int32_t resolution) const override;

    cBmpReader m_reader;
};

}  // namespace dravix
