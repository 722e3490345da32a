// The registry as a tree in memory.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <variant>

#include "platform/overrides.h"
#include "platform/posix/ini_file.h"
#include "platform/settings.h"
#include "platform/text.h"

namespace dravix::platform {
namespace {

using Value = std::variant<uint32_t, std::string>;
using Hive = std::map<std::pair<std::string, std::string>, Value>;  // by path and name, in lower case

// In the order of RegistryRoot.
constexpr std::array<std::string_view, 3> kRootNames = {"hkey_classes_root\\", "hkey_current_user\\",
                                                        "hkey_local_machine\\"};

Value valueOf(const IniEntry& entry)
{
    const bool hexadecimal = entry.value.starts_with("0x");
    const char* last = entry.value.data() + entry.value.size();
    // Read as 64 bits so that both -1 and 4294967295 are accepted; the cast below turns either
    // into 0xFFFFFFFF.
    int64_t number = 0;
    const auto read = std::from_chars(entry.value.data() + (hexadecimal ? 2 : 0), last, number, hexadecimal ? 16 : 10);
    // Quotes keep digits as text, and `read.ptr` must reach the end, so `12 px` stays text too.
    if (entry.quoted || read.ec != std::errc() || read.ptr != last)
        return entry.value;
    return static_cast<uint32_t>(number);
}

class Registry {
public:
    static Registry& instance()
    {
        // Built and seeded at the first use of the registry.
        static Registry registry;
        return registry;
    }

    // Hands back a copy, so that the caller holds nothing inside the tree once the lock is gone.
    std::optional<Value> find(const RegistryKey& key, std::string_view name)
    {
        const std::lock_guard lock(m_mutex);
        const Hive& values = hive(key.root);
        const auto found = values.find({lowerCase(key.path), lowerCase(name)});
        return found == values.end() ? std::nullopt : std::optional(found->second);
    }

    void store(const RegistryKey& key, std::string_view name, Value value)
    {
        const std::lock_guard lock(m_mutex);
        // Creates the entry or overwrites it, whatever type it held.
        hive(key.root)[{lowerCase(key.path), lowerCase(name)}] = std::move(value);
    }

    void remove(const RegistryKey& key)
    {
        const std::lock_guard lock(m_mutex);
        // The closing backslash goes on both sides of the comparison: `software\name` takes itself
        // and `software\name\sub` along, but spares `software\names`.
        const std::string prefix = lowerCase(key.path) + '\\';
        std::erase_if(hive(key.root),
                      [&](const auto& value) { return (value.first.first + '\\').starts_with(prefix); });
    }

    void swapHive(RegistryRoot root, Hive& other)
    {
        const std::lock_guard lock(m_mutex);
        hive(root).swap(other);
    }

private:
    Registry()
    {
        const char* seed = std::getenv("DRAVIX_REGISTRY");
        // Sections arrive in lower case, as the root names are written. One that starts with no
        // root name is dropped, and `insert` keeps the first of two equal entries, as
        // `IniSection::text` does.
        for (const IniEntry& entry : readIniFile(seed ? seed : "")) {
            for (size_t root = 0; root < kRootNames.size(); ++root) {
                if (entry.section.starts_with(kRootNames[root]))
                    m_hives[root].insert({{entry.section.substr(kRootNames[root].size()), entry.key}, valueOf(entry)});
            }
        }
    }

    // The caller holds `m_mutex`, except in the constructor's time, when no other thread can have
    // the object.
    Hive& hive(RegistryRoot root) { return m_hives[static_cast<size_t>(root)]; }

    std::mutex m_mutex;
    std::array<Hive, kRootNames.size()> m_hives;
};

}  // namespace

std::optional<uint32_t> RegistryKey::number(std::string_view name) const
{
    const std::optional<Value> value = Registry::instance().find(*this, name);
    if (!value)
        return std::nullopt;
    const auto* text = std::get_if<std::string>(&*value);
    if (!text)
        return std::get<uint32_t>(*value);
    // A short text is its bytes, terminator included.
    uint32_t number = 0;
    // A text of four characters would need five bytes with its terminator, so three is the most
    // that fits. `12` gives the bytes 0x31 and 0x32, which a little-endian machine reads as
    // 0x3231, or 12849.
    if (text->size() >= sizeof number)
        return std::nullopt;
    std::memcpy(&number, text->data(), text->size());
    return number;
}

std::optional<std::string> RegistryKey::text(std::string_view name) const
{
    const std::optional<Value> value = Registry::instance().find(*this, name);
    if (value && std::holds_alternative<std::string>(*value))
        return std::get<std::string>(*value);
    return std::nullopt;
}

bool RegistryKey::setNumber(std::string_view name, uint32_t value) const
{
    Registry::instance().store(*this, name, value);
    return true;
}

bool RegistryKey::setText(std::string_view name, std::string_view value) const
{
    Registry::instance().store(*this, name, std::string(value));
    return true;
}

bool RegistryKey::remove() const
{
    Registry::instance().remove(*this);
    return true;
}

// Swaps an empty hive in when it is made and the former one back when it goes, so that what was
// stored in between is dropped. The change holds for all threads. Two on the same root must go in
// the reverse of the order they came, or the wrong tree stays behind.
class PrivateRegistry::Root {
public:
    explicit Root(RegistryRoot root) : m_root(root) { Registry::instance().swapHive(m_root, m_hidden); }
    ~Root() { Registry::instance().swapHive(m_root, m_hidden); }

private:
    RegistryRoot m_root;
    Hive m_hidden;
};

PrivateRegistry::PrivateRegistry(std::initializer_list<RegistryRoot> roots)
{
    for (const RegistryRoot root : roots)
        m_roots.push_back(std::make_unique<Root>(root));
}

// Defaulted here, where `Root` is a complete type, as its deletion needs.
PrivateRegistry::~PrivateRegistry() = default;

}  // namespace dravix::platform
