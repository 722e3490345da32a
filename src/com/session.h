// CVortan is one scan session, the object behind every interface of the class Vortan. It owns the bus and the image
// model, drives the model from a timer, translates interface calls into keys, and keys into events for the sinks.
//
// Members that only pass a value on are rows of the tables below. The others are in the files named in the headings.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "bus/collaborator.h"
#include "com/exception_barrier.h"
#include "com/method_guard.h"
#include "dravix/vortan.h"
#include "pipeline/zoom_trial.h"
#include "platform/com_object.h"
#include "platform/messages.h"

namespace dravix {

// Passes interface calls on to a shared parameter bus, and runs them inside frames that keep the
// session alive and stop exceptions from reaching the caller. The table rows expand to overrides
// built on call, answer, getKey and putKey, while other members are declared here and use the same
// frames from their source files. A call that cannot run beside the engine's current work is
// either kept in the deferred slot and answered with S_OK, or refused with S_FALSE. Page runs, the
// call depth and the busy key decide which calls may proceed. The templates are included after the
// class because their bodies need its complete definition.
class cImageModel;

// clang-format off
#define KEY_GET(Name, Type, key, guarding) \
    STDMETHODIMP get_##Name(Type* value) override { return getKey(guarding, key, value); }
// For keys whose put needs no further steps: the session passes the value to the bus without
// clamping it or testing whether the engine is busy. A property whose write must be deferred,
// filtered or joined by other keys pairs KEY_GET with PUT instead.
#define KEY_PROPERTY(Name, Type, key, guarding) \
    KEY_GET(Name, Type, key, guarding) \
    STDMETHODIMP put_##Name(Type value) override { return putKey(guarding, key, value); }
// The whole list goes to a single fire inside one frame. AutoColor, for example, hands over the
// saturation reset, the hue reset and the automatic colour event together, so one guard covers all
// three.
#define KEY_EVENTS(Name, guarding, ...) \
    STDMETHODIMP Name() override { return call(guarding, [this] { fire({__VA_ARGS__}); }); }
// The expression is evaluated inside a lambda in the member, so it may name a field as well as a
// constant. The frame is kUnguarded, so reading such a value takes no CMethodGuard.
#define VALUE_GET(Name, expression) \
    STDMETHODIMP get_##Name(LONG* value) override { return answer(kUnguarded, value, [&] { return expression; }); }
// The put stores any LONG as given and writes no bus key, so code that needs the value has to read
// the field.
#define FIELD_PROPERTY(Name, field) \
    VALUE_GET(Name, field) \
    STDMETHODIMP put_##Name(LONG value) override { return call(kUnguarded, [&] { field = value; }); }
// These three only declare.
#define GET(Name, Type) STDMETHODIMP get_##Name(Type* value) override;
// A row made with this needs a body in the file that its heading names. The overrides are virtual,
// so a forgotten body shows up when linking and not when this header is compiled.
#define PUT(Name, Type) STDMETHODIMP put_##Name(Type value) override;
#define PROPERTY(Name, Type) GET(Name, Type) PUT(Name, Type)

// Calls can nest: a sink, or a message pumped by a stage, may enter the session again while a tick
// or another call is on the stack. State read before an event is sent may therefore have changed
// afterwards. Deriving from cCollaborator also lets free helpers, such as copyHistogram in
// tone.cpp, read the bus through a plain reference to the session.
class CVortan : public platform::ComObject<IVortan4, IVortan5, IADFDuplexSWControl, IMultiPhoto>, public cCollaborator {
public:
    CVortan();
    // The constructor and destructor must be defined where cImageModel is complete, since m_model
    // is a unique_ptr to a type that is only declared here. Defaulting them in this header would
    // not compile in files that know just the declaration.
    ~CVortan() override;

    // Builds the engine. A session for which this fails can only be released.
    HRESULT FinalConstruct();

