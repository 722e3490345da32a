#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "dravix/com_base.h"

namespace dravix {

// The colours of an indexed or bilevel image.
struct Tpalette {
    static constexpr int kCapacity = 256;

    struct Entry {
        uint16_t index = 0;  // the pixel value that means this colour; normally the entry's position
        uint16_t red = 0;    // 0 to 255
        uint16_t green = 0;
        uint16_t blue = 0;

        bool operator==(const Entry&) const = default;
    };

    Tpalette() { reset(); }
    bool operator==(const Tpalette&) const = default;

    // No colours: every entry is black and has its position as its index.
    void reset()
    {
        m_count = 0;
        for (uint16_t k = 0; k < kCapacity; ++k)
            m_entries[k] = {.index = k};
    }

    std::span<const Entry> colors() const { return std::span(m_entries).first(m_count); }
    bool contains(int red, int green, int blue) const;
    // The count and the indexes of the colours lie within the capacity.
    bool isValid() const;

    // There must be room.
    void append(int red, int green, int blue);

    // So many evenly spaced greys, at least two, from black to white.
    void makeGray(int count);
    // The 216 colours with six levels in each channel, from white to black.
    void makeWeb();
    // The system's 256: the web colours, the half-bright ones, and finer ramps of grey, red, green and blue.
    void makeHalftone();
    // Fills the free entries with common colours that it lacks.
    void completeOptimised();

    int16_t m_count;
    std::array<Entry, kCapacity> m_entries;
};
static_assert(sizeof(Tpalette) == 2050);

// A tagLOGPALETTE with room for every entry: the value of kParamLogPalette.
struct TlogPalette {
    explicit TlogPalette(const Tpalette& palette);

    uint16_t m_version = 0x300;
    uint16_t m_count;
    std::array<tagPALETTEENTRY, Tpalette::kCapacity> m_entries{};
};
static_assert(offsetof(TlogPalette, m_entries) == offsetof(tagLOGPALETTE, palPalEntry));

}  // namespace dravix
