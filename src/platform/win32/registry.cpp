#include <windows.h>

#include <array>
#include <cstring>
#include <stdexcept>

#include "platform/os.h"
#include "platform/overrides.h"
#include "platform/settings.h"

namespace dravix::platform {
namespace {

struct KeyCloser {
    void operator()(HKEY key) const { RegCloseKey(key); }
};
using OpenKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

bool succeeded(LSTATUS status) { return status == ERROR_SUCCESS || os::fail(static_cast<SystemError>(status)); }

HKEY handleOf(RegistryRoot root)
{
    switch (root) {
    case RegistryRoot::kClasses: return HKEY_CLASSES_ROOT;
    case RegistryRoot::kCurrentUser: return HKEY_CURRENT_USER;
    default: return HKEY_LOCAL_MACHINE;
    }
}

OpenKey openKey(HKEY parent, std::string_view path, REGSAM access)
{
    HKEY key = nullptr;
    return OpenKey(succeeded(RegOpenKeyExA(parent, std::string(path).c_str(), 0, access, &key)) ? key : nullptr);
}

OpenKey createKey(HKEY parent, std::string_view path, REGSAM access)
{
    HKEY key = nullptr;
    const LSTATUS status =
        RegCreateKeyExA(parent, std::string(path).c_str(), 0, nullptr, 0, access, nullptr, &key, nullptr);
    return OpenKey(succeeded(status) ? key : nullptr);
}

struct Value {
    DWORD type = REG_NONE;
    std::string bytes;
};

std::optional<Value> readValue(const RegistryKey& where, const std::string& name)
{
    const OpenKey key = openKey(handleOf(where.root), where.path, KEY_QUERY_VALUE);
    DWORD size = 0;
    if (!key || !succeeded(RegQueryValueExA(key.get(), name.c_str(), nullptr, nullptr, nullptr, &size)))
        return std::nullopt;
    Value value{.bytes = std::string(size, '\0')};
    auto* bytes = reinterpret_cast<BYTE*>(value.bytes.data());
    if (!succeeded(RegQueryValueExA(key.get(), name.c_str(), nullptr, &value.type, bytes, &size)))
        return std::nullopt;
    value.bytes.resize(size);
    return value;
}

bool writeValue(const RegistryKey& where, std::string_view name, DWORD type, const void* bytes, size_t size)
{
    const OpenKey key = createKey(handleOf(where.root), where.path, KEY_SET_VALUE);
    return key && succeeded(RegSetValueExA(key.get(), std::string(name).c_str(), 0, type,
                                           static_cast<const BYTE*>(bytes), size));
}

}  // namespace

std::optional<uint32_t> RegistryKey::number(std::string_view name) const
{
    const std::optional<Value> value = readValue(*this, std::string(name));
    uint32_t number = 0;
    if (!value || value->bytes.size() > sizeof number)
        return std::nullopt;
    std::memcpy(&number, value->bytes.data(), value->bytes.size());
    return number;
}

std::optional<std::string> RegistryKey::text(std::string_view name) const
{
    const std::optional<Value> value = readValue(*this, std::string(name));
    if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ))
        return std::nullopt;
    return value->bytes.c_str();
}

bool RegistryKey::setNumber(std::string_view name, uint32_t value) const
{
    return writeValue(*this, name, REG_DWORD, &value, sizeof value);
}

bool RegistryKey::setText(std::string_view name, std::string_view value) const
{
    return writeValue(*this, name, REG_SZ, std::string(value).c_str(), value.size() + 1);
}

bool RegistryKey::remove() const
{
    const LSTATUS status = RegDeleteTreeA(handleOf(root), std::string(path).c_str());
    return status == ERROR_FILE_NOT_FOUND || succeeded(status);
}

// Redirects one root to a new key among the user's software settings, and deletes that key afterwards.
class PrivateRegistry::Root {
public:
    explicit Root(RegistryRoot root)
        : m_root(root),
          m_outer(redirection()),
          m_name("Dravix private " + std::to_string(GetCurrentProcessId()) + "." + std::to_string(++s_count)),
          m_parent(createKey(HKEY_CURRENT_USER, "Software", KEY_ALL_ACCESS))
    {
        // A process with the same number may have died and left its key.
        RegDeleteTreeA(m_parent.get(), m_name.c_str());
        m_key = createKey(m_parent.get(), m_name, KEY_ALL_ACCESS);
        if (!m_key || !redirectTo(m_key.get()))
            throw std::runtime_error("cannot make a private registry");
    }

    ~Root()
    {
        redirectTo(m_outer);
        RegDeleteTreeA(m_parent.get(), m_name.c_str());
    }

private:
    HKEY& redirection() { return s_redirections[static_cast<size_t>(m_root)]; }

    bool redirectTo(HKEY key)
    {
        if (!succeeded(RegOverridePredefKey(handleOf(m_root), key)))
            return false;
        redirection() = key;
        return true;
    }

    static inline std::array<HKEY, 3> s_redirections{};
    static inline int s_count = 0;

    RegistryRoot m_root;
    HKEY m_outer;
    std::string m_name;
    OpenKey m_parent;
    OpenKey m_key;
};

PrivateRegistry::PrivateRegistry(std::initializer_list<RegistryRoot> roots)
{
    for (const RegistryRoot root : roots)
        m_roots.push_back(std::make_unique<Root>(root));
}

// Newest first: a later root's key may lie inside an earlier one's.
PrivateRegistry::~PrivateRegistry()
{
    while (!m_roots.empty())
        m_roots.pop_back();
}

}  // namespace dravix::platform
