/*
 * Creates the simulated enumerator through COM and has it read the two files, turning a failure of
 * either step into an exception with a message.
 */
#include "simulated/setup.h"

#include <stdexcept>

#include "dravix/driver.h"
#include "platform/com.h"
#include "platform/text.h"
#include "simulated/scanner.h"
#include "simulated/setup_interface.h"

namespace dravix::simulated {

struct Setup::Connection {
#ifdef _WIN32
    platform::ComApartment apartment;
#else
    Installation installation{std::make_shared<Device>()};
#endif
    // Stands last because members are destroyed in reverse order: the enumerator is released while
    // the apartment or the installation still exists.
    platform::ComPtr<ISimulatedSetup> enumerator;  // keeps the DLL, and so the description, loaded
};

Setup::Setup(const std::string& deviceFile, const std::string& bedFile) : m_connection(std::make_unique<Connection>())
{
    if (FAILED(platform::createInstance(CLSID_PellamDeviceEnum, m_connection->enumerator)))
        throw std::runtime_error("the simulated scanner is not registered: run regsvr32 dravix-simulated.dll");
    platform::Bstr problem;
    if (FAILED(m_connection->enumerator->Describe(deviceFile.c_str(), bedFile.c_str(), problem.put())))
        throw std::runtime_error(platform::toNarrow(platform::textOf(problem.get())).value_or("unreadable file"));
}

// Defined here, where Connection is complete, as unique_ptr needs that to delete it.
Setup::~Setup() = default;

}  // namespace dravix::simulated
