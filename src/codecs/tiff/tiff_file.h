// A TIFF file for callers that want no status codes: every failure is a std::runtime_error with a fixed text.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "codecs/tiff/tiff_library.h"

namespace dravix {

class cTiffFile {
public:
    // For writing. A missing file is created; an existing one has its first directory read, and whatever is written
    // becomes a further image in it. An existing file that cannot be opened as a TIFF file is left closed, so that
    // reading from it and closing it throw.
    explicit cTiffFile(const std::string& path, ByteOrder byteOrder = ByteOrder::kLittleEndian);

    // For reading only: an existing file whose first image is 8- or 16-bit grey or interleaved colour.
    static cTiffFile openImage(const std::string& path);

    // The image's fields and its directory; gone after close().
    cTiffLibrary& library() { return *m_library; }
    const cTiffLibrary& library() const { return *m_library; }

    // Rows lie bytesPerRow() apart. Writing drops those beyond the image's length.
    void readRows(std::span<uint8_t> buffer, int32_t firstRow, int32_t count);
    void writeRows(std::span<const uint8_t> buffer, int32_t firstRow, int32_t count);

    // Safe to repeat. Destruction closes too, but cannot tell of a failure.
    void close();

private:
    cTiffFile() = default;

    void openExisting(platform::File::Mode mode);

    std::unique_ptr<cTiffLibrary> m_library;
};

}  // namespace dravix
