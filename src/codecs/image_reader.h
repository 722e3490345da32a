// The rows of a TIFF or BMP picture in one layout, for callers that do not care how the file stores them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "codecs/bmp_reader.h"
#include "codecs/tiff/tiff_file.h"

namespace dravix {

class ImageReader {
public:
    // Takes 8- and 16-bit grey or colour TIFF and 24-bit BMP, whatever the name; throws std::runtime_error otherwise.
    explicit ImageReader(const std::string& path);

    int32_t width() const { return m_tiff ? m_tiff->library().m_imageWidth : m_bmp.width(); }
    int32_t height() const { return m_tiff ? m_tiff->library().m_imageLength : m_bmp.height(); }
    int32_t xResolution() const { return m_tiff ? m_tiff->library().m_xResolution.dpi() : m_bmp.xResolution(); }
    int32_t yResolution() const { return m_tiff ? m_tiff->library().m_yResolution.dpi() : m_bmp.yResolution(); }

    // Red, green and blue of each pixel, from 0 (black) to 65535; `samples` holds 3 x width of them. Rows count from
    // the top and are read fastest in order. Throws std::runtime_error when the row cannot be read.
    void readRow(int32_t row, std::span<uint16_t> samples);

private:
    void readTiffRow(int32_t row, std::span<uint16_t> samples);
    void readBmpRow(int32_t row, std::span<uint16_t> samples);

    std::optional<cTiffFile> m_tiff;
    cBmpReader m_bmp;
    std::vector<uint8_t> m_storedRow;
};

}  // namespace dravix