    // The life of the session: session.cpp, events.cpp, requests.cpp.
    STDMETHODIMP Startup() override;
    STDMETHODIMP Shutdown() override;
    STDMETHODIMP ConnectEvents(IVortanEvents* sink, LONG* cookie) override;
    STDMETHODIMP DisconnectEvents(LONG cookie) override;
    STDMETHODIMP ClearError() override;
    STDMETHODIMP LoadProfile(BSTR name) override;
    STDMETHODIMP LoadPreferences() override;
    PROPERTY(ScanSettingsProfile, BSTR)
    STDMETHODIMP get_MessageValue(LONG message, VARIANT* value) override;
    // The value is dropped, so S_OK here does not mean that get_MessageValue will return it.
    STDMETHODIMP put_MessageValue(LONG, VARIANT) override { return S_OK; }
    GET(Version, BSTR)
    VALUE_GET(LastError, m_lastError)
    KEY_GET(IsBusy,                         LONG,   kParamIsBusy,                       kUnguarded)
    KEY_GET(NetworkDeviceStatus,            LONG,   kParamNetworkDeviceStatus,          kUnguarded)
    KEY_EVENTS(EndSession, kUnguarded, kParamEndSession)

    // Preview and selection: preview.cpp.
    STDMETHODIMP Preview() override;
    STDMETHODIMP Zoom() override;
    STDMETHODIMP UnZoom() override;
    STDMETHODIMP Click2Select(tagPOINT* point) override;
    STDMETHODIMP SelectAll() override;
    STDMETHODIMP ClearSelection() override;
    STDMETHODIMP LockScannerSelectionRect() override;
    GET(CanUnZoom, LONG)
    PROPERTY(AllowedRect, tagRECT)
    PROPERTY(SelectionRect, tagRECT)
    PROPERTY(ScannerSelectionRect, tagRECT)
    GET(DrawRect, tagRECT)
    VALUE_GET(TrackingRect, m_trackingRect)
    PUT(TrackingRect, LONG)
    KEY_GET(DemoireEnabled,                 LONG,   kParamDemoireEnabled,               kGuarded)
    PUT(DemoireEnabled, LONG)
    KEY_GET(SelectionMade,                  LONG,   kParamSelectionMade,                kGuarded)
    KEY_PROPERTY(Click2SelectEnabled,       LONG,   kParamClick2SelectEnabled,          kGuarded)

    // Size and orientation: geometry.cpp.
    PROPERTY(OutputWidth, double)
    PROPERTY(OutputHeight, double)
    PROPERTY(SelectionWidth, double)
    PROPERTY(SelectionHeight, double)
    PROPERTY(SelectionAspectLock, LONG)
    GET(ImageSize, double)
    KEY_PROPERTY(OutputUnits,               UNITS,  kParamOutputUnits,                  kGuarded)
    KEY_GET(PercentScale,                   double, kParamPercentScale,                 kGuarded)
    PUT(PercentScale, double)
    KEY_GET(PercentScaleDefault,            double, kParamPercentScaleDefault,          kGuarded)
    PUT(PercentScaleDefault, double)
    KEY_GET(FinalResolution,                LONG,   kParamFinalResolution,              kGuarded)
    PUT(FinalResolution, LONG)
    KEY_GET(Mirror,                         LONG,   kParamMirror,                       kGuarded)
    PUT(Mirror, LONG)
    STDMETHODIMP RotateClockwise() override;
    STDMETHODIMP RotateCounterClockwise() override;
    PROPERTY(RotateTo90, LONG)

