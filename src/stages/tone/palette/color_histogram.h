// Counts an image's colours in bins of four bits a channel, and derives from them the palette that suits it best.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pipeline/palette.h"

namespace dravix {

class TcolorHistogram {
public:
    TcolorHistogram();

    // Red, green and blue samples of 16 bits.
    void count(std::span<const uint16_t> samples);

    // The mean colours of the fullest bins, at most 240, each pulled toward the lesser bins that are merged into it.
    // A palette of fewer is filled up with common colours. The bins are empty afterwards.
    Tpalette buildPalette();

private:
    struct TcolorBin {
        int64_t m_pixels = 0;
        std::array<int64_t, 3> m_sums{};  // of 8-bit levels
    };

    std::span<const uint16_t> sortBinsInUse();

    std::vector<TcolorBin> m_bins;
    std::vector<uint16_t> m_binOrder;
};

}  // namespace dravix
