// A diagnostic picture: an uncompressed TIFF of one strip, written as its rows come. A dump never disturbs the job it
// watches. One that fails is dropped, and from then on takes rows without doing anything, like one that was never
// opened.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "codecs/tiff/tiff_file.h"

namespace dravix {

// Three channels are red, green and blue; one is grey, with black at zero.
struct DumpFormat {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 1;
    int32_t bitsPerSample = 16;
    int32_t xResolution = 0;
    int32_t yResolution = 0;
};

class TiffDump {
public:
    TiffDump() = default;
    TiffDump(const TiffDump&) = delete;
    TiffDump& operator=(const TiffDump&) = delete;
    ~TiffDump() { close(); }

    // When the file exists, the picture is added after those it holds.
    void open(const std::string& path, const DumpFormat& format);

    explicit operator bool() const { return m_file.has_value(); }

    // Whole rows without padding. Those beyond the height are dropped.
    void append(std::span<const uint8_t> rows);
    void append(std::span<const uint16_t> rows);

    // Safe to repeat. A picture that is short of rows ends with those it has.
    void close();

private:
    std::optional<cTiffFile> m_file;
    int32_t m_rowsDone = 0;
};

}  // namespace dravix