    // Tone, colour and filters: tone.cpp.
    STDMETHODIMP ResetControls() override;
    STDMETHODIMP HistogramData(LONG* red, LONG* green, LONG* blue) override;
    STDMETHODIMP HistogramDataBW(LONG* counts) override;
    STDMETHODIMP get_PixelColor(tagPOINT point, VN_COLOR_VAL* color) override;
    STDMETHODIMP SetHighlightHuePixel(tagPOINT point) override;
    PUT(HighlightPixel, tagPOINT)
    PUT(ShadowPixel, tagPOINT)
    PROPERTY(ImageType, LONG)
    PROPERTY(MidtoneGamma, double)
    PROPERTY(BlackWhiteScanChannel, LONG)
    KEY_GET(InvertColors,                   LONG,   kParamInvertColors,                 kGuarded)
    PUT(InvertColors, LONG)
    KEY_GET(DeepPixelEnabled,               LONG,   kParamDeepPixelEnabled,             kGuarded)
    PUT(DeepPixelEnabled, LONG)
    KEY_GET(BrelScanEnabled,                LONG,   kParamBrelScanEnabled,              kGuarded)
    PUT(BrelScanEnabled, LONG)
    KEY_GET(PhotoNegativeEnabled,           LONG,   kParamPhotoNegativeEnabled,         kGuarded)
    PUT(PhotoNegativeEnabled, LONG)
    KEY_PROPERTY(Highlight,                 LONG,   kParamHighlight,                    kGuarded)
    KEY_PROPERTY(Shadow,                    LONG,   kParamShadow,                       kGuarded)
    KEY_PROPERTY(WhiteLevel,                LONG,   kParamWhiteLevel,                   kGuarded)
    KEY_PROPERTY(BlackLevel,                LONG,   kParamBlackLevel,                   kGuarded)
    KEY_PROPERTY(HighlightClipAlarm,        LONG,   kParamHighlightClipAlarm,           kGuarded)
    KEY_PROPERTY(ShadowClipAlarm,           LONG,   kParamShadowClipAlarm,              kGuarded)
    KEY_PROPERTY(Gamma,                     double, kParamGamma,                        kGuarded)
    KEY_PROPERTY(Saturation,                double, kParamSaturation,                   kGuarded)
    KEY_PROPERTY(MidtoneHueX,               double, kParamMidtoneHueX,                  kGuarded)
    KEY_PROPERTY(MidtoneHueY,               double, kParamMidtoneHueY,                  kGuarded)
    KEY_PROPERTY(CrudeExposure,             LONG,   kParamCrudeExposure,                kGuarded)
    KEY_PROPERTY(EnhancedColorEnabled,      LONG,   kParamEnhancedColorEnabled,         kGuarded)
    KEY_PROPERTY(BlackWhiteThreshold,       LONG,   kParamBlackWhiteThreshold,          kGuarded)
    KEY_PROPERTY(BlackIsZero,               LONG,   kParamBlackIsZero,                  kGuarded)
    KEY_PROPERTY(SharpenLevel,              LONG,   kParamSharpenLevel,                 kGuarded)
    KEY_PROPERTY(NoiseReductionEnabled,     LONG,   kParamNoiseReductionEnabled,        kGuarded)
    KEY_PROPERTY(DustAndScratchEnabled,     LONG,   kParamDustAndScratchEnabled,        kGuarded)
    KEY_PROPERTY(DustAndScratchLevel,       LONG,   kParamDustAndScratchLevel,          kGuarded)
    KEY_PROPERTY(Brightness,                LONG,   kParamBrightness,                   kUnguarded)
    KEY_PROPERTY(Contrast,                  LONG,   kParamContrast,                     kUnguarded)
    KEY_PROPERTY(RetinexEnabled,            LONG,   kParamRetinexEnabled,               kUnguarded)
    KEY_PROPERTY(RetinexMask,               LONG,   kParamRetinexMask,                  kUnguarded)

    // The automatic functions.
    STDMETHODIMP AutoResolution() override { return put_AutoResolutionEnabled(1); }
    // Like AutoResolution, this turns on a lasting setting, whereas AutoExpose and the rows below
    // it fire events. The setting stays on after the call until something writes its key again.
    STDMETHODIMP AutoSharpen() override { return put_AutoSharpenEnabled(1); }
    KEY_EVENTS(AutoExpose,    kGuarded, kParamAutoExpose)
    KEY_EVENTS(AutoColor,     kGuarded, kParamResetSaturation, kParamResetHues, kParamAutoColor)
    KEY_EVENTS(AutoThreshold, kGuarded, kParamAutoThreshold)
    KEY_EVENTS(AutoType,      kGuarded, kParamAutoType)
    KEY_PROPERTY(AutoResolutionEnabled,     LONG,   kParamAutoResolutionEnabled,        kGuarded)
    KEY_PROPERTY(AutoSharpenEnabled,        LONG,   kParamAutoSharpenEnabled,           kGuarded)
    KEY_PROPERTY(AutoExposureEnabled,       LONG,   kParamAutoExposureEnabled,          kGuarded)
    KEY_PROPERTY(AutoColorEnabled,          LONG,   kParamAutoColorEnabled,             kGuarded)
    KEY_PROPERTY(AutoThresholdEnabled,      LONG,   kParamAutoThresholdEnabled,         kGuarded)
    KEY_PROPERTY(AutoTypeEnabled,           LONG,   kParamAutoTypeEnabled,              kGuarded)
    KEY_PROPERTY(AutoStraightenEnabled,     LONG,   kParamAutoStraightenEnabled,        kGuarded)
    KEY_PROPERTY(AutoCropEnabled,           LONG,   kParamAutoCropEnabled,              kGuarded)
    KEY_PROPERTY(AutoCropScanType,          LONG,   kParamAutoCropScanType,             kGuarded)
    KEY_PROPERTY(AnalysisMode,    VN_ANALYSIS_MODE, kParamAnalysisMode,                 kGuarded)
    KEY_PROPERTY(AutoFadedColorEnabled,     LONG,   kParamAutoFadedColorEnabled,        kUnguarded)
    KEY_GET(AutoRotateScanFromAPF,          LONG,   kParamAutoRotateScanFromAPF,        kUnguarded)
    PUT(AutoRotateScanFromAPF, LONG)

