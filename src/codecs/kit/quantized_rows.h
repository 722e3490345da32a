// Reduces a colour image to a palette of 256: its own colours when it has no more, else the ones that fit it best.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "codecs/kit/rows.h"

namespace dravix::kit {

// The colours of red-green-blue rows, counted in cells of 6 bits a channel.
class ColorCensus {
public:
    // Reads the rows to their end.
    explicit ColorCensus(RowSource& rows);

    // Whether the palette holds every colour of the image. It is sorted then.
    bool isExact() const;
    Palette palette() const;

private:
    void noteDistinct(KitColor color);

    std::vector<uint64_t> m_cellCounts;
    Palette m_distinct;  // sorted; stops growing once there are too many
};

// The same red-green-blue rows once more, as indices of the nearest colours.
class QuantizedRows final : public RowSource {
public:
    QuantizedRows(RowSource& source, const ColorCensus& census);

private:
    QuantizedRows(RowSource& source, Palette palette, bool exact);

    bool fill(std::span<uint8_t> row) override;
    uint8_t indexOf(KitColor color);

    RowSource& m_source;
    Palette m_colors;
    bool m_exact;
    std::vector<int16_t> m_cellIndices;  // each found when it is first needed
    std::vector<uint8_t> m_colorRow;
};

}  // namespace dravix::kit
