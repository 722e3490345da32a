// Reads uncompressed 24-bit BMP files, any range of rows at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file.h"

namespace dravix {

// What a reader needs of the file header and the information header. Nothing in it is checked.
struct BmpHeader {
    static constexpr size_t kSize = 54;

    // Nothing unless the bytes are long enough and begin with "BM".
    static std::optional<BmpHeader> parse(std::span<const uint8_t> bytes);

    // Of a stored row, with its padding.
    uint64_t stride() const;
    uint32_t rowCount() const;

    uint32_t fileSize = 0;
    uint32_t pixelOffset = 0;
    uint32_t infoSize = 0;
    int32_t width = 0;
    int32_t height = 0;  // negative when the top row is stored first
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t colorsUsed = 0;
};

class cBmpReader {
public:
    // Read-only. Throws std::runtime_error unless the file is a whole, non-empty 24-bit BMP.
    void open(const std::string& path);

    int32_t width() const { return m_header.width; }
    int32_t height() const { return static_cast<int32_t>(m_header.rowCount()); }

    // In dots per inch; 72 when the file gives none that is usable.
    int32_t xResolution() const;
    int32_t yResolution() const;

    // Rows count from the top and arrive as blue, green, red bytes without padding. False when they are not all in the
    // image, do not fit `destination`, or cannot be read.
    [[nodiscard]] bool readRows(std::span<uint8_t> destination, int32_t first, int32_t count);

private:
    bool isValid() const;
    uint32_t colorCount() const;
    uint64_t rowOffset(int32_t row) const;

    platform::File m_file;
    BmpHeader m_header;
    std::vector<uint8_t> m_storedRows;
};

}  // namespace dravix
