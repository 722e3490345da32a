// What the client does differently on Windows and elsewhere.
#pragma once

#include <memory>

namespace dravix::client {

// Makes COM classes creatable in this process for as long as it lives, without touching the registry.
class ComponentHost {
public:
    // Starts with the engine. Throws ScanError when a component cannot be loaded.
    ComponentHost();
    ~ComponentHost();

    // Whether the system has a scanner's driver components of its own.
    bool hasInstalledScanner() const;
    // To be called before simulated::Setup.
    void loadSimulatedScanner();

private:
    struct Components;
    std::unique_ptr<Components> m_components;
};

bool stderrIsTerminal();

}  // namespace dravix::client
