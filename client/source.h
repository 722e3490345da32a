// Where the images come from.
#pragma once

#include <optional>
#include <string>

#include "client/host.h"
#include "platform/overrides.h"
#include "simulated/setup.h"

namespace dravix::client {

struct Source {
    enum class Kind { kDefault, kFile, kBed, kDevice };

    Kind kind = Kind::kDefault;
    std::string path;
};

// Arranges for a session that is created while it lives to find that source. Nothing outside this process changes.
class Installation {
public:
    explicit Installation(const Source& source);  // throws ScanError

private:
    void useFile(const std::string& path);
    void useSimulatedScanner(const std::string& deviceFile, const std::string& bedFile);

    ComponentHost m_host;
    std::optional<platform::PrivateRegistry> m_registry;
    std::optional<simulated::Setup> m_simulatedScanner;
};

}  // namespace dravix::client
