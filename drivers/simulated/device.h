// One simulated scanner, as its enumerator and its drivers share it.
#pragma once

#include <memory>

#include "platform/com.h"
#include "simulated/description.h"
#include "simulated/script.h"

namespace dravix::simulated {

struct Device {
    Description description;  // read at every call, so it may be changed at any time
    Script script;

    int references = 0;  // that are held on its enumerators and drivers
    int driversMade = 0;
    int scanCount = 0;
};

platform::ComPtr<IClassFactory> enumeratorFactory(const std::shared_ptr<Device>& device);
platform::ComPtr<IClassFactory> driverFactory(const std::shared_ptr<Device>& device);

}  // namespace dravix::simulated