    // Output jobs: output.cpp.
    STDMETHODIMP SaveToFile(LONG fileType, BSTR fileName) override;
    STDMETHODIMP Print(LONG printDC) override;
    STDMETHODIMP SaveToWIA() override;
    STDMETHODIMP PreviewToWIA() override;
    STDMETHODIMP PaletteDataAlloc(tagLOGPALETTE** palette) override;
    GET(TwainImageInfo, VN_TWAIN_IMAGE_INFO)
    VALUE_GET(CopyScanEnabled, m_copyScanEnabled)
    PUT(CopyScanEnabled, LONG)
    FIELD_PROPERTY(JPEGCompressionQuality, m_jpegQuality)
    FIELD_PROPERTY(JPEGProgressiveEnabled, m_jpegProgressive)
    FIELD_PROPERTY(Twain48bitEnabled, m_twain48bitEnabled)
    FIELD_PROPERTY(WIAScan, m_wiaScan)
    FIELD_PROPERTY(BestQualityAPFEnabled, m_bestQualityAPF)
    KEY_PROPERTY(ADFPrintScaleToFit,        LONG,   kParamADFPrintScaleToFit,           kUnguarded)

    // The feeder and its pages: feeder.cpp.
    STDMETHODIMP NextPageADFMultiPagePreview() override;
    STDMETHODIMP PreviousPageADFMultiPagePreview() override;
    GET(TotalPagesADFMultiPagePreview, LONG)
    PROPERTY(CurrentPageADFMultiPagePreview, LONG)
    KEY_GET(ADFEnabled,                     LONG,   kParamADFEnabled,                   kGuarded)
    PUT(ADFEnabled, LONG)
    KEY_GET(ADFDuplexEnabled,               LONG,   kParamADFDuplexEnabled,             kUnguarded)
    PUT(ADFDuplexEnabled, LONG)
    KEY_GET(ADFAvailable,                   LONG,   kParamADFAvailable,                 kGuarded)
    KEY_GET(ADFReady,                       LONG,   kParamADFReady,                     kGuarded)
    KEY_GET(ADFType,                        LONG,   kParamADFType,                      kGuarded)
    KEY_GET(HWDetectEndOfPage,              LONG,   kParamHWDetectEndOfPage,            kGuarded)
    KEY_GET(ADFDuplexAvailable,             LONG,   kParamADFDuplexAvailable,           kUnguarded)
    KEY_GET(HasADFDuplexSWControl,          LONG,   kParamHasADFDuplexSWControl,        kUnguarded)
    KEY_PROPERTY(UseADFDuplex,              LONG,   kParamUseADFDuplex,                 kUnguarded)

    // Several photos on the bed: photos.cpp.
    STDMETHODIMP AddPhoto(tagRECT rect) override;
    STDMETHODIMP DeleteCurrentPhoto() override;
    STDMETHODIMP GetAllPhotos(LONG* count, tagRECT** rectangles) override;
    PROPERTY(CurrentPhoto, LONG)
    PROPERTY(MultiPhotoEnabled, LONG)
    KEY_GET(NumberOfPhotos,                 LONG,   kParamNumberOfPhotos,               kUnguarded)
    KEY_EVENTS(DeleteAllPhotos, kGuarded, kParamDeleteAllPhotos)

