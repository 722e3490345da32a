// The entry points of dravix-simulated.dll, which serves one simulated scanner to the process that loads it.
#include <windows.h>

#include <olectl.h>

#include "platform/com_object.h"
#include "platform/settings.h"
#include "simulated/device_file.h"

namespace dravix::simulated {
namespace {

// Set by DllMain and read by DllRegisterServer, which must register the path of this DLL; a null
// handle would give the path of the program that loaded it.
HMODULE thisModule = nullptr;

struct ServedClass {
    const CLSID& clsid;
    const char* name;
    platform::ComPtr<IClassFactory> (*factory)(const std::shared_ptr<Device>&);

    std::string keyPath() const { return "CLSID\\" + platform::formatGuid(clsid); }
};

constexpr ServedClass kClasses[] = {
    {CLSID_PellamDeviceEnum, "Dravix simulated device enumerator", enumeratorFactory},
    {kDriverClass, "Dravix simulated scanner", driverFactory},
};

std::shared_ptr<Device> theDevice()
{
    // Made at the first request for a class. C++ initialises a local static once even when threads
    // race, so both factories work on the same device; if the making throws, the next call tries
    // again.
    static const auto device = [] {
        auto made = std::make_shared<Device>();
        loadDevice("", "", *made);
        return made;
    }();
    return device;
}

bool registerClass(const ServedClass& served, const char* modulePath)
{
    // InprocServer32 below the class's own key is where COM looks up the DLL to load for it.
    const std::string classPath = served.keyPath(), serverPath = classPath + "\\InprocServer32";
    const platform::RegistryKey classKey{platform::RegistryRoot::kClasses, classPath};
    const platform::RegistryKey serverKey{platform::RegistryRoot::kClasses, serverPath};
    // Stops at the first value that cannot be written. "Both" lets COM create the objects directly
    // in either kind of apartment.
    return classKey.setText("", served.name) && serverKey.setText("", modulePath) &&
           serverKey.setText("ThreadingModel", "Both");
}

}  // namespace
}  // namespace dravix::simulated

using namespace dravix;
using namespace dravix::simulated;

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD, void*)
{
    thisModule = module;
    return TRUE;
}

// S_FALSE keeps the DLL loaded for as long as the module is in use.
STDAPI DllCanUnloadNow() { return platform::moduleInUse() ? S_FALSE : S_OK; }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
try {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    for (const ServedClass& served : kClasses) {
        // The temporary pointer drops its reference to the factory at the end of this statement,
        // by which time QueryInterface has added the caller's own.
        if (served.clsid == clsid)
            return served.factory(theDevice())->QueryInterface(iid, object);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
} catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
}

STDAPI DllRegisterServer()
try {
    char path[MAX_PATH + 1] = {};
    GetModuleFileNameA(thisModule, path, MAX_PATH);
    for (const ServedClass& served : kClasses) {
        if (!registerClass(served, path))
            return SELFREG_E_CLASS;
    }
    return S_OK;
} catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
}

STDAPI DllUnregisterServer()
try {
    for (const ServedClass& served : kClasses) {
        if (!platform::RegistryKey{platform::RegistryRoot::kClasses, served.keyPath()}.remove())
            return SELFREG_E_CLASS;
    }
    return S_OK;
} catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
}
