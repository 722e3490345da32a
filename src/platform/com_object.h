// What it takes to implement a COM class: reference counting, interface look-up, a class factory, and the count that
// tells whether the module may be unloaded.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

#include "platform/com.h"

namespace dravix::platform {

// Every ComObject of this module, and every LockServer(true), holds one lock.
void lockModule();
void unlockModule();
bool moduleInUse();

// Implements IUnknown for a class with the given interfaces, the first of which is its identity. Made by
// makeComObject().
template <class... Interfaces>
class ComObject : public Interfaces... {
public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(const IID& iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = iid == IID_IUnknown ? identity() : findInterface(iid);
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }

    // Out of line, or the compiler takes every use after any release for a use after the last.
    [[gnu::noinline]] ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_references;
        if (left == 0) {
            // A destructor that lends the object out must not end it a second time.
            m_references = 1;
            delete this;
        }
        return left;
    }

    IUnknown* identity() { return static_cast<std::tuple_element_t<0, std::tuple<Interfaces...>>*>(this); }

protected:
    ComObject() { lockModule(); }
    virtual ~ComObject() { unlockModule(); }

    // Null for an interface the object lacks. Override it to hide one, or to add those that a listed one extends.
    virtual void* findInterface(const IID& iid)
    {
        void* found = nullptr;
        ((found = iid == iidOf<Interfaces>() ? static_cast<Interfaces*>(this) : found), ...);
        return found;
    }

private:
    std::atomic<ULONG> m_references = 1;
};

// A ComObject class as a part of an outer object, to which all its interfaces answer. The outer object keeps it alive
// through inner(), which holds the first reference.
template <class Class>
class Aggregated final : public Class {
public:
    explicit Aggregated(IUnknown* outer) : m_outer(outer) {}

    STDMETHODIMP QueryInterface(const IID& iid, void** object) override { return m_outer->QueryInterface(iid, object); }
    ULONG STDMETHODCALLTYPE AddRef() override { return m_outer->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return m_outer->Release(); }

    IUnknown* inner() { return &m_inner; }

private:
    struct Inner final : IUnknown {
        explicit Inner(Aggregated& object) : part(object) {}

        STDMETHODIMP QueryInterface(const IID& iid, void** object) override
        {
            if (!object || iid != IID_IUnknown)
                return part.Class::QueryInterface(iid, object);
            *object = this;
            AddRef();
            return S_OK;
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return part.Class::AddRef(); }
        ULONG STDMETHODCALLTYPE Release() override { return part.Class::Release(); }

        Aggregated& part;
    };

    IUnknown* m_outer;
    Inner m_inner{*this};
};

template <class Class, class... Arguments>
ComPtr<Class> makeComObject(Arguments&&... arguments)
{
    return ComPtr<Class>::adopt(new Class(std::forward<Arguments>(arguments)...));
}

// A factory of the objects that `create` makes. They cannot be aggregated; an exception, or no object, is a failure.
ComPtr<IClassFactory> makeClassFactory(std::function<ComPtr<IUnknown>()> create);

// The same for a class that can be aggregated: given an outer object, `create` answers the inner IUnknown.
ComPtr<IClassFactory> makeAggregatingClassFactory(std::function<ComPtr<IUnknown>(IUnknown* outer)> create);

// A factory of a ComObject class, each made with copies of these arguments.
template <class Class, class... Arguments>
ComPtr<IClassFactory> classFactoryOf(const Arguments&... arguments)
{
    return makeClassFactory([=] { return ComPtr<IUnknown>(makeComObject<Class>(arguments...)->identity()); });
}

}  // namespace dravix::platform
