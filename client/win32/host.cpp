/*
 * Makes the engine and, when asked, the simulated scanner creatable in this process, by fetching
 * class factories from DLLs beside the program and registering them with COM. Components holds the
 * apartment and the registrations for as long as the host lives.
 */
#include "client/host.h"

#include <windows.h>

#include <list>

#include "client/constants.h"
#include "client/failure.h"
#include "dravix/driver.h"
#include "dravix/vortan.h"
#include "platform/com.h"
#include "platform/paths.h"
#include "simulated/description.h"

namespace dravix::client {

struct ComponentHost::Components {
    // Declared first, so that it is destroyed last, after the registrations that depend on it.
    platform::ComApartment apartment;
    std::list<platform::ClassRegistration> classes;

    // From the DLL beside this program, which stays loaded until the program ends.
    void load(std::string_view dllName, const CLSID& clsid)
    {
        const std::string path = platform::joinPath(platform::hostFolder(), dllName);
        const HMODULE dll = LoadLibraryA(path.c_str());
        // A missing DLL and a missing export both leave this null, so one test covers them.
        const auto entry = reinterpret_cast<void (*)()>(dll ? GetProcAddress(dll, "DllGetClassObject") : nullptr);
        platform::ComPtr<IClassFactory> factory;
        if (!entry || FAILED(reinterpret_cast<LPFNGETCLASSOBJECT>(entry)(clsid, IID_IClassFactory, factory.putVoid())))
            throw ScanError(describeError(kExternalComponentBrokenMissing) + ": " + path);
        classes.emplace_back(clsid, factory.get());
    }
};

ComponentHost::ComponentHost() : m_components(std::make_unique<Components>())
{
    m_components->load("dravix.dll", CLSID_Vortan);
}

ComponentHost::~ComponentHost() = default;

bool ComponentHost::hasInstalledScanner() const
{
    platform::ComPtr<IUnknown> enumerator;
    // Ask before loadSimulatedScanner(), which registers this same class and would make the answer
    // true.
    return SUCCEEDED(platform::createInstance(CLSID_PellamDeviceEnum, enumerator));
}

void ComponentHost::loadSimulatedScanner()
{
    for (const CLSID& clsid : {CLSID_PellamDeviceEnum, simulated::kDriverClass})
        m_components->load("dravix-simulated.dll", clsid);
}

bool stderrIsTerminal()
{
    DWORD mode = 0;
    // Fails for a handle that is not a console, such as a redirected file or pipe.
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode);
}

}  // namespace dravix::client
