// What the simulated scanner's enumerator and driver have in common: counted references and scripted calls.
#pragma once

#include <new>

#include "platform/com_object.h"
#include "simulated/device.h"

namespace dravix::simulated {

template <class... Interfaces>
class DeviceObject : public platform::ComObject<Interfaces...> {
    using Base = platform::ComObject<Interfaces...>;

public:
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        ++m_device->references;
        return Base::AddRef();
    }

    ULONG STDMETHODCALLTYPE Release() override
    {
        --m_device->references;
        return Base::Release();
    }

protected:
    explicit DeviceObject(std::shared_ptr<Device> device) : m_device(std::move(device)) { ++m_device->references; }

    Device& device() const { return *m_device; }
    Description& description() const { return m_device->description; }

    // Does the work of a call, unless the script fails it. The work answers an HRESULT, or nothing for S_OK.
    template <class Work>
    HRESULT perform(const Request& request, Work work)
    try {
        if (const HRESULT staged = m_device->script.enter(request); FAILED(staged))
            return staged;
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            return S_OK;
        } else {
            return work();
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }

    // The same for a call that reads or writes through pointers, none of which may be null.
    template <class Work>
    HRESULT performOn(bool hasPointers, const Request& request, Work work)
    {
        return hasPointers ? perform(request, work) : E_POINTER;
    }

private:
    std::shared_ptr<Device> m_device;
};

}  // namespace dravix::simulated
