#pragma once

#include <new>
#include <type_traits>

#include "dravix/com_base.h"

namespace dravix {

// Runs the body of a COM call, which no exception may leave. A body that returns nothing has succeeded.
template <class Body>
HRESULT withoutExceptions(const Body& body) noexcept
{
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
            body();
            return S_OK;
        } else {
            return body();
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace dravix
