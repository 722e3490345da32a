// What only the caller knows: whether to wait for a network scanner, a profile's settings, the user's preferences.
#include <array>

#include "com/session.h"
#include "dravix/driver.h"

namespace dravix {
namespace {

// They would override a profile's values as it puts them.
constexpr std::array kAnalysisSwitches = {kParamAutoTypeEnabled, kParamAutoColorEnabled, kParamAutoExposureEnabled,
                                          kParamAutoThresholdEnabled};

}  // namespace

HRESULT CVortan::checkNetworkDevice(bool isFirstCall)
{
    if (!isFirstCall && isBusy() && getParam(kParamDeviceConnection) == kPellamNetworkConnection)
        return S_OK;

    const int32_t status = m_wiaScan ? VN_S_NETWORK_SCAN_READY : getParam(kParamNetworkDeviceStatus);
    if (status == kScannerNetworkInUseError) {
        setParam(kParamLastError, kScannerNetworkInUseError);
        return kNetworkScanRefused;
    }
    if (status == VN_S_NETWORK_CANCEL)
        return kNetworkScanRefused;

    // A user who declines to wait leaves VN_S_NETWORK_SCAN behind, and is asked again at the next start-up.
    if (status == (isFirstCall ? VN_S_NETWORK_SCAN_WAITING : VN_S_NETWORK_SCAN)) {
        const HRESULT choice = waitForNetworkDevice();
        if (choice == VN_E_NETWORK_ERROR)
            return kNetworkScanRefused;
        if (choice == VN_S_NETWORK_CANCEL) {
            setParam(kParamNetworkDeviceStatus, VN_S_NETWORK_SCAN);
            return kNetworkScanCancelled;
        }
    }

    fire(kParamAllowedRect);
    applyPreferences();
    return S_OK;
}

// The first sink with an opinion decides; S_OK when none has one.
HRESULT CVortan::waitForNetworkDevice()
{
    HRESULT choice = S_OK;
    forEachSink([&](IVortanEvents& sink) {
        if (choice != S_OK)
            return;
        const HRESULT reply = sink.MessageCallback(VN_MESSAGE_SHOW_NETWORK_DLG);
        if (reply == VN_S_NETWORK_SCAN || reply == VN_S_NETWORK_CANCEL || reply == VN_E_NETWORK_ERROR)
            choice = reply;
    });

    if (choice == VN_S_NETWORK_CANCEL)
        setParam(kParamLastError, kUserCancel);
    else if (choice == VN_E_NETWORK_ERROR)
        setParam(kParamLastError, kScannerCommunicationsError);
    return choice;
}

STDMETHODIMP CVortan::LoadProfile(BSTR name)
{
    return call(kUnguarded, [&] {
        storeText(m_profileName, name);
        if (getParamBool(kParamPreviewWindow))
            m_profileAfterPreview = false;
        if (deferIfBusy(kDeferLoadProfile))
            return;

        const int32_t scannedFilm = getParam(kParamBrelScanEnabled);
        applyProfile();
        // A change of medium needs a new preview, which resets the controls.
        if (getParam(kParamBrelScanEnabled) != scannedFilm)
            m_profileAfterPreview = true;
    });
}

STDMETHODIMP CVortan::get_ScanSettingsProfile(BSTR* value)
{
    return answer(kUnguarded, value, [&] { return copyText(m_profileName.get()); });
}

STDMETHODIMP CVortan::put_ScanSettingsProfile(BSTR value)
{
    return call(kUnguarded, [&] {
        storeText(m_profileName, value);
        applyProfile();
    });
}

void CVortan::applyProfile()
{
    fire(kParamProfileReplay);
    setParam(kParamProfileLoaded, 1);

    std::array<int32_t, kAnalysisSwitches.size()> before;
    for (size_t i = 0; i < before.size(); ++i) {
        before[i] = getParam(kAnalysisSwitches[i]);
        setParam(kAnalysisSwitches[i], 0);
    }
    sendMessage(VN_MESSAGE_LOADPROFILE);
    for (size_t i = 0; i < before.size(); ++i)
        setParam(kAnalysisSwitches[i], before[i]);
}

// The preview's resets and analyses have overridden the profile that was loaded before it.
void CVortan::reapplyProfileAfterPreview()
{
    if (!m_profilePreviewRun || !m_profileAfterPreview || m_profileName.empty() || getParamBool(kParamADFReady))
        return;

    m_profilePreviewRun = false;
    m_profileAfterPreview = false;
    applyProfile();
    storeText(m_profileName, nullptr);
}

STDMETHODIMP CVortan::LoadPreferences()
{
    return call(kUnguarded, [&] {
        const ScopedValue unchanged(m_bestQualityAPF, m_bestQualityAPF, m_bestQualityAPF);
        if (!deferIfBusy(kDeferLoadPreferences))
            applyPreferences();
    });
}

void CVortan::applyPreferences()
{
    sendMessage(VN_MESSAGE_SETPREFERENCES);
    // Whatever the user prefers, a negative is no use without its colours balanced.
    if (getParamBool(kParamBrelScanEnabled) && getParamBool(kParamPhotoNegativeEnabled))
        setParam(kParamAutoColorEnabled, 1);
}

STDMETHODIMP CVortan::put_AutoRotateScanFromAPF(LONG value)
{
    m_autoRotateScanFromAPF = value != 0;
    return S_OK;
}

STDMETHODIMP CVortan::get_MessageValue(LONG, VARIANT* value)
{
    return answer(kUnguarded, value, [] { return VARIANT{}; });
}

}  // namespace dravix
