#include "platform/com_object.h"

#include <new>

namespace dravix::platform {
namespace {

std::atomic<int32_t> moduleLocks = 0;

class ClassFactory final : public ComObject<IClassFactory> {
public:
    using Create = std::function<ComPtr<IUnknown>(IUnknown* outer)>;

    ClassFactory(Create create, bool aggregates) : m_create(std::move(create)), m_aggregates(aggregates) {}

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, const IID& iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer && (!m_aggregates || iid != IID_IUnknown))
            return CLASS_E_NOAGGREGATION;
        try {
            const ComPtr<IUnknown> made = m_create(outer);
            return made ? made->QueryInterface(iid, object) : E_FAIL;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return E_FAIL;
        }
    }

    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
    {
        if (lock)
            lockModule();
        else
            unlockModule();
        return S_OK;
    }

private:
    Create m_create;
    bool m_aggregates;
};

}  // namespace

void lockModule() { ++moduleLocks; }

void unlockModule() { --moduleLocks; }

bool moduleInUse() { return moduleLocks > 0; }

ComPtr<IClassFactory> makeClassFactory(std::function<ComPtr<IUnknown>()> create)
{
    const auto createAlone = [create = std::move(create)](IUnknown*) { return create(); };
    return ComPtr<IClassFactory>::adopt(makeComObject<ClassFactory>(createAlone, false).detach());
}

ComPtr<IClassFactory> makeAggregatingClassFactory(std::function<ComPtr<IUnknown>(IUnknown* outer)> create)
{
    return ComPtr<IClassFactory>::adopt(makeComObject<ClassFactory>(std::move(create), true).detach());
}

}  // namespace dravix::platform
