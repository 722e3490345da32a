// Owners for what crosses a COM interface (references, strings, task memory), and the creation of objects.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "dravix/com_base.h"

namespace dravix::platform {

// Holds one reference to a COM object.
template <class Interface>
class ComPtr {
public:
    ComPtr() = default;
    explicit ComPtr(Interface* object) : m_object(object)
    {
        if (m_object)
            m_object->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.m_object) {}
    ComPtr(ComPtr&& other) noexcept : m_object(other.detach()) {}
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~ComPtr() { reset(); }

    // Takes over a reference that the caller holds.
    static ComPtr adopt(Interface* object)
    {
        ComPtr owner;
        owner.m_object = object;
        return owner;
    }

    explicit operator bool() const { return m_object != nullptr; }
    Interface* operator->() const { return m_object; }
    Interface* get() const { return m_object; }

    // Gives the reference to the caller.
    Interface* detach() { return std::exchange(m_object, nullptr); }

    void reset()
    {
        if (Interface* object = detach())
            object->Release();
    }

    // For an out argument: the reference stored through it becomes ours.
    Interface** put()
    {
        reset();
        return &m_object;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }

    // Another interface of the same object; empty when it has none.
    template <class Other>
    ComPtr<Other> query() const
    {
        ComPtr<Other> other;
        if (m_object)
            m_object->QueryInterface(iidOf<Other>(), other.putVoid());
        return other;
    }

private:
    Interface* m_object = nullptr;
};

// Owns a BSTR. A null BSTR is an empty string.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(std::u16string_view text);  // throws std::bad_alloc
    Bstr(Bstr&& other) noexcept : m_text(other.detach()) {}
    Bstr& operator=(Bstr other) noexcept
    {
        std::swap(m_text, other.m_text);
        return *this;
    }
    ~Bstr();

    bool empty() const { return !m_text || !*m_text; }
    BSTR get() const { return m_text; }
    BSTR detach() { return std::exchange(m_text, nullptr); }
    BSTR* put()
    {
        *this = Bstr();
        return &m_text;
    }

private:
    BSTR m_text = nullptr;
};

// A copy of the text up to its terminator; empty for null.
std::u16string textOf(const OLECHAR* text);

// The allocator for blocks that change owner across an interface. Null when there is no memory.
void* allocateTaskMemory(size_t size);
void freeTaskMemory(void* block);

struct TaskMemoryDeleter {
    void operator()(void* block) const { freeTaskMemory(block); }
};

template <class T>
using TaskPtr = std::unique_ptr<T, TaskMemoryDeleter>;

// The registry form: upper case, in braces.
std::string formatGuid(const GUID& guid);
std::optional<GUID> parseGuid(std::string_view text);

// Keeps COM initialised on this thread, as a single-threaded apartment. A program holds one before it creates objects.
class ComApartment {
public:
    ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment();

private:
    bool m_entered = false;
};

HRESULT createInstance(const CLSID& clsid, const IID& iid, void** object);

template <class Interface>
HRESULT createInstance(const CLSID& clsid, ComPtr<Interface>& object)
{
    return createInstance(clsid, iidOf<Interface>(), object.putVoid());
}

// Lets createInstance() make a class that is linked into this program, for as long as the object lives. Without
// Windows this is the only source of classes.
class ClassRegistration {
public:
    ClassRegistration(const CLSID& clsid, IClassFactory* factory);  // throws std::runtime_error
    ClassRegistration(const ClassRegistration&) = delete;
    ClassRegistration& operator=(const ClassRegistration&) = delete;
    ~ClassRegistration();

private:
    ComApartment m_apartment;
    uint32_t m_cookie = 0;
};

}  // namespace dravix::platform
