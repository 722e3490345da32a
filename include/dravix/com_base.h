// The COM types that the interfaces are written in. Windows supplies them; elsewhere they are declared here with the
// same sizes: LONG and HRESULT have 32 bits and text is UTF-16.
#pragma once

#include <cstdint>

#ifdef _WIN32

#include <windows.h>

#include <objbase.h>
#include <oleauto.h>

#else

#define STDMETHODCALLTYPE
#define STDMETHODIMP HRESULT

using BOOL = int32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using HRESULT = int32_t;
using OLECHAR = char16_t;
using BSTR = OLECHAR*;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002);
inline constexpr HRESULT E_POINTER = HRESULT(0x80004003);
inline constexpr HRESULT E_FAIL = HRESULT(0x80004005);
inline constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = HRESULT(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = HRESULT(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = HRESULT(0x80040154);

constexpr bool SUCCEEDED(HRESULT result) { return result >= 0; }
constexpr bool FAILED(HRESULT result) { return result < 0; }

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];

    friend constexpr bool operator==(const GUID&, const GUID&) = default;
};
using IID = GUID;
using CLSID = GUID;

struct IUnknown {
    virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
};

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;
};

inline constexpr IID IID_IUnknown{0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IClassFactory{1, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Only the empty value, all zero, ever crosses our interfaces.
struct VARIANT {
    uint16_t vt;
    uint16_t reserved[3];
    void* value[2];
};

struct tagPOINT {
    LONG x, y;
};

struct tagRECT {
    LONG left, top, right, bottom;
};

struct tagPALETTEENTRY {
    uint8_t peRed, peGreen, peBlue, peFlags;
};

// `palNumEntries` entries follow the two counts.
struct tagLOGPALETTE {
    uint16_t palVersion;
    uint16_t palNumEntries;
    tagPALETTEENTRY palPalEntry[1];
};

#endif

// The identifier of one of our interfaces, which each declare it as `kIid`.
template <class Interface>
inline const IID& iidOf()
{
    return Interface::kIid;
}

template <>
inline const IID& iidOf<IUnknown>()
{
    return IID_IUnknown;
}

template <>
inline const IID& iidOf<IClassFactory>()
{
    return IID_IClassFactory;
}