    // The device: device.cpp.
    PROPERTY(DeviceName, BSTR)
    PROPERTY(HWLCDString, BSTR)
    GET(HWFirmwareVersion, BSTR)
    GET(HWModelString, BSTR)
    VALUE_GET(MaxResolution, kMaxResolutionDpi)
    VALUE_GET(MinResolution, kMinResolutionDpi)
    KEY_GET(XExtent,                        double, kParamXExtent,                      kGuarded)
    KEY_GET(YExtent,                        double, kParamYExtent,                      kGuarded)
    KEY_GET(XExtentPixel,                   LONG,   kParamXExtentPixel,                 kGuarded)
    KEY_GET(YExtentPixel,                   LONG,   kParamYExtentPixel,                 kGuarded)
    KEY_GET(HWFlatbedXExtentPixel,          LONG,   kParamHWFlatbedXExtentPixel,        kGuarded)
    KEY_GET(HWFlatbedYExtentPixel,          LONG,   kParamHWFlatbedYExtentPixel,        kGuarded)
    KEY_GET(HWADFXExtentPixel,              LONG,   kParamHWADFXExtentPixel,            kGuarded)
    KEY_GET(HWADFYExtentPixel,              LONG,   kParamHWADFYExtentPixel,            kGuarded)
    KEY_GET(HWBrelXExtentPixel,             LONG,   kParamHWBrelXExtentPixel,           kGuarded)
    KEY_GET(HWBrelYExtentPixel,             LONG,   kParamHWBrelYExtentPixel,           kGuarded)
    KEY_GET(HWOpticalResolution,            LONG,   kParamHWOpticalResolution,          kGuarded)
    KEY_GET(HWMaxResolution,                LONG,   kParamHWMaxResolution,              kGuarded)
    KEY_GET(DefaultContoneResolution,       LONG,   kParamDefaultContoneResolution,     kGuarded)
    KEY_GET(HWScannerType,                  LONG,   kParamHWScannerType,                kGuarded)
    KEY_GET(BornOnDate,                     LONG,   kParamBornOnDate,                   kGuarded)
    KEY_GET(ScanCount,                      LONG,   kParamScanCount,                    kGuarded)
    KEY_GET(BrelReady,                      LONG,   kParamBrelReady,                    kGuarded)
    KEY_GET(PhotoNegativeCapable,           LONG,   kParamPhotoNegativeCapable,         kGuarded)
    KEY_GET(HWCompressionTypesAvailable,    LONG,   kParamHWCompressionTypesAvailable,  kGuarded)
    KEY_PROPERTY(HWCompressionType,         LONG,   kParamHWCompressionType,            kGuarded)
    KEY_PROPERTY(LampTimeout,               LONG,   kParamLampTimeout,                  kGuarded)
    KEY_PROPERTY(BrelTemplateNumber,        LONG,   kParamBrelTemplateNumber,           kGuarded)
    // clang-format on

    ParamValue get(ParamKey key) override;
    void set(ParamKey key, ParamValue value) override;
    void changed(ParamKey key) override;

protected:
    void* findInterface(const IID& iid) override;

private:
    // A kGuarded call builds its guard from the session itself, and the guard works on private
    // state that callers must not reach.
    friend class CMethodGuard;

    // MinResolution and MaxResolution answer with these two constants whatever device is attached.
    // The device's own figure is read through HWMaxResolution.
    static constexpr LONG kMinResolutionDpi = 12;
    static constexpr LONG kMaxResolutionDpi = 9600;
    // resetScaleAndEffects writes this to both scale keys, except while kParamBrelScanEnabled is
    // on, when it writes m_percentScaleDefault.
    static constexpr double kFullScalePercent = 100.0;

    // Decides whether call holds a CMethodGuard around the body. The reference to the session, the
    // exception barrier and the depth count apply either way. The guard is created before the
    // depth is raised and so is destroyed after it has been restored: whatever the guard does as
    // it ends runs at the outer depth.
    enum Guarding { kUnguarded, kGuarded };

