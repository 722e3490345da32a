// What the device's lookup-table stage and the decompressor share: the standard coding curve, and the tables as they
// go to the driver.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pipeline/tonemap.h"

namespace dravix {

// Built once.
const Ttonemap& deviceGammaCurve();

// The value of kParamHwLutTables.
struct TdeviceLut {
    std::array<std::vector<uint8_t>, 3> m_tables;  // red, green, blue; empty when none could be built
    bool m_sent = false;                           // the driver has taken them for this scan

    int32_t size() const { return static_cast<int32_t>(m_tables[0].size()); }
};

}  // namespace dravix
