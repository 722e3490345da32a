// Sharpening and softening by a cross-shaped Laplacian: each sample moves by a share of how far it stands out from its
// four neighbours.
#pragma once

#include <cstdint>
#include <vector>

#include "pipeline/image_format.h"
#include "stages/filters/kernels/rows.h"

namespace dravix {

// Working samples, at least five pixels each way.
bool suitsLaplacian(const TimageFormat& format);

// The gain for a strength in percent. A negative strength softens, at half the gain. A preview needs more, by the
// root of the scale that it carries.
double laplacianGain(int strength, const TimageFormat& format);

// The correction for every value of the Laplacian, at one gain.
class CorrectionTable {
public:
    explicit CorrectionTable(double gain);

    // For a Laplacian of at most 65535 either way.
    int16_t operator[](int32_t laplacian) const { return m_corrections[kZeroIndex + laplacian]; }

private:
    static constexpr ptrdiff_t kZeroIndex = 65536;

    std::vector<int16_t> m_corrections;
};

// Filters a row with one table for each of its one or three channels. The margins, at least a pixel each, are copied.
void applyLaplacian(Row out, const ThreeRows& rows, std::span<const CorrectionTable* const> tables, int leftMargin = 1,
                    int rightMargin = 1);

}  // namespace dravix