    // What the feeder's pages ask of the next step, or of the run under way.
    enum class PageRun {
        // The one value with which isBusyOrPageRunDue depends on the busy key alone. With either
        // of the others it is true even while the engine looks idle.
        kNone,
        kTurnedTo,  // the caller has turned to a page, which the next step shows; until then the engine only looks idle
        kOfSet,     // a set of pages is being previewed: from the preview that asks for its first sheet until its first
                    // page is shown again, the runs of its sheets included
    };

    // Names the call that waits for the engine. There is one slot, so one command with one LONG is
    // held at a time. For example, put_ImageType(VN_GRAYSCALE) during a run leaves kDeferImageType
    // and VN_GRAYSCALE there and returns S_OK. The image type key is not written by that call, so
    // get_ImageType can still answer with the old type.
    enum DeferredCommand {
        kDeferNothing,
        kDeferZoom,
        kDeferUnZoom,
        kDeferRotateClockwise,
        kDeferRotateCounterClockwise,
        kDeferMirror,
        kDeferImageType,
        kDeferFinalResolution,
        kDeferInvertColors,
        kDeferNextPage,
        kDeferPreviousPage,
        kDeferCurrentPage,
        kDeferLoadProfile,
        kDeferLoadPreferences,
        kDeferResetControls,
        kDeferADFEnabled,
    };

    // What the latest header promised an image-acquisition caller, and how much of it has been sent.
    struct Transfer {
        int32_t width = 0;
        int32_t height = 0;
        int32_t bitCount = 0;
        // The rows still owed are height minus this: with 1000 promised and 940 sent, 60 remain.
        int32_t rowsSent = 0;
    };

    // The frames that members run in; defined below.
    template <class Body>
    HRESULT call(Guarding guarding, const Body& body);
    // A null pointer gives E_POINTER before any frame is entered, so no guard is taken for it. If
    // the read throws, the assignment does not happen and the caller's variable keeps its old
    // content.
    template <class T, class Read>
    HRESULT answer(Guarding guarding, T* out, const Read& read);
    // The type of the caller's variable picks the accessor at compile time: double uses
    // getParamDouble, while LONG and the enumerations use getParam and are cast by answer. A wrong
    // type in a table row would therefore read the key through the wrong accessor.
    template <class T>
    HRESULT getKey(Guarding guarding, ParamKey key, T* out);
    // T comes from the argument, not from the property, so converting a value before passing it
    // also changes which setter runs.
    template <class T>
    HRESULT putKey(Guarding guarding, ParamKey key, T value);
    // A deferred call and a finished one both answer S_OK when all goes well, so the caller cannot
    // tell them apart by the result. The body must not rely on the caller's stack beyond the one
    // LONG, as a replay has nothing else to work from.
    template <class Body>
    HRESULT callOrDefer(DeferredCommand command, LONG argument, const Body& body);
    // Refuses with S_FALSE and leaves the body unrun. The depth is tested before call raises it,
    // so an outermost call sees 0 and may go ahead during a job, while a call made by a sink
    // during a tick sees at least 1 and is refused if the engine is busy. Pass `takesAJob` false
    // only for a body that starts no job, since that lifts the test for a held set of pages.
    template <class Body>
    HRESULT callOutsideRun(Guarding guarding, const Body& body, bool takesAJob = true);
    // `needsJob` is passed on as `takesAJob`, so false lifts two tests: that for refused jobs and
    // that for a held set of pages. The test for a nested call during a run still applies.
    template <class Body>
    HRESULT callForOutput(Guarding guarding, const Body& body, bool needsJob = true);
    // Exceptions from the body become a result before the timer is started again; if they passed
    // through, the session would be left without ticks. The timer comes back with the default of
    // startTimer, slow = false, whatever ran before. If the body gives S_FALSE or an error, that
    // is returned even when the restart fails too.
    template <class Body>
    HRESULT withTimerStopped(const Body& body);

    // session.cpp
    HRESULT startUp();
    void setDefaults();
    HRESULT startTimer(bool slow = false);
    // Destroys the timer, and does nothing if there is none. The model is driven from the ticks,
    // so work in progress stands still until startTimer is called.
    void stopTimer() { m_timer.reset(); }
    void TimerProc();
    // Reads the bus each time and caches nothing. Ask again after firing an event or calling a
    // sink, as the answer may have changed.
    bool isBusy() const { return getParamBool(kParamIsBusy); }
    // Busy, or about to be: a set of pages is being previewed, or the caller has turned to a page that the next step
    // shows.
    bool isBusyOrPageRunDue() const { return isBusy() || m_pageRun != PageRun::kNone; }

