// How a session is built, started, driven and ended, and the keys that it provides.
#include "com/session.h"

#include "model/image_model.h"
#include "platform/text.h"
#include "platform/version.h"

namespace dravix {
namespace {

constexpr uint32_t kTickPeriodMs = 250;
constexpr uint32_t kSlowTickPeriodMs = 1000;
constexpr int kStepsPerTick = 10;

constexpr std::pair<ParamKey, int32_t> kDefaults[] = {
    {kParamHistogramAuto, 1},
    {kParamThresholdAuto, 1},
    {kParamBlackWhiteScanChannel, VN_NTSC_GRAY_CHANNEL},
    {kParamAutoThresholdEnabled, 1},
    {kParamAutoSharpenEnabled, 1},
    {kParamAutoResolutionEnabled, 1},
    {kParamInvertColors, 0},
    {kParamDemoireEnabled, 0},
    {kParamNoiseReductionEnabled, 1},
    {kParamEnhancedColorEnabled, 0},
    {kParamClick2SelectEnabled, 1},
    {kParamAutoDeskewEnabled, 0},
    {kParamAutoStraightenEnabled, 0},
    {kParamAutoCropEnabled, 0},
    {kParamAutoPageEnabled, 1},
};

// The build number follows the minor one without a dot: 2.3.4 is "2.34".
std::string versionText()
{
    const platform::ModuleVersion version = platform::moduleVersion().value_or(platform::ModuleVersion{});
    const std::string text = std::to_string(version.majorNumber) + "." + std::to_string(version.minorNumber);
    return version.build == 0 ? text : text + std::to_string(version.build);
}

}  // namespace

CVortan::CVortan() : cCollaborator(nullptr) {}

// Stages fire keys as they go. That must neither reach a sink nor start a session that never was.
CVortan::~CVortan()
{
    stopTimer();
    m_constructed = false;
    std::exchange(m_sinks, {}).clear();
    m_model.reset();
    attach(nullptr);
}

HRESULT CVortan::FinalConstruct()
{
    if (FAILED(startTimer()))
        return E_FAIL;

    return withoutExceptions([&] {
        m_root = std::make_unique<cParamRoot>();
        attach(m_root.get());
        provide({kParamLastError, kParamAllowedRect, kParamFilePath, kParamDeviceNameRequest, kParamCancel,
                 kParamSelectionMade, kParamTwain48bitEnabled, kParamJpegQuality, kParamSynchronousRun,
                 kParamSessionFlagB, kParamLockScannerSelectionRect, kParamJpegProgressive, kParamADFPrintScaleToFit,
                 kParamCopyScanMode, kParamAutoRotateScanFromAPF, kParamPrintRepeat, kParamAdfEndOfRun,
                 kParamRetinexPrescan});
        m_model = std::make_unique<cImageModel>(m_root.get());
        // After the model, so that the session is the first to hear of a key that both listen to.
        listenToEngine();
        setDefaults();
        m_constructed = true;
    });
}

void* CVortan::findInterface(const IID& iid)
{
    const bool isExtendedByIVortan4 = iid == IVortan::kIid || iid == IVortan2::kIid || iid == IVortan3::kIid;
    return ComObject::findInterface(isExtendedByIVortan4 ? IVortan4::kIid : iid);
}

void CVortan::setDefaults()
{
    const CMethodGuard guard(*this);
    for (const auto& [key, value] : kDefaults)
        setParam(key, value);
    setParamDouble(kParamPercentScale, kFullScalePercent);
    fire(kParamClearRecords);
}

STDMETHODIMP CVortan::Startup()
{
    return call(kUnguarded, [&] { return startUp(); });
}

HRESULT CVortan::startUp()
{
    if (!m_constructed)
        return S_OK;

    const bool isFirstCall = !std::exchange(m_started, true);
    if (isFirstCall)
        fire(kParamStartup);
    return checkNetworkDevice(isFirstCall);
}

STDMETHODIMP CVortan::Shutdown()
{
    return call(kUnguarded, [&] {
        m_cancel = true;
        m_adfEndOfRun = true;
        fire(kParamShutdown);
        for (const ParamKey previewStream : {kParamDibHeader, kParamDibBuffer, kParamDibEnd})
            unlisten(previewStream);
        unprovide(kParamAllowedRect);
    });
}

HRESULT CVortan::startTimer(bool slow)
{
    m_timer.emplace(slow ? kSlowTickPeriodMs : kTickPeriodMs, [this] { TimerProc(); });
    if (m_timer->start())
        return S_OK;
    stopTimer();
    return E_FAIL;
}

void CVortan::TimerProc()
{
    // A sink may run a modal loop inside any call, and the preview goes on meanwhile. Only a step from inside the
    // model's own step or chain is refused, by the model itself.
    call(kUnguarded, [&] {
        if (hasDeferredCommand() && !isBusyOrPageRunDue()) {
            replayDeferredCommand();
        } else if (!m_trackingRect) {
            for (int step = 0; step < kStepsPerTick; ++step)
                fire(kParamIdleTick);
        }
    });
}

ParamValue CVortan::get(ParamKey key)
{
    switch (key) {
    case kParamLastError: return m_lastError;
    case kParamCancel: return m_cancel;
    case kParamAllowedRect: return &m_allowedRect;
    case kParamFilePath: return m_filePath.get();
    case kParamDeviceNameRequest: return m_deviceName.get();
    case kParamSelectionMade: return isSelectionMade();
    case kParamTwain48bitEnabled: return m_twain48bitEnabled;
    case kParamJpegQuality: return m_jpegQuality;
    case kParamJpegProgressive: return m_jpegProgressive;
    case kParamSynchronousRun: return m_synchronousRun;
    case kParamSessionFlagB: return m_muteNotifications;
    case kParamLockScannerSelectionRect: return m_lockScannerSelection;
    case kParamAdfEndOfRun: return m_adfEndOfRun;
    case kParamADFPrintScaleToFit: return m_adfPrintScaleToFit;
    case kParamCopyScanMode: return m_copyScanMode;
    case kParamAutoRotateScanFromAPF: sendMessage(VN_MESSAGE_SET_AUTO_ROTATE_PREF); return m_autoRotateScanFromAPF;
    default: return {};
    }
}

void CVortan::set(ParamKey key, ParamValue value)
{
    switch (key) {
    case kParamLastError: reportError(value.asInt()); break;
    case kParamCancel: m_cancel = value.asBool(); break;
    case kParamAllowedRect: m_allowedRect = value.asRecord(m_allowedRect); break;
    case kParamADFPrintScaleToFit: m_adfPrintScaleToFit = value.asInt(); break;
    case kParamSessionFlagB:
        m_muteNotifications = value.asBool();
        if (!m_muteNotifications)
            fire(kParamSessionFlagB);
        break;
    default: break;
    }
}

STDMETHODIMP CVortan::get_Version(BSTR* value)
{
    return answer(kUnguarded, value, [] { return platform::Bstr(platform::toWide(versionText())).detach(); });
}

}  // namespace dravix
