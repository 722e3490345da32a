#pragma once

#include <cstdint>
#include <optional>

namespace dravix::platform {

struct ModuleVersion {
    uint16_t majorNumber, minorNumber, build, revision;
};

// The file version of the module that holds the engine: its version resource on Windows, the build's elsewhere.
std::optional<ModuleVersion> moduleVersion();

}  // namespace dravix::platform
