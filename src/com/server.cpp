#include "com/server.h"

#include <algorithm>
#include <vector>

#include "com/session.h"
#include "platform/settings.h"
#include "platform/system_error.h"

namespace dravix {
namespace {

using platform::ComPtr;

const std::string kClassName = "Vortan Class";
const std::string kProgId = "Dravix.Vortan";
const std::string kFirstProgId = "Dravix.Vortan.1";
const std::string kCurrentProgId = "Dravix.Vortan.2";

constexpr uint32_t kSystemFailure = 0x80070000;

struct RegistryValue {
    std::string key, name, text;
};

std::string classKey() { return "CLSID\\" + platform::formatGuid(CLSID_Vortan); }

std::vector<RegistryValue> registrationScript(std::string_view modulePath)
{
    std::vector<RegistryValue> script = {
        {classKey(), "", kClassName},
        {classKey() + "\\ProgID", "", kCurrentProgId},
        {classKey() + "\\VersionIndependentProgID", "", kProgId},
        {classKey() + "\\InprocServer32", "", std::string(modulePath)},
        {classKey() + "\\InprocServer32", "ThreadingModel", "Both"},
        {classKey() + "\\TypeLib", "", platform::formatGuid(LIBID_DRAVIXLib)},
        {kProgId + "\\CurVer", "", kCurrentProgId},
    };
    for (const std::string& progId : {kFirstProgId, kCurrentProgId, kProgId}) {
        script.push_back({progId, "", kClassName});
        script.push_back({progId + "\\CLSID", "", platform::formatGuid(CLSID_Vortan)});
    }
    return script;
}

bool writeValue(const RegistryValue& value)
{
    return platform::RegistryKey{platform::RegistryRoot::kClasses, value.key}.setText(value.name, value.text);
}

bool removeKey(const std::string& key) { return platform::RegistryKey{platform::RegistryRoot::kClasses, key}.remove(); }

HRESULT registryResult(bool succeeded)
{
    return succeeded ? S_OK : static_cast<HRESULT>(kSystemFailure | static_cast<uint32_t>(platform::lastError()));
}

ComPtr<IUnknown> createSession(IUnknown* outer)
{
    CVortan* session = nullptr;
    IUnknown* unknown = nullptr;
    if (outer) {
        auto* part = platform::makeComObject<platform::Aggregated<CVortan>>(outer).detach();
        session = part;
        unknown = part->inner();
    } else {
        session = platform::makeComObject<CVortan>().detach();
        unknown = session->identity();
    }
    const auto owner = ComPtr<IUnknown>::adopt(unknown);
    return SUCCEEDED(session->FinalConstruct()) ? owner : ComPtr<IUnknown>();
}

}  // namespace

ComPtr<IClassFactory> makeVortanFactory() { return platform::makeAggregatingClassFactory(createSession); }

HRESULT registerVortanClass(std::string_view modulePath)
{
    return registryResult(removeKey(classKey()) && std::ranges::all_of(registrationScript(modulePath), writeValue));
}

HRESULT unregisterVortanClass()
{
    const std::string keys[] = {kFirstProgId, kCurrentProgId, kProgId, classKey()};
    return registryResult(std::ranges::all_of(keys, removeKey));
}

}  // namespace dravix
