// The device's lookup tables as they go to the driver: built by the table stage, and read by the decompressor.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace dravix {

// The value of kParamHwLutTables.
struct TdeviceLut {
    std::array<std::vector<uint8_t>, 3> m_tables;  // red, green, blue; empty when none could be built
    bool m_sent = false;                           // the driver has taken them for this scan

    int32_t size() const { return static_cast<int32_t>(m_tables[0].size()); }
};

}  // namespace dravix
