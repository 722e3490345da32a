// Reads a simulated scanner from an ini file. docs/drivers.md lists the keys.
#pragma once

#include <string>

#include "simulated/device.h"

namespace dravix::simulated {

// Gives the device its description and adds its faults. Either path may be empty; `bedFile` wins over the ini file's
// bed. Throws std::runtime_error for a file that cannot be read or a value that makes no sense.
void loadDevice(const std::string& deviceFile, const std::string& bedFile, Device& device);

}  // namespace dravix::simulated
