// An object that aggregates another: it answers for IUnknown itself and lends the inner object's other interfaces.
#pragma once

#include "platform/com_object.h"

namespace dravix::test {

class Outer : public platform::ComObject<IUnknown> {
public:
    platform::ComPtr<IUnknown> inner;

    STDMETHODIMP QueryInterface(const IID& iid, void** object) override
    {
        return iid == IID_IUnknown ? ComObject::QueryInterface(iid, object) : inner->QueryInterface(iid, object);
    }
};

}  // namespace dravix::test
