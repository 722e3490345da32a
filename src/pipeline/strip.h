#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pipeline/image_format.h"

namespace dravix {

// Each byte of a white pixel in the layouts that travel between stages, and of a new strip.
inline constexpr uint8_t kWhiteByte = 0xFF;

// A block of whole lines: the unit in which an image travels down a chain. Its format is borrowed, normally from the
// stage that owns it, and always decides how the lines are addressed.
class TstripBuf {
public:
    explicit TstripBuf(const TimageFormat& format) : m_format(&format) {}
    // Over memory that the caller keeps; such a strip cannot be sized.
    TstripBuf(const TimageFormat& format, int lines, uint8_t* memory)
        : m_format(&format), m_data(memory), m_borrowed(true), m_lines(lines)
    {
    }
    TstripBuf(TstripBuf&&) = default;
    TstripBuf& operator=(TstripBuf&&) = default;

    // Makes the strip so many lines long; false when there is no memory. Lines that fit the memory it has stay as
    // they are, so this is cheap to call for every band. New memory is filled with 0xFF.
    [[nodiscard]] bool alloc(int lines);
    void release();

    const TimageFormat& format() const { return *m_format; }
    int lines() const { return m_lines; }

    std::span<uint8_t> bytes(int firstLine, int count) const
    {
        const size_t stride = m_format->m_bytesPerLine;
        return {m_data + firstLine * stride, count * stride};
    }
    std::span<uint8_t> line(int y) const { return bytes(y, 1); }

    // The same, for formats with 16-bit samples.
    std::span<uint16_t> samples(int firstLine, int count) const
    {
        const std::span<uint8_t> block = bytes(firstLine, count);
        return {reinterpret_cast<uint16_t*>(block.data()), block.size() / sizeof(uint16_t)};
    }
    std::span<uint16_t> lineSamples(int y) const { return samples(y, 1); }

    // The lines from `firstLine` on, as a strip that borrows them.
    TstripBuf from(int firstLine) const { return {*m_format, m_lines - firstLine, bytes(firstLine, 0).data()}; }

    // The byte that holds a pixel, or the nearest pixel of the strip.
    uint8_t* bytePtr(int x, int y) const;

private:
    const TimageFormat* m_format;
    std::vector<uint16_t> m_storage;
    uint8_t* m_data = nullptr;
    bool m_borrowed = false;
    int m_lines = 0;
    int m_stride = 0;  // for which m_storage was filled
};

}  // namespace dravix
