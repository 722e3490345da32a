// The entry points of dravix.dll; dravix.def exports them under their plain names.
#include <windows.h>

#include <olectl.h>

#include "com/exception_barrier.h"
#include "com/server.h"
#include "dravix/vortan.h"
#include "platform/com_object.h"

namespace dravix {
namespace {

// Set in DllMain. With a null handle, GetModuleFileName answers the path of the host program, and
// registration would record that instead of this module.
HMODULE thisModule = nullptr;

// The type library is the module's first resource of its kind, so the module's path loads it.
struct TypeLibrary {
    TypeLibrary()
    {
        GetModuleFileNameW(thisModule, path, MAX_PATH);
        // REGKIND_NONE loads the library without writing to the registry, so unregistering can use
        // this type as well.
        status = LoadTypeLibEx(path, REGKIND_NONE, library.put());
    }

    wchar_t path[MAX_PATH + 1] = {};
    platform::ComPtr<ITypeLib> library;
    HRESULT status;
};

HRESULT registerTypeLibrary()
{
    TypeLibrary types;
    return FAILED(types.status) ? types.status : RegisterTypeLib(types.library.get(), types.path, nullptr);
}

HRESULT unregisterTypeLibrary()
{
    const TypeLibrary types;
    TLIBATTR* attributes = nullptr;
    if (FAILED(types.status) || FAILED(types.library->GetLibAttr(&attributes)))
        return SELFREG_E_TYPELIB;
    // Copied because the attributes belong to the library and are gone after the release, while
    // the identifiers are still needed below.
    const TLIBATTR id = *attributes;
    types.library->ReleaseTLibAttr(attributes);

    BSTR registeredPath = nullptr;
    // A library that is not registered counts as done, so unregistering twice succeeds.
    if (FAILED(QueryPathOfRegTypeLib(id.guid, id.wMajorVerNum, id.wMinorVerNum, id.lcid, &registeredPath)))
        return S_OK;
    // The path only proved that there is a registration; the caller has to free it.
    SysFreeString(registeredPath);
    return UnRegisterTypeLib(id.guid, id.wMajorVerNum, id.wMinorVerNum, id.lcid, id.syskind);
}

}  // namespace
}  // namespace dravix

using namespace dravix;

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH) {
        thisModule = module;
        DisableThreadLibraryCalls(module);
    }
    return TRUE;
}

STDAPI DllCanUnloadNow() { return platform::moduleInUse() ? S_FALSE : S_OK; }

// Serves a single class. `object` is cleared before the class is checked, so a refused request
// leaves null in it.
STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_Vortan)
        return CLASS_E_CLASSNOTAVAILABLE;
    return withoutExceptions([&] { return makeVortanFactory()->QueryInterface(iid, object); });
}

STDAPI DllRegisterServer()
{
    return withoutExceptions([] {
        char path[MAX_PATH + 1] = {};
        GetModuleFileNameA(thisModule, path, MAX_PATH);
        // The class goes first; its failure ends the registration and is the result returned.
        const HRESULT result = registerVortanClass(path);
        return FAILED(result) ? result : registerTypeLibrary();
    });
}

STDAPI DllUnregisterServer()
{
    return withoutExceptions([] {
        const HRESULT result = unregisterVortanClass();
        return FAILED(result) ? result : unregisterTypeLibrary();
    });
}
