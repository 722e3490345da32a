// From the bus to the sinks: image data and progress at once, errors at once, change notices in batches.
#include <algorithm>

#include "com/session.h"
#include "pipeline/dib.h"
#include "pipeline/strip.h"

namespace dravix {
namespace {

// In the order in which they are sent.
constexpr std::pair<UIEvent, HRESULT (STDMETHODCALLTYPE IVortanEvents::*)()> kNotices[] = {
    {kDimensionsChanged, &IVortanEvents::DimensionsChanged},
    {kSelectionRectChanged, &IVortanEvents::SelectionRectChanged},
    {kDrawRectChanged, &IVortanEvents::DrawRectChanged},
    {kUpdateUIControls, &IVortanEvents::UpdateUIControls},
    {kHistogramChanged, &IVortanEvents::HistogramChanged},
};

constexpr ParamKey kImageKeys[] = {kParamDibHeader,   kParamDibBuffer,     kParamDibEnd,     kParamDataInvalid,
                                   kParamRotateTo90,  kParamScanStarted,   kParamWiaHeader,  kParamWiaBand,
                                   kParamPercentDone, kParamProgressBegin, kParamProgressEnd};

constexpr ParamKey kSelectionKeys[] = {kParamSelectionBounds,      kParamSelectionWidth,  kParamSelectionHeight,
                                       kParamScannerSelectionRect, kParamCachedSelection, kParamSelectionLimitsChanged,
                                       kParamSelectionShown};

// Settings that a caller shows in its controls.
constexpr ParamKey kControlKeys[] = {kParamRotateClockwise,
                                     kParamRotateCounterClockwise,
                                     kParamRotateSet0,
                                     kParamRotateSet90,
                                     kParamRotateSet180,
                                     kParamRotateSet270,
                                     kParamResetRotation,
                                     kParamOutputUnits,
                                     kParamSelectionAspectLock,
                                     kParamPercentScale,
                                     kParamImageType,
                                     kParamToneSpare1,
                                     kParamToneSpare2,
                                     kParamToneSpare3,
                                     kParamMidtoneHueX,
                                     kParamMidtoneHueY,
                                     kParamGamma,
                                     kParamHighlight,
                                     kParamShadow,
                                     kParamMidtoneGamma,
                                     kParamSaturation,
                                     kParamFinalResolution,
                                     kParamSharpenLevel,
                                     kParamAutoSharpenEnabled,
                                     kParamBlackWhiteThreshold,
                                     kParamWhiteLevel,
                                     kParamBlackLevel,
                                     kParamDustAndScratchEnabled,
                                     kParamDustAndScratchLevel};

constexpr ParamKey kOtherKeys[] = {kParamDrawRect,       kParamOutputWidth, kParamOutputHeight,
                                   kParamHistogramReady, kParamHistogramBW, kParamEnhancedColorDefault,
                                   kParamRunStarted,     kParamRunFinished};

// The status of VN_IMAGECALLBACK_DATA_INVALID when the preview is stale only because it is to be turned.
constexpr LONG kStatusRotated = 1;
constexpr LONG kFillerPercent = 99;
constexpr uint8_t kWhite = 0xFF;

bool isAmong(std::span<const ParamKey> keys, ParamKey key) { return std::ranges::find(keys, key) != keys.end(); }

}  // namespace

struct CVortan::ImageEvent {
    VN_IMAGECALLBACK message;
    LONG status = 0;
    LONG percent = 0;
    std::span<uint8_t> bytes = {};
};

enum class CVortan::SinkAnswer {
    kIgnored,
    kDecidesCancel,  // the last sink's does, and so clears the cancel of an earlier job
    kMayCancel,
};

STDMETHODIMP CVortan::ConnectEvents(IVortanEvents* sink, LONG* cookie)
{
    if (!sink)
        return E_POINTER;
    return answer(kUnguarded, cookie, [&] {
        m_sinks.emplace(++m_lastCookie, sink);
        return m_lastCookie;
    });
}

STDMETHODIMP CVortan::DisconnectEvents(LONG cookie)
{
    if (cookie == 0)
        return E_INVALIDARG;
    // Out of the map before its release, from which the sink may call back.
    return call(kUnguarded, [&] { m_sinks.extract(cookie); });
}

STDMETHODIMP CVortan::ClearError()
{
    m_lastError = kNoError;
    return S_OK;
}

void CVortan::listenToEngine()
{
    using Group = std::span<const ParamKey>;
    for (const Group keys : std::initializer_list<Group>{kImageKeys, kSelectionKeys, kControlKeys, kOtherKeys}) {
        for (const ParamKey key : keys)
            listen(key);
    }
}

void CVortan::changed(ParamKey key)
{
    if (const std::optional<bool> zoomed = m_zoomTrial.follow(*this, key))
        m_zoomed = *zoomed;
    if (m_muteNotifications)
        return;

    CMethodGuard guard(*this);
    switch (key) {
    case kParamDrawRect: guard.postDrawRectChanged(); break;
    case kParamHistogramReady:
    case kParamHistogramBW:
    case kParamSessionFlagB: guard.postHistogramChanged(); break;
    case kParamOutputWidth:
    case kParamOutputHeight:
        if (!m_trackingRect)
            guard.postDimensionsChanged();
        break;
    case kParamEnhancedColorDefault: setParam(kParamEnhancedColorEnabled, getParam(key)); break;
    case kParamRunStarted:
        // A page turned to is being shown now, while a set of pages goes on to the end of its run.
        if (m_pageRun == PageRun::kTurnedTo)
            m_pageRun = PageRun::kNone;
        m_feederPreviewRun = m_profilePreviewRun = getParam(kParamRunState) == kRunPreview;
        break;
    case kParamRunFinished: onRunFinished(guard); break;
    default:
        if (isAmong(kImageKeys, key))
            forwardImageEvent(key);
        else if (isAmong(kSelectionKeys, key))
            followSelection(key, guard);
        else if (isAmong(kControlKeys, key) && !m_trackingRect)
            guard.postUpdateUIControls();
    }
}

// Starts over after each notice: a sink's reaction may post one that goes first.
void CVortan::flushUIEvents()
{
    while (m_pendingUIEvents) {
        const auto notice = std::ranges::find_if(kNotices, [&](auto each) { return m_pendingUIEvents & each.first; });
        m_pendingUIEvents &= ~notice->first;
        forEachSink([&](IVortanEvents& sink) { (sink.*notice->second)(); });
    }
}

void CVortan::followSelection(ParamKey key, CMethodGuard& guard)
{
    switch (key) {
    case kParamSelectionBounds:
        if (m_trackingRect)
            return guard.postDimensionsChanged();
        break;
    case kParamSelectionWidth:
    case kParamSelectionHeight:
        if (m_trackingRect)
            return syncSelectionRect();
        break;
    case kParamScannerSelectionRect:
        m_selectionBounds = getParamRect(kParamSelectionBounds);
        m_selectionFoundByEngine = false;
        return syncSelectionRect();
    case kParamSelectionShown:
        m_selectionBounds = getParamRect(kParamSelectionBounds);
        m_selectionFoundByEngine = true;
        break;
    case kParamCachedSelection: setParam(kParamSelectionIsAuto, 1); [[fallthrough]];
    case kParamSelectionLimitsChanged:
        m_selectionBounds = getParamRect(key);
        m_selectionFoundByEngine = true;
        setParamRect(kParamSelectionBounds, m_selectionBounds);
        break;
    default: break;
    }
    syncSelectionRect();
    guard.postSelectionRectChanged();
}

// An idle model says this at every step, so each reaction clears the flag that asked for it.
void CVortan::onRunFinished(CMethodGuard& guard)
{
    m_pageRun = PageRun::kNone;
    if (std::exchange(m_zoomChangePending, false))
        return guard.postUpdateUIControls();

    if (std::exchange(m_feederPreviewRun, false)) {
        m_lockScannerSelection = false;
        continueMultiPagePreview();
    }
    if (std::exchange(m_rearmPending, false))
        m_deferredCommand = m_rearmCommand;
    reapplyProfileAfterPreview();
}

void CVortan::forwardImageEvent(ParamKey key)
{
    switch (key) {
    case kParamDibHeader:
        if (getParamBool(kParamPreviewWindow))
            sendHeader(key);
        break;
    case kParamDibBuffer:
        if (getParamBool(kParamPreviewWindow))
            sendBand(key, getParamRect(kParamDibBandInfo), SinkAnswer::kIgnored);
        break;
    case kParamWiaHeader:
        if (getParamBool(kParamWiaHeaderValid)) {
            const DibInfoHeader& header = getParamPointer<const CDibHeader>(key)->header();
            m_transfer = {header.width, header.height, header.bitsPerPixel};
            sendHeader(key);
        }
        break;
    case kParamWiaBand:
        if (getParamBool(kParamWiaHeaderValid)) {
            const Trect band = getParamRect(kParamWiaBandInfo);
            m_transfer.rowsSent = band.m_bottom;
            sendBand(key, band, SinkAnswer::kDecidesCancel);
        }
        break;
    case kParamDibEnd: return sendImageEvent({VN_IMAGECALLBACK_TERM}, SinkAnswer::kIgnored);
    case kParamDataInvalid: return sendImageEvent({VN_IMAGECALLBACK_DATA_INVALID}, SinkAnswer::kIgnored);
    case kParamRotateTo90: return sendImageEvent({VN_IMAGECALLBACK_DATA_INVALID, kStatusRotated}, SinkAnswer::kIgnored);
    case kParamScanStarted: return sendImageEvent({VN_IMAGECALLBACK_SCAN_STARTED}, SinkAnswer::kDecidesCancel);
    case kParamPercentDone:
        return sendImageEvent({VN_IMAGECALLBACK_PERCENT_THERM, 0, getParam(key)}, SinkAnswer::kMayCancel);
    case kParamProgressBegin: return sendThermometer(VN_IMAGECALLBACK_CREATE_THERM);
    case kParamProgressEnd: return sendThermometer(VN_IMAGECALLBACK_DISPOSE_THERM);
    default: break;
    }
}

void CVortan::sendImageEvent(const ImageEvent& event, SinkAnswer use)
{
    forEachSink([&](IVortanEvents& sink) {
        const auto length = static_cast<LONG>(event.bytes.size());
        const bool cancels =
            sink.ImageCallback(event.message, event.status, event.percent, length, event.bytes.data()) == kCancelJob;
        if (use == SinkAnswer::kDecidesCancel || (use == SinkAnswer::kMayCancel && cancels))
            m_cancel = cancels;
    });
}

void CVortan::sendLampWarmUp() { sendImageEvent({VN_IMAGECALLBACK_LAMP_WARMUP}, SinkAnswer::kIgnored); }

void CVortan::sendHeader(ParamKey headerKey)
{
    std::vector<uint8_t> block = getParamPointer<const CDibHeader>(headerKey)->packed();
    sendImageEvent({VN_IMAGECALLBACK_DIB_HEADER, 0, 0, block}, SinkAnswer::kDecidesCancel);
}

void CVortan::sendBand(ParamKey stripKey, const Trect& band, SinkAnswer use)
{
    // A new destination announces its keys before it has a band.
    if (const auto* strip = getParamPointer<const TstripBuf>(stripKey)) {
        const LONG percent = getParam(kParamPercentDone);
        sendImageEvent({VN_IMAGECALLBACK_DIB_BUFFER, 0, percent, strip->bytes(0, band.height())}, use);
    }
}

void CVortan::sendThermometer(VN_IMAGECALLBACK message)
{
    fillShortTransfer();
    m_transfer = {};
    m_cancel = false;
    sendImageEvent({message}, SinkAnswer::kIgnored);
}

// The caller has made room for the height in the header, so a sheet that ends early is made up with white rows. They
// are not padded.
void CVortan::fillShortTransfer()
{
    const Transfer transfer = m_transfer;
    if (m_cancel || transfer.rowsSent >= transfer.height)
        return;

    const auto rowBytes = static_cast<size_t>(int64_t{transfer.bitCount} * transfer.width / 8);
    const platform::TaskPtr<uint8_t> memory(static_cast<uint8_t*>(platform::allocateTaskMemory(rowBytes)));
    if (!memory)
        return;
    const std::span row(memory.get(), rowBytes);
    std::ranges::fill(row, kWhite);
    for (int32_t y = transfer.rowsSent; y < transfer.height && !m_cancel; ++y)
        sendImageEvent({VN_IMAGECALLBACK_DIB_BUFFER, 0, kFillerPercent, row}, SinkAnswer::kDecidesCancel);
}

void CVortan::sendMessage(VN_MESSAGECALLBACK message)
{
    forEachSink([&](IVortanEvents& sink) { sink.MessageCallback(message); });
}

// An error that arises while the sinks hear of another is dropped.
void CVortan::reportError(int32_t error)
{
    if (m_reportingError)
        return;

    const ScopedValue reporting(m_reportingError);
    m_lastError = error;
    m_zoomTrial.follow(*this, kParamLastError);
    if (error == kNoError)
        return;
    // The photo has left the glass, and its preview is of no more use.
    if (error == kUserCancel && feedsPhotos())
        fire(kParamDataInvalid);
    fireErrorHandler();
}

void CVortan::fireErrorHandler()
{
    forEachSink([](IVortanEvents& sink) { sink.ErrorHandler(); });
}

}  // namespace dravix
