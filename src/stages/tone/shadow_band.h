// The range of dark levels over which a scanner's calibration is faded in, so that it does not amplify the noise below.
#pragma once

#include <cstdint>

namespace dravix {

struct TshadowBand {
    static constexpr int64_t kLevelsPerStep = 256;

    // Both in steps, as the scanner describes them. A band of zeros leaves the calibration whole.
    int32_t m_level = 0;
    int32_t m_width = 0;

    // In sample levels. The scanner's values are unchecked, so these may lie outside the range of a sample.
    constexpr int64_t extent() const { return m_width * kLevelsPerStep; }
    constexpr int64_t low() const { return m_level * kLevelsPerStep - extent() / 2; }
    constexpr int64_t high() const { return m_level * kLevelsPerStep + extent() / 2; }
};

}  // namespace dravix
