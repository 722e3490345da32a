// The component that hears of faults in the engine's outside components. The engine ships none: a host that wants the
// reports registers one under this class identifier.
#pragma once

#include "dravix/com_base.h"

// The null identifier would turn reporting off.
inline constexpr CLSID CLSID_FaultReport{0x6F3C5220, 0x8B1D, 0x4E57, {0xA9, 0xC4, 0x2D, 0x70, 0xE5, 0xB8, 0x1F, 0x36}};

enum VN_COMPONENT_FAULT : int32_t {
    kFaultDriverCreation = 1,
    kFaultKitFileOpen = 2,
    kFaultKitFileWrite = 3,
};

struct IFaultReport : IUnknown {
    static constexpr IID kIid{0x6F3C5221, 0x8B1D, 0x4E57, {0xA9, 0xC4, 0x2D, 0x70, 0xE5, 0xB8, 0x1F, 0x36}};

    // The slots of IDispatch, which the engine never calls.
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfoCount(ULONG* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(ULONG index, ULONG locale, void** typeInfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(const IID& iid, OLECHAR** names, ULONG count, ULONG locale,
                                                    LONG* ids) = 0;
    virtual HRESULT STDMETHODCALLTYPE Invoke(LONG id, const IID& iid, ULONG locale, uint16_t flags, void* arguments,
                                             VARIANT* result, void* exception, ULONG* badArgument) = 0;

    // `code` is a VN_COMPONENT_FAULT and `source` the engine's class identifier, in braces. `message` may be null. The
    // engine always passes category 31, no options, a count of 1 and an empty detail, and does not read the result.
    virtual HRESULT STDMETHODCALLTYPE Report(LONG code, BSTR source, LONG category, BSTR message, LONG options,
                                             LONG count, VARIANT detail, int16_t* result) = 0;
};
