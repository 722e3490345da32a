#include "client/host.h"

#include <unistd.h>

#include "com/server.h"
#include "dravix/vortan.h"
#include "platform/overrides.h"

namespace dravix::client {

struct ComponentHost::Components {
    platform::LocalTime startTime = platform::localTime();
    // The engine's timer is all that this program waits for, so there is no point in sleeping between its ticks.
    platform::ManualClock clock;
    platform::ClassRegistration engine{CLSID_Vortan, makeVortanFactory().get()};
};

ComponentHost::ComponentHost() : m_components(std::make_unique<Components>())
{
    m_components->clock.calendar = m_components->startTime;
}

ComponentHost::~ComponentHost() = default;

bool ComponentHost::hasInstalledScanner() const { return false; }

// It is linked in, and simulated::Setup registers it.
void ComponentHost::loadSimulatedScanner() {}

bool stderrIsTerminal() { return isatty(STDERR_FILENO); }

}  // namespace dravix::client
