// The preview side: each step either starts the most urgent pending work or pulls bands for one time slice.
#include <atomic>

#include "model/scan_model.h"
#include "pipeline/ticks.h"
#include "stages/geometry/geometry.h"

namespace dravix {
namespace {

constexpr int kPreviewBandLines = 20;
constexpr int kFewestBandLines = 2;

// A preview that must also serve the output is scanned within these resolutions, counted at 100 percent.
constexpr int kLowestSizedDpi = 300;
constexpr int kHighestSizedDpi = 600;

// One for the process: a step that pumps the caller's messages must not run another session's step inside itself.
std::atomic_flag tickRunning;

int sizedPreviewResolution(int finalResolution, double percentScale)
{
    const int effective = truncateTo(percentScale * finalResolution * 0.01);
    const int limited = std::clamp(effective, kLowestSizedDpi, kHighestSizedDpi);
    return limited == effective || percentScale <= 0 ? finalResolution : truncateTo(limited * 100 / percentScale);
}

bool allocateBand(TstripBuf& band)
{
    for (int lines = kPreviewBandLines; lines >= kFewestBandLines; --lines) {
        if (band.alloc(lines))
            return true;
    }
    return false;
}

}  // namespace

void TimageModel::onTick()
{
    if (refusesJobs() || tickRunning.test_and_set())
        return;
    step();
    tickRunning.clear();
}

// Finishes the run under way, and then makes the automatic colour and exposure once more on the finished preview.
void TimageModel::runUntilIdle()
{
    if (!m_bus.getParamBool(kParamSynchronousRun) || refusesJobs())
        return;
    const auto stepUntilIdle = [this] {
        do {
            step();
        } while (isBusy());
    };

    stepUntilIdle();
    m_pending.analyses.color = m_auto.color || m_region.autoFadedColor;
    if (m_pending.analyses.color)
        m_bus.fire(kParamAutoColor);
    if (m_auto.exposure && !m_bus.getParamBool(kParamRetinexPrescan))
        m_bus.fire(kParamAutoExpose);
    m_pending.analyses.type = m_pending.analyses.threshold = m_pending.palette = false;
    stepUntilIdle();
}

void TimageModel::step()
{
    const Nesting stepping(m_stepping);
    const Status thrown = withoutThrowing([this] {
        schedule();
        return kNoError;
    });
    if (thrown == kNoError)
        return;
    m_pending = {};
    withoutThrowing([&] {
        endRun();
        postError(thrown);
        return kNoError;
    });
    m_state = kModelIdle;
}

void TimageModel::schedule()
{
    const Status status = isBusy() ? pumpForOneSlice() : idleStep();
    if (status != kNoError) {
        m_pending = {};
        m_bus.fire({kParamCancelRun, kParamDataInvalid});
    }
    if (!isBusy())
        m_bus.fire(kParamRunFinished);
    // Returning from a zoom that failed tells the stages of the selection from before it, but that preview is on show
    // already, and the error drops every request.
    if (std::exchange(m_zoomUndone, false))
        m_pending = {};
}

Status TimageModel::pumpForOneSlice()
{
    const uint32_t start = ticks60();
    const uint32_t slice = m_timeSlice + (m_state == kModelPreview ? 1u : 0u);
    do {
        if (const Status status = pumpBands()) {
            postError(status);
            return status;
        }
    } while (isBusy() && ticks60() - start < slice);
    return kNoError;
}

Status TimageModel::idleStep()
{
    // While an error stands, requests are dropped. Only a rescan starts regardless, and clears it.
    bool started = false;
    const auto start = [&](State state, Status (TimageModel::*run)()) {
        if (state != kModelRescan && m_bus.getParamBool(kParamLastError))
            return kNoError;
        m_state = state;
        started = true;
        return (this->*run)();
    };
    const bool wantsAnalysis = m_pending.analyses.any() || m_pending.crop || m_pending.straighten;

    Status status = kNoError;
    if (std::exchange(m_pending.preview, false)) {
        status = start(kModelPreview, &TimageModel::startRun);
        m_pending.analyses = {};
    } else if (wantsAnalysis && (m_previewValid || m_bus.getParamBool(kParamCacheValid))) {
        status = start(kModelReprocess, &TimageModel::reprocessFromCache);
        m_pending.analyses = {};
        m_pending.crop = m_pending.straighten = false;
        m_previewValid = m_previewValid && m_previewRequested;
    } else if (m_previewValid && m_pending.palette) {
        status = start(kModelReprocess, &TimageModel::reprocessForPalette);
        m_pending.palette = false;
    } else if (std::exchange(m_pending.rescan, false)) {
        status = start(kModelRescan, &TimageModel::startRun);
    } else if (m_source) {
        status = m_source->idlePoll();
    }

    // The run may have been called off while it was being opened.
    if (started && m_chainOpen && (status != kNoError || m_endRequested || !isBusy()))
        endRun();
    if (status != kNoError) {
        m_state = kModelIdle;
        postError(status);
    }
    return status;
}

Status TimageModel::startRun()
{
    if ((m_state == kModelRescan && !m_previewValid) || !ensureSourceBeforeRun()) {
        m_state = kModelIdle;
        return kNoError;
    }
    endRun(true);
    m_bus.setParam(kParamLastError, kNoError);
    m_bus.fire(kParamRunStarted);
    onScanBegin();
    if (!buildDisplayChain())
        return kNoError;

    if (!requestAnalyses() && !m_profileLoaded && std::exchange(m_pending.palette, false))
        m_bus.fire(kParamPaletteRequest);
    if (m_state == kModelPreview)
        m_bus.fire(kParamSpoolReset);

    // With the feeder there is no second scan of a page, so its first must be good enough for the output.
    const bool canScanAgain = std::exchange(m_previewValid, true) || m_bus.getParamBool(kParamHwAdfFlag);
    m_bus.setParam(kParamRunKind, canScanAgain ? kRunKindAnalysis : kRunKindSized);
    const Status status = canScanAgain ? openAtPreviewSize() : openSizedForOutput();

    if (m_state == kModelPreview)
        m_bus.setParam(kParamRunState, kRunPreview);
    m_bus.setParam(kParamProfileLoaded, false);
    return status;
}

// Tells the stages which analyses the coming pass is to make; false when there are none.
bool TimageModel::requestAnalyses()
{
    if (m_profileLoaded)
        return false;
    const int imageType = m_bus.getParam(kParamImageType);
    bool requested = false;
    const auto request = [&](bool wanted, ParamKey key) {
        if (wanted)
            m_bus.fire(key);
        requested |= wanted;
    };
    request(m_pending.analyses.threshold && isBilevelKind(imageType), kParamThresholdRequest);
    request(m_pending.analyses.color && isColorKind(imageType), kParamAutoColorPending);
    request(m_pending.analyses.exposure && (isColorKind(imageType) || imageType == kImageGrey),
            kParamAutoExposurePending);
    request(m_pending.analyses.type, kParamAutoTypeRequest);
    return requested;
}

// The device may answer with another size than the one asked for.
Status TimageModel::openAtPreviewSize()
{
    TgeomMap& geometry = *m_scan.geomMap;
    geometry.setPixelSize(m_region.previewWidth, m_region.previewHeight);
    const Status status = openChain();
    if (std::exchange(m_region.previewWidth, geometry.getPixelWidth()) != geometry.getPixelWidth())
        m_bus.fire(kParamPreviewWidth);
    if (std::exchange(m_region.previewHeight, geometry.getPixelHeight()) != geometry.getPixelHeight())
        m_bus.fire(kParamPreviewHeight);
    return status;
}

Status TimageModel::openSizedForOutput()
{
    const int resolution = sizedPreviewResolution(m_region.resolution, m_bus.getParamDouble(kParamPercentScale));
    m_scan.geomMap->setPixelSize(roundHalfUp(resolution * m_region.extentX),
                                 roundHalfUp(resolution * m_region.extentY));
    m_scan.geomMap->setResolution(resolution);
    setScalerTargetSizes(m_region.previewWidth, m_region.previewHeight);
    return openChain();
}

// Runs the preview chain again over the image that the cache holds, for the analyses and the display.
Status TimageModel::reprocessFromCache()
{
    if (!(m_previewValid || m_region.multiPhoto) || !ensureSource()) {
        m_state = kModelIdle;
        return kNoError;
    }
    endRun(true);
    requestAnalyses();
    m_bus.setParam(kParamRunState, kRunReprocess);
    if (!buildDisplayChain())
        return kNoError;
    onScanBegin();
    if (!m_previewRequested)
        return openChain();
    const Status status = openAtPreviewSize();
    m_previewValid = true;
    return status;
}

Status TimageModel::reprocessForPalette()
{
    if (!ensureSource()) {
        m_state = kModelIdle;
        return kNoError;
    }
    endRun(true);
    m_bus.fire(kParamPaletteRequest);
    m_bus.setParam(kParamRunState, kRunReprocess);
    if (!buildDisplayChain())
        return kNoError;
    const Status status = openAtPreviewSize();
    m_previewValid = true;
    return status;
}

Status TimageModel::pumpBands()
{
    startCounting();
    // There is nothing to pull. The chain stays open, and the start of the next run closes it.
    if (m_format.m_width < 1 || m_format.m_height < 1) {
        m_state = kModelIdle;
        return kNoError;
    }

    // Without a band the run ends at once; its close has already told the progress.
    if (!allocateBand(m_band))
        return firstFailure(kMemoryError, finishPreview(false));

    int lines = m_band.lines();
    Status status = pullChain(lines, m_band);
    if (status != kNoError || lines == 0 || m_endRequested)
        status = firstFailure(status, finishPreview(lines == 0));
    if (!m_bus.getParamBool(kParamSynchronousRun))
        m_bus.fire(kParamPercentDone);
    return status;
}

// A preview that came out shorter or longer than announced takes the height it has, and so does one that was
// cancelled or failed, whose lines are dropped with it.
Status TimageModel::finishPreview(bool pulledNothing)
{
    const bool resized =
        pulledNothing && m_state == kModelPreview && m_chain->getOutputFormat().m_height != m_linesDone;
    if (resized)
        m_region.previewHeight = m_linesDone;
    const Status status = endRun();
    m_bus.setParam(kParamRunState, kRunIdle);
    if (resized) {
        m_bus.fire(kParamPreviewSizeChanged);
        m_scan.geomMap->setPixelSize(m_region.previewWidth, m_region.previewHeight);
        setScalerTargets(m_region.previewWidth, m_region.previewHeight);
    }
    return status;
}

}  // namespace dravix
