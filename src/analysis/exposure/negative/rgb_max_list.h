// The brightest few pixels seen, by the sum of their channels. On a negative they are the nearest to bare film.
#pragma once

#include <cstdint>

#include "analysis/exposure/hue.h"

namespace dravix {

class TrgbMaxList {
public:
    using Pixel = PerChannel<uint16_t>;

    void clear() { m_entries = {}; }

    // Of equally bright pixels the earlier ones stay. Black is never kept.
    void offer(const Pixel& pixel)
    {
        if (sumOf(pixel) > sumOf(m_entries.back()))
            insert(pixel);
    }

    // Black while the list is empty.
    PerChannel<double> mean() const;

private:
    static constexpr size_t kCapacity = 10;

    static int sumOf(const Pixel& pixel) { return pixel[0] + pixel[1] + pixel[2]; }
    void insert(const Pixel& pixel);

    std::array<Pixel, kCapacity> m_entries{};  // the brightest first; black marks a free place
};

}  // namespace dravix
