#include "model/scan_model.h"

#include "stages/geometry/geometry.h"
#include "stages/geometry/scale_x.h"
#include "stages/geometry/scale_y.h"

namespace dravix {

TimageModel::TimageModel(cParamRoot* root) : m_root(root), m_scan(root, [this] { releaseChain(); })
{
    m_bus.setParam(kParamSpoolEnable, true);
    m_neuron.emplace(root, *this, &TimageModel::changed, &TimageModel::get, &TimageModel::set);
    registerKeys();
}

TimageModel::~TimageModel()
{
    leaveBus();
    if (m_source)
        m_source->close();
}

// Fired by the session's start-up, and again whenever the medium changes.
void TimageModel::onStartup()
{
    // Inside a step or a pull, stages are on the call stack (a sink may start up from an event sent in the middle of
    // one), so they stay as they are and the next job links its own. Between the steps of a run the chain is linked
    // anew, and the run goes on through it while every stage stays; a stage replaced on the way (the smoothing made
    // anew, a new medium's tone stages) ends the run through releaseChain().
    if (makeSource() && m_stepping == 0 && !isDrivingChain()) {
        relink([&] {
            if (m_bus.getParamBool(kParamSmoothRebuild))
                m_scan.renewSmoothing(m_bus);
            buildDisplayChain();
        });
    }
    m_bus.fire(kParamIdleTick);
    m_neuron->listen(kParamIdleTick);
}

void TimageModel::onShutdown()
{
    if (!isBusy() && m_bus.getParamBool(kParamADFEnabled))
        m_bus.fire(kParamAdfEject);
}

// Opening the device sends events, and a sink may ask from one for what needs the source: a change of medium starts up
// again, a save runs a job. Meanwhile there is no source yet, and none is made but this one: nothing that needs it
// starts, so no chain can lead from a second source that this one would replace.
bool TimageModel::makeSource()
{
    // The source hears of the image type only when it changes; until then it scans as it was made to.
    if (!m_source && m_openingSource == 0) {
        const Nesting opening(m_openingSource);
        m_source = createSource();
    }
    return m_source != nullptr;
}

bool TimageModel::ensureSource()
{
    if (makeSource())
        return true;
    postError(kMissingScannerError);
    return false;
}

// A device that did not open at the start-up opens for the first run that needs it. Its notices are heard as at a
// start-up, with the model idle: they call off no run, and ask for no rescan of what the run is about to scan.
bool TimageModel::ensureSourceBeforeRun()
{
    if (m_source)
        return true;
    const State state = std::exchange(m_state, kModelIdle);
    const bool rescan = m_pending.rescan;
    if (!ensureSource())
        return false;
    m_state = state;
    m_pending.rescan = rescan;
    return true;
}

// The rosters replace stages on the way, and the new ones send notices as they are made, which may call the run off,
// start another job or ask for a pixel. Until the links are whole again they may lead into a stage deleted a moment
// ago, so the chain counts as driven meanwhile: no job starts, no pixel is found, and a run called off is ended once
// the chain is whole, which closes it unless the chain is still driven from further out (by an output job, or by the
// build that this one is part of). A build that fails leaves the links unfinished, and no pixel is found until one
// succeeds.
// False when the run was called off meanwhile, so that a run being started goes no further.
bool TimageModel::relink(const std::function<void()>& build)
{
    {
        const Nesting driving(m_driving);
        m_linked = false;
        build();
        m_linked = true;
    }
    if (!m_endRequested)
        return true;
    endRun();
    return false;
}

bool TimageModel::buildDisplayChain()
{
    return relink([&] { m_chain = addDisplayTail(addToneStages(m_scan.buildPreviewChain(*m_source))); });
}

// The chain is closed while all its stages live, and forgotten, so that nothing walks into the stage about to go,
// whatever fails before the next chain is whole. A run under way cannot go on through it, and ends; the open chain of
// an idle model is closed here, and its run's close is left to the next start as ever.
void TimageModel::releaseChain()
{
    m_linked = false;
    if (m_chainOpen && isBusy())
        closeRun(false);
    else if (m_chainOpen)
        closeChain();
    m_chain = nullptr;
}

// Both are called inside an output job, which drives the chain throughout: a call-off while the chain is built is only
// noted, and neither looks at relink()'s answer. The job goes on, and the note is dropped when the job opens its chain
// for output, when the probe closes its run, or at the latest when the job ends.
void TimageModel::buildOutputChain(Tconv8& converter, Tdest& destination, Transform* buffer)
{
    converter.setOutputMode(destination.getOutputMode());
    relink([&] { m_chain = link(addToneStages(m_scan.buildFinalChain(*m_source)), &converter, buffer, &destination); });
    applyOutputSize();
}

Status TimageModel::probeOutputChain(Tconv8& converter)
{
    converter.setOutputMode(kLayoutDib);
    relink([&] { m_chain = link(addToneStages(m_scan.buildFinalChain(*m_source)), &converter); });
    applyOutputSize();
    const Status status = openChain();
    m_format = m_chain->getOutputFormat();
    return firstFailure(status, closeRun(false));
}

void TimageModel::applyOutputSize()
{
    const int resolution = m_region.resolution;
    const int width = roundHalfUp(resolution * m_region.extentX);
    const int height = roundHalfUp(resolution * m_region.extentY);
    m_scan.geomMap->setPixelSize(width, height);
    m_scan.geomMap->setResolution(resolution);
    setScalerTargets(width, height);
    m_scan.scaleX->setResolution(resolution);
    m_scan.scaleY->setResolution(resolution);
}

// Each is given its own side; the other, which a preview fits its shape into, follows the geometry stage's keys.
void TimageModel::setScalerTargets(int width, int height)
{
    m_scan.scaleX->setTargetWidth(width);
    m_scan.scaleY->setTargetHeight(height);
}

// A scan sized for the output is larger than the preview, which both scalers bring it down to.
void TimageModel::setScalerTargetSizes(int width, int height)
{
    m_scan.scaleX->setTargetSize(width, height);
    m_scan.scaleY->setTargetSize(width, height);
}

}  // namespace dravix
