// The rows of another source in a different kind of pixel, converted as they are pulled.
#pragma once

#include <vector>

#include "codecs/kit/rows.h"

namespace dravix::kit {

class ConvertedRows final : public RowSource {
public:
    // Any kind converts to grey or colour; kIndexed8 can be had from indices and from grey. Rows that are of the wanted
    // kind already pass without a copy.
    ConvertedRows(RowSource& source, PixelKind kind);

    using Kernel = void (*)(std::span<const uint8_t> in, std::span<uint8_t> out, const Palette& palette);

private:
    struct Step {
        Kernel kernel;
        std::vector<uint8_t> input;
    };

    bool fill(std::span<uint8_t> row) override;

    RowSource& m_source;
    std::vector<Step> m_steps;
};

}  // namespace dravix::kit
