#pragma once

#include <array>
#include <cstdint>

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

    int16_t m_count;
    std::array<Entry, kCapacity> m_entries;
};
static_assert(sizeof(Tpalette) == 2050);

}  // namespace dravix
