// The scan controller: it owns the source and the stages up to the scaling, links them into a chain for each job, runs
// the chain, and publishes the state of the work on the bus.
//
// Who starts and ends a run, and when:
//
// - A preview, rescan or reprocess starts only in the idle step of a scheduler step. Steps come from kParamIdleTick,
//   which the session's timer fires ten times a tick, and from kParamRunUntilIdle while kParamSynchronousRun is set.
//   A step is refused while this model is already stepping or driving its chain, and a tick also while the step of
//   another tick runs, of any model in the process. The timer ticks inside interface calls too, since a sink may hold
//   one open with a modal loop, so these refusals are the only gate.
// - An output job starts only through runOutputJob(), inside the call that asks for it. It is refused with
//   kScannerBusy while the chain is being driven or built, and inside a step; otherwise it ends whatever runs and holds
//   the model in kModelOutput to its end. The session keeps the members that rebuild the chain from running inside
//   another call or a tick while the engine is busy (they answer S_FALSE), and holds the members that would retune a
//   running chain until a tick finds the engine idle. It asks kParamJobsRefused before it asks for an output job, so
//   that a refused job answers S_FALSE too, having done nothing.
// - A run ends through endRun(): at its last band, on an error or a cancel, when a setting calls it off
//   (kParamCancelRun, a nonzero kParamLastError, a change that the preview cannot follow), when the next run starts,
//   and when an output job takes over. The caller's code can run in the middle of a pull, from a sink or a message
//   pump, so while the chain is being driven endRun() only notes the request, and the chain is closed once the pull
//   has returned. A chain with nothing to pull is left open when its run goes idle, and the next start closes it.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "bus/neuron.h"
#include "bus/photo_table.h"
#include "model/roster.h"
#include "pipeline/output_converter.h"
#include "pipeline/scan_source.h"
#include "pipeline/zoom_trial.h"

namespace dravix {

// The settings that change the colours of the image.
inline constexpr ParamKey kToneKeys[] = {
    kParamPrintHighlight, kParamPrintMidtone, kParamPrintShadow,  kParamToneSpare3, kParamStandardGammaEnabled,
    kParamGamma,          kParamHighlight,    kParamMidtoneGamma, kParamShadow,     kParamHighlightHueX,
    kParamHighlightHueY,  kParamMidtoneHueX,  kParamMidtoneHueY,  kParamShadowHueX, kParamShadowHueY,
    kParamSaturation,     kParamWhiteLevel,   kParamBlackLevel};

class TimageModel {
public:
    virtual ~TimageModel();

    // A stage of the chain, or an output job, is on the call stack: no other job can start now.
    bool isDrivingChain() const { return m_driving > 0; }
    // Inside a step, too, or while the device is opened: an output job is refused, and no step or run until idle
    // starts. kParamJobsRefused answers it.
    bool refusesJobs() const { return isDrivingChain() || m_stepping > 0 || m_openingSource > 0; }

protected:
    explicit TimageModel(cParamRoot* root);

    // What the concrete model and its views supply.
    virtual std::unique_ptr<Tsource> createSource() = 0;
    virtual Transform* addToneStages(Transform* tail) = 0;
    virtual Transform* addDisplayTail(Transform* tail) = 0;
    virtual bool samplePixel(TpixelSample& sample) = 0;
    virtual void onScanBegin() = 0;
    virtual void onScanEnd() = 0;
    virtual void beginOutput() = 0;
    virtual void endOutput() = 0;

    // An output job: ends whatever runs, makes sure of the source, calls `prepare` (if any), and then `run` between
    // beginOutput() and endOutput(). It posts a failure as the last error, and leaves the model idle.
    using JobStep = std::function<Status()>;
    enum class Interrupted { kDrop, kRepeat };  // what becomes of a preview that was under way
    Status runOutputJob(const JobStep& prepare, const JobStep& run, Interrupted interrupted = Interrupted::kDrop);

    // The rest is for `run`. The chain is the final chain, the tone stages, the converter, the buffer and the
    // destination.
    void buildOutputChain(Tconv8& converter, Tdest& destination, Transform* buffer = nullptr);
    Status withProgressWindow(const JobStep& run);
    // `onFailure` is called before the caller hears of it.
    Status runToEnd(const std::function<void()>& onFailure = {});

    // In place of runToEnd(), for a job that pulls the bands itself.
    Status openOutput();
    Status pullOutput(int& lines, TstripBuf& band);
    Status finishOutput(Status statusSoFar);

    // Leaves in m_format what the final chain would deliver as a DIB.
    Status probeOutputChain(Tconv8& converter);

    // Stops hearing the bus, before stages that might still fire keys are destroyed.
    void leaveBus() { m_neuron.reset(); }

    // For the rosters, before they delete a stage that the last chain may lead through.
    void releaseChain();

    bool showsPreview() const { return m_state == kModelPreview || m_state == kModelReprocess; }
    int64_t sheetsFed() const { return m_source ? m_source->sheetsFed() : 0; }
    int defaultResolution() const;

    cParamRoot* const m_root;
    cCollaborator m_bus{m_root};  // for getting, setting and firing; it neither provides nor listens
    ScanRoster m_scan;
    TimageFormat m_format;  // of the lines that the chain delivers

private:
    enum State { kModelIdle, kModelRescan, kModelReprocess, kModelPreview, kModelOutput };

