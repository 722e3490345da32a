// The device's texts. A source that has none, as a file has not, answers null.
#include "com/session.h"

namespace dravix {

// detach() gives up ownership, so the string passes to the client, which frees it under COM's
// rules.
BSTR CVortan::copyText(const OLECHAR* text) { return platform::Bstr(platform::textOf(text)).detach(); }

// Keeps a copy, since a BSTR passed in still belongs to the caller.
void CVortan::storeText(platform::Bstr& field, const OLECHAR* text) { field = platform::Bstr(platform::textOf(text)); }

STDMETHODIMP CVortan::get_DeviceName(BSTR* value)
{
    return answer(kGuarded, value, [&] { return copyText(getParamPointer<const OLECHAR>(kParamDeviceName)); });
}

STDMETHODIMP CVortan::put_DeviceName(BSTR value)
{
    return call(kUnguarded, [&] { storeText(m_deviceName, value); });
}

STDMETHODIMP CVortan::get_HWLCDString(BSTR* value)
{
    return answer(kUnguarded, value, [&] { return copyText(getParamPointer<const OLECHAR>(kParamHWLCDString)); });
}

STDMETHODIMP CVortan::put_HWLCDString(BSTR value)
{
    // The temporary string lives until setParam returns, so its pointer is good for the length of
    // that call.
    return call(kGuarded, [&] { setParam(kParamHWLCDString, platform::Bstr(platform::textOf(value)).get()); });
}

STDMETHODIMP CVortan::get_HWFirmwareVersion(BSTR* value)
{
    return answer(kUnguarded, value, [&] { return copyText(getParamPointer<const OLECHAR>(kParamHWFirmwareVersion)); });
}

STDMETHODIMP CVortan::get_HWModelString(BSTR* value)
{
    return answer(kUnguarded, value, [&] {
        const auto* model = getParamPointer<const OLECHAR>(kParamHWModelString);
        // A missing model is answered with the text 0.0, unlike the other texts here, which go to
        // copyText even when null.
        return model ? copyText(model) : platform::Bstr(u"0.0").detach();
    });
}

}  // namespace dravix