    // deferred.cpp
    bool deferIfBusy(DeferredCommand command, LONG argument = 0);
    // Tells whether the slot is taken. The slot is filled through deferIfBusy, whose true result
    // obliges the caller to return without doing the work, as callOrDefer does.
    bool hasDeferredCommand() const { return m_deferredCommand != kDeferNothing; }
    void replayDeferredCommand();

    // events.cpp
    void listenToEngine();
    // Each visit works on a copy of the cookie and the reference, so the entry may be erased
    // meanwhile. The copy is released before the next lookup, because a release can itself run
    // code that changes the map. With cookies 1, 2 and 4, if sink 2 disconnects itself and 4 and a
    // new sink gets 5, the search above 2 finds 5 next. A sink added with a higher cookie is thus
    // visited in the same pass.
    template <class Visit>
    void forEachSink(const Visit& visit);
    void flushUIEvents();
    void sendMessage(VN_MESSAGECALLBACK message);
    struct ImageEvent;
    // An enum class has int as its underlying type unless told otherwise, so it can be passed by
    // value below without its values being listed here.
    enum class SinkAnswer;
    void sendImageEvent(const ImageEvent& event, SinkAnswer use);
    void sendLampWarmUp();
    void sendHeader(ParamKey headerKey);
    void sendBand(ParamKey stripKey, const Trect& band, SinkAnswer use);
    void sendThermometer(VN_IMAGECALLBACK message);
    void fillShortTransfer();
    void forwardImageEvent(ParamKey key);
    void followSelection(ParamKey key, CMethodGuard& guard);
    void onRunFinished(CMethodGuard& guard);
    void reportError(int32_t error);
    void fireErrorHandler();

    // requests.cpp
    HRESULT checkNetworkDevice(bool isFirstCall);
    HRESULT waitForNetworkDevice();
    void applyProfile();
    void applyPreferences();
    void reapplyProfileAfterPreview();

    // preview.cpp
    bool reportsMissingScanner();
    bool returnToWholeBed();
    void select(const Trect& rect);
    void syncSelectionRect();
    bool isSelectionMade() const;
    void disableAutoSelection();

    // geometry.cpp
    HRESULT getLength(ParamKey key, double* length);
    HRESULT putLength(ParamKey key, double length);

    // tone.cpp
    VN_IMAGE_TYPE imageType() const;
    void resetControlsInternal();
    void resetOrientationAndColor();
    void resetTone();
    void resetScaleAndEffects();
    bool probePixel(tagPOINT point);
    HRESULT pickPixel(tagPOINT point, ParamKey event);

    // output.cpp
    bool feedsPhotos() const;
    bool needsPreviewBeforeOutput() const;
    void previewSynchronously();
    void selectAllUnlessPreviewed();
    HRESULT saveFinalImage(LONG fileType, platform::Bstr path, bool appliesProfile);
    enum class Description { kByScan, kBySettings, kByJob };
    Description finalImageDescription() const;
    VN_TWAIN_IMAGE_INFO describeFinalImage();

    // feeder.cpp
    void stepPage(DeferredCommand direction);
    void turnToPage(LONG page);
    bool lastErrorEndsPages() const;
    bool nextScanFeedsASheet() const;
    void continueMultiPagePreview();
    void previewNextPage();
    void returnToFirstPage();
    void awaitRunOfSet();
    // Narrower than a test for kNone: a page that the caller has merely turned to does not count
    // as a set being previewed.
    bool previewsPages() const { return m_pageRun == PageRun::kOfSet; }
    // Not const, unlike previewsPages, so treat the question as one that may alter the session.
    // callOutsideRun tests `takesAJob` first and so does not ask at all for a member that starts
    // no job.
    bool holdsForPages();
    void previewRestOfSet();
    void resetMultiPagePreview();

    // photos.cpp
    bool hasSeveralPhotos() const;
    // The change must be run before this returns: the lambdas passed from tone.cpp capture their
    // caller's parameter by reference and would dangle if kept for later.
    void changeSource(const std::function<void()>& change);
    void forgetEngineScale();
    void forgetEngineSelection();