    // What follows a photo when the caller turns to another.
    struct TregionSettings {
        int previewWidth = 85;  // pixels
        int previewHeight = 110;
        double extentX = 8.5;  // inches
        double extentY = 11.0;
        bool autoFadedColor = false;
        bool enhancedColor = false;
        bool multiPhoto = false;
        int resolution = 200;
    };

    // The analyses that the next run is to make.
    struct AnalysisRequests {
        bool exposure = false, color = false, type = false, threshold = false;

        bool any() const { return exposure || color || type || threshold; }
    };

    struct PendingWork {
        bool preview = false, rescan = false, palette = false, crop = false, straighten = false;
        AnalysisRequests analyses;
    };

    struct AutoSwitches {
        bool exposure = false, color = false, type = false, threshold = false;
        bool crop = false, straighten = false, deskew = false, page = true;
    };

    // Counts itself into a depth for as long as it lives.
    class Nesting {
    public:
        explicit Nesting(int& depth) : m_depth(++depth) {}
        ~Nesting() { --m_depth; }

    private:
        int& m_depth;
    };

    // scan_model.cpp: life cycle and chains
    void onStartup();
    void onShutdown();
    bool makeSource();
    bool ensureSource();
    bool ensureSourceBeforeRun();
    bool relink(const std::function<void()>& build);
    bool buildDisplayChain();
    void applyOutputSize();
    void setScalerTargets(int width, int height);
    void setScalerTargetSizes(int width, int height);

    // scheduler.cpp: previews
    bool isBusy() const { return m_state != kModelIdle; }
    void onTick();
    void runUntilIdle();
    void step();
    void schedule();
    Status pumpForOneSlice();
    Status idleStep();
    Status startRun();
    bool requestAnalyses();
    Status openAtPreviewSize();
    Status openSizedForOutput();
    Status reprocessFromCache();
    Status reprocessForPalette();
    Status pumpBands();
    Status finishPreview(bool pulledNothing);

    // runs.cpp: what previews and output jobs share
    static Status withoutThrowing(const JobStep& operation);
    Status openChain();
    Status pullChain(int& lines, TstripBuf& band);
    Status endRun(bool keepState = false);
    Status closeRun(bool keepState);
    Status closeChain();
    void cancelRun(State only);
    void postError(Status status);
    void onLastError();
    void repeatRunLater();
    Status pullAllBands();
    void startCounting();
    int progressPercent() const;

    // model_keys.cpp: the bus
    void registerKeys();
    ParamValue get(ParamKey key);
    void set(ParamKey key, ParamValue value);
    void changed(ParamKey key);
    bool* flagFor(ParamKey key);
    int* numberFor(ParamKey key);
    bool* requestFor(ParamKey key);
    RunState runState() const;
    void afterFlagSet(ParamKey key, bool value);
    void startNewJob();
    // A zoom that fails leaves the preview from before it on show, in its own size.
    struct PreviewBeforeZoom {
        bool valid;
        int width;
        int height;
    };
    void returnToPreview(const PreviewBeforeZoom& preview);
    void repeatAutomatics();
    void onImageTypeChanged();
    void passImageTypeOn();
    void onRecordEvent(ParamKey key);
    void takeDeviceDefault(ParamKey deviceKey, ParamKey ownKey);
    void setFinalResolution(int resolution);
    int snapResolution(int resolution) const;
    void takeCacheGeometry();
    bool cropsOrStraightensAutomatically() const;

    std::unique_ptr<Tsource> m_source;
    Transform* m_chain = nullptr;  // the tail of the present job, or of the last
    TstripBuf m_band{m_format};

    State m_state = kModelIdle;
    int m_driving = 0;
    int m_stepping = 0;
    int m_openingSource = 0;
    bool m_linked = false;  // the links behind the last chain lead through live stages only
    bool m_chainOpen = false;
    bool m_endRequested = false;  // while the chain was being driven
    bool m_errorPosted = false;   // by this output job
    int m_timeSlice = 24;         // sixtieths of a second
    int m_runKind = kRunKindAnalysis;

    int m_linesDone = 0;
    int m_progressDone = 0;
    int m_progressTotal = 1;
    bool m_progressExternal = false;  // a stage counts the progress in units of its own

    PendingWork m_pending;
    AutoSwitches m_auto;
    bool m_optimisedPalette = false;
    bool m_profileLoaded = false;  // a profile has set the controls, and no analysis may overrule it
    bool m_previewValid = false;
    ZoomTrial<PreviewBeforeZoom> m_zoomTrial;  // a zoom makes the preview stale at once
    bool m_zoomUndone = false;
    bool m_previewRequested = false;  // ever, of the source chosen
    SourceListener m_chosenSource;    // that m_previewRequested is of

    TregionSettings m_region;
    PhotoTable<TregionSettings> m_regions;
    int m_defaultRes = 200;
    int m_defaultResBilevel = 300;
    int m_defaultResBrel = 200;
    int m_modelValue1 = 0;
    int m_modelValue2 = 100;

    Tpoint m_offsetAnswer;
    TpixelSample m_probe;
    bool m_probeValid = false;

    std::optional<Neuron<TimageModel>> m_neuron;
};

}  // namespace dravix
