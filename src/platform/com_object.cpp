#include "platform/com_object.h"

#include <new>

namespace dravix::platform {
namespace {

std::atomic<int32_t> moduleLocks = 0;

class ClassFactory final : public ComObject<IClassFactory> {
public:
    explicit ClassFactory(std::function<ComPtr<IUnknown>()> create) : m_create(std::move(create)) {}

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, const IID& iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        try {
            const ComPtr<IUnknown> made = m_create();
            return made ? made->QueryInterface(iid, object) : E_FAIL;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return E_FAIL;
        }
    }

    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
    {
        lock ? lockModule() : unlockModule();
        return S_OK;
    }

private:
    std::function<ComPtr<IUnknown>()> m_create;
};

}  // namespace

void lockModule() { ++moduleLocks; }

void unlockModule() { --moduleLocks; }

bool moduleInUse() { return moduleLocks > 0; }

ComPtr<IClassFactory> makeClassFactory(std::function<ComPtr<IUnknown>()> create)
{
    return ComPtr<IClassFactory>::adopt(makeComObject<ClassFactory>(std::move(create)).detach());
}

}  // namespace dravix::platform