    // device.cpp
    static BSTR copyText(const OLECHAR* text);
    static void storeText(platform::Bstr& field, const OLECHAR* text);

    // Members are destroyed in reverse order of declaration, so of these three the timer goes
    // first, then the model that it drives, then the root. Keep them in this order.
    std::unique_ptr<cParamRoot> m_root;
    std::unique_ptr<cImageModel> m_model;
    std::optional<platform::Timer> m_timer;
    bool m_constructed = false;
    bool m_started = false;
    int m_callDepth = 0;  // interface calls and ticks on the stack

    // Must stay an ordered map, as forEachSink finds its place again with upper_bound.
    std::map<LONG, platform::ComPtr<IVortanEvents>> m_sinks;  // by cookie
    LONG m_lastCookie = 0;
    int m_guardDepth = 0;
    uint32_t m_pendingUIEvents = 0;
    bool m_muteNotifications = false;
    Transfer m_transfer;

    bool m_cancel = false;
    int32_t m_lastError = kNoError;
    bool m_reportingError = false;
    bool m_synchronousRun = false;

    DeferredCommand m_deferredCommand = kDeferNothing;
    // Has a meaning only while m_deferredCommand is not kDeferNothing. It holds the caller's raw
    // value, such as the LONG for ImageType, or 0 for a command without one, such as
    // ResetControls.
    LONG m_deferredArgument = 0;
    DeferredCommand m_rearmCommand = kDeferNothing;  // deferred anew when the next run ends
    bool m_rearmPending = false;

    // put_DeepPixelEnabled repeats the preview only if this is set, so that changing the property
    // does not start a first scan.
    bool m_previewed = false;
    bool m_zoomed = false;
    ZoomTrial<bool> m_zoomTrial;  // m_zoomed, until the zoom's scan has ended well
    bool m_zoomChangePending = false;
    bool m_demoireChanged = false;  // while zoomed, so the whole bed must be previewed again
    // Trect takes its values as top, left, bottom, right, the order that toBusRect uses, so this
    // starts with bottom 332 and right 254. A tagRECT begins with left, so copying the numbers
    // across in sequence would swap the axes; convert with toBusRect and toCallerRect.
    Trect m_allowedRect{0, 0, 332, 254};
    Trect m_selectionBounds;                // empty while the caller has no selection
    bool m_selectionFoundByEngine = false;  // m_selectionBounds came from an analysis, not from the caller
    LONG m_trackingRect = 0;
    bool m_lockScannerSelection = false;
    double m_percentScaleDefault = 300.0;
    // The caller has put the percent scale, or its default, since the engine last set them for a preview.
    bool m_scaleByCaller = false;
    // resetScaleAndEffects clears both flags after writing the scale keys, so that a reset does
    // not pass for the caller's own choice.
    bool m_scaleDefaultByCaller = false;

    LONG m_feederPageCount = 1;
    LONG m_feederPage = 1;
    bool m_feederPreviewRun = false;
    bool m_feederResetPending = true;  // the next preview starts a new set of pages
    PageRun m_pageRun = PageRun::kNone;
    bool m_adfEndOfRun = false;
    bool m_autoRotateScanFromAPF = false;

    platform::Bstr m_profileName{u""};
    bool m_profilePreviewRun = false;
    bool m_profileAfterPreview = true;

    platform::Bstr m_deviceName{u""};
    platform::Bstr m_filePath{u""};
    LONG m_jpegQuality = 2;
    LONG m_jpegProgressive = 0;
    LONG m_twain48bitEnabled = 0;
    LONG m_adfPrintScaleToFit = 1;
    LONG m_wiaScan = 0;
    LONG m_bestQualityAPF = 0;
    LONG m_copyScanEnabled = 0;
    bool m_copyScanMode = false;  // CopyScanEnabled was put, to whatever value
};

#undef KEY_GET
#undef KEY_PROPERTY
#undef KEY_EVENTS
#undef VALUE_GET
#undef FIELD_PROPERTY
#undef GET
#undef PUT
#undef PROPERTY

}  // namespace dravix

#include "com/session_calls.h"
