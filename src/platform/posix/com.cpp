/*
 * Supplies the COM calls from a class table of the process's own: a ClassRegistration puts a
 * factory into it for as long as it lives, and createInstance() looks the class up there. Strings
 * and task memory come from the C heap.
 */
#include "platform/com.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace dravix::platform {
namespace {

// A BSTR's length in bytes stands in front of its text.
constexpr size_t kLengthBytes = sizeof(uint32_t);

struct ClassTable {
    struct Entry {
        uint32_t cookie;
        CLSID clsid;
        ComPtr<IClassFactory> factory;
    };

    std::mutex mutex;
    std::vector<Entry> entries;  // newest first
    uint32_t lastCookie = 0;
};

ClassTable& classTable()
{
    // Made by the first registration or lookup, so a static ClassRegistration finds it ready and
    // is destroyed before it.
    static ClassTable table;
    return table;
}

ComPtr<IClassFactory> factoryOf(const CLSID& clsid)
{
    ClassTable& table = classTable();
    const std::lock_guard lock(table.mutex);
    // The first match is the newest, so a later registration of a class hides an earlier one until
    // it is destroyed.
    const auto entry = std::ranges::find(table.entries, clsid, &ClassTable::Entry::clsid);
    return entry == table.entries.end() ? ComPtr<IClassFactory>() : entry->factory;
}

}  // namespace

Bstr::Bstr(std::u16string_view text)
{
    // The length leaves out the terminator, which calloc's zeros supply. With two-byte characters,
    // "ab" stores 4 and takes 4 + 3 * 2 = 10 bytes, its text starting at byte 4.
    const auto length = static_cast<uint32_t>(text.size() * sizeof(OLECHAR));
    auto* block = static_cast<uint8_t*>(std::calloc(kLengthBytes + (text.size() + 1) * sizeof(OLECHAR), 1));
    if (!block)
        throw std::bad_alloc();
    std::memcpy(block, &length, kLengthBytes);
    m_text = reinterpret_cast<BSTR>(block + kLengthBytes);
    std::ranges::copy(text, m_text);
}

Bstr::~Bstr()
{
    // The block begins at the length, so that address must go to free(), not the text's.
    if (m_text)
        std::free(reinterpret_cast<uint8_t*>(m_text) - kLengthBytes);
}

void* allocateTaskMemory(size_t size) { return std::malloc(size); }

void freeTaskMemory(void* block) { std::free(block); }

ComApartment::ComApartment() = default;

ComApartment::~ComApartment() = default;

HRESULT createInstance(const CLSID& clsid, const IID& iid, void** object)
{
    *object = nullptr;
    // The table's mutex is already released when CreateInstance() runs, so a factory may itself
    // create or register classes.
    const ComPtr<IClassFactory> factory = factoryOf(clsid);
    return factory ? factory->CreateInstance(nullptr, iid, object) : REGDB_E_CLASSNOTREG;
}

ClassRegistration::ClassRegistration(const CLSID& clsid, IClassFactory* factory)
{
    ClassTable& table = classTable();
    const std::lock_guard lock(table.mutex);
    m_cookie = ++table.lastCookie;
    table.entries.insert(table.entries.begin(), {m_cookie, clsid, ComPtr<IClassFactory>(factory)});
}

ClassRegistration::~ClassRegistration()
{
    ClassTable& table = classTable();
    const std::lock_guard lock(table.mutex);
    // Matched by cookie rather than class, so registrations of one class can end in any order
    // without removing each other.
    std::erase_if(table.entries, [&](const ClassTable::Entry& entry) { return entry.cookie == m_cookie; });
}

}  // namespace dravix::platform
