#include "platform/com.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace dravix::platform {

Bstr::Bstr(std::u16string_view text) : m_text(SysAllocStringLen(nullptr, text.size()))
{
    if (!m_text)
        throw std::bad_alloc();
    std::ranges::copy(text, m_text);
}

Bstr::~Bstr() { SysFreeString(m_text); }

void* allocateTaskMemory(size_t size) { return CoTaskMemAlloc(size); }

void freeTaskMemory(void* block) { CoTaskMemFree(block); }

ComApartment::ComApartment() : m_entered(SUCCEEDED(CoInitialize(nullptr))) {}

ComApartment::~ComApartment()
{
    if (m_entered)
        CoUninitialize();
}

HRESULT createInstance(const CLSID& clsid, const IID& iid, void** object)
{
    return CoCreateInstance(clsid, nullptr, CLSCTX_ALL, iid, object);
}

ClassRegistration::ClassRegistration(const CLSID& clsid, IClassFactory* factory)
{
    DWORD cookie = 0;
    if (FAILED(CoRegisterClassObject(clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie)))
        throw std::runtime_error("cannot register class " + formatGuid(clsid));
    m_cookie = cookie;
}

ClassRegistration::~ClassRegistration() { CoRevokeClassObject(m_cookie); }

}  // namespace dravix::platform
